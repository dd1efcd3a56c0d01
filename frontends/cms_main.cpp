// checker-cms: a CMS comparator manager ("checker", comparator output evaluation).
//
//   checker-cms <input> <correct_output> <contestant_output>
//
// The jury file is <input>; <correct_output> is not read. Standard output gets exactly one line,
// the score: "1.0" accepted, "0.0" otherwise. Standard error gets one line, shown to the
// contestant: "translate:success" when accepted, else the message alone, never the expected
// answer. An answer file that cannot be opened scores 0.0. A checker failure writes its message
// on standard error, nothing on standard output, and exits with code 1; otherwise the exit code
// is 0.

#include "checker/run.h"
#include "checker_version.h"
#include "text/outcome_text.h"
#include "frontends/frontend.h"
#include "platform/platform.h"

extern const char ProductVersion[];
__attribute__((used)) const char ProductVersion[] = CHECKER_NAME_AND_VERSION;

namespace cms_frontend {

constexpr int ExitFailure = 1;

constexpr char Usage[] = "usage: checker-cms <input> <correct_output> <contestant_output>";

// What one run owns.
struct Comparison {
    Judging run;
    FeedbackText score;  // standard output
    FeedbackText error;  // standard error
};

[[noreturn]] void compare(int argc, char** argv) {
    // Static storage: zeroed with the program image, not on the stack; each part is set before
    // it is used.
    static Comparison c;
    clearText(c.score);
    clearText(c.error);
    if (argc != 4) {
        appendText(c.error, Usage);
        appendText(c.error, "\n");
        writeError(c.error);
        platform::exitProcess(ExitFailure);
    }
    judge(c.run, argv[1], argv[3]);
    const Outcome& outcome = c.run.outcome;
    const frontend::Verdict verdict = frontend::verdictOf(outcome);

    frontend::appendCmsMessage(c.error, outcome, verdict);
    frontend::appendCmsScore(c.score, verdict);
    if (verdict == frontend::Verdict::Failure) {
        writeError(c.error);
        platform::exitProcess(ExitFailure);
    }
    writeOutput(c.score);
    writeError(c.error);
    platform::exitProcess(0);
}

}  // namespace cms_frontend

int main(int argc, char** argv) { cms_frontend::compare(argc, argv); }
