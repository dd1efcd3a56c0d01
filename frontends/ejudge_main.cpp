// checker-ejudge: a checker for ejudge.
//
//   checker-ejudge <input> <output> [<answer> [more...]]
//
// The jury file is <input>, the contestant's answer file is <output>; the arguments after it
// are not read. Exit 0 accepted, 5 wrong answer, 4 presentation error (the answer file cannot be
// opened), 6 check failure. Standard error gets the line checker-testlib writes.

#include "checker/run.h"
#include "checker_version.h"
#include "text/outcome_text.h"
#include "frontends/frontend.h"
#include "platform/platform.h"

extern const char ProductVersion[];
__attribute__((used)) const char ProductVersion[] = CHECKER_NAME_AND_VERSION;

namespace ejudge_frontend {

constexpr int ExitCodes[] = {0, 5, 4, 6};  // by frontend::Verdict
constexpr int ExitFailure = 6;

constexpr char Usage[] = "FAIL usage: checker-ejudge <input> <output> [<answer> [more...]]\n";

// What one run owns.
struct Check {
    Judging run;
    FeedbackText text;   // the testlib text
    FeedbackText error;  // standard error
};

[[noreturn]] void check(int argc, char** argv) {
    // Static storage: zeroed with the program image, not on the stack; each part is set before
    // it is used.
    static Check c;
    clearText(c.text);
    clearText(c.error);
    if (argc < 3) {
        appendText(c.error, Usage);
        writeError(c.error);
        platform::exitProcess(ExitFailure);
    }
    judge(c.run, argv[1], argv[2]);
    const frontend::Verdict verdict = frontend::verdictOf(c.run.outcome);
    frontend::appendTestlibText(c.text, c.run.outcome, verdict);
    frontend::appendTestlibLine(c.error, c.text, verdict);
    writeError(c.error);
    platform::exitProcess(ExitCodes[static_cast<int>(verdict)]);
}

}  // namespace ejudge_frontend

int main(int argc, char** argv) { ejudge_frontend::check(argc, argv); }
