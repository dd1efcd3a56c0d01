// checker-testlib: a checker for judges that run testlib-protocol checkers.
//
//   checker-testlib <input> <output> <answer> [<result_file> [-appes]]
//
// The jury file is <input>, the contestant's answer file is <output>; <answer> is not read.
// Exit 0 accepted, 1 wrong answer, 2 presentation error (the answer file cannot be opened),
// 3 failure. Standard error gets one line: "ok OK", "wrong answer <message>: <facts>",
// "wrong output format <message>" or "FAIL <message>: <facts>". The result file gets the text
// after those words; with -appes it gets that text in an XML document:
//   <?xml version="1.0" encoding="windows-1251"?><result outcome = "wrong-answer">TEXT</result>
// with every character outside printable ASCII written as a character reference. A result file
// that cannot be written is a failure.

#include "checker/run.h"
#include "checker_version.h"
#include "text/outcome_text.h"
#include "frontends/frontend.h"
#include "platform/platform.h"

extern const char ProductVersion[];
__attribute__((used)) const char ProductVersion[] = CHECKER_NAME_AND_VERSION;

namespace testlib_frontend {

constexpr int ExitCodes[] = {0, 1, 2, 3};  // by frontend::Verdict
constexpr int ExitFailure = 3;

constexpr char Usage[] =
    "FAIL usage: checker-testlib <input> <output> <answer> [<result_file> [-appes]]\n";

// What one run owns.
struct Check {
    Judging run;
    FeedbackText text;    // the text after the verdict words
    FeedbackText result;  // the result file
    FeedbackText error;   // standard error
};

[[noreturn]] void fail(const FeedbackText& error) {
    writeError(error);
    platform::exitProcess(ExitFailure);
}

[[noreturn]] void check(int argc, char** argv) {
    // Static storage: zeroed with the program image, not on the stack; each part is set before
    // it is used.
    static Check c;
    clearText(c.text);
    clearText(c.result);
    clearText(c.error);
    const bool appes = argc == 6 && (sameText(argv[5], "-appes") ||
                                     sameText(argv[5], "-APPES"));
    if (argc < 4 || argc > 6 || (argc == 6 && !appes)) {
        appendText(c.error, Usage);
        fail(c.error);
    }
    judge(c.run, argv[1], argv[2]);
    const frontend::Verdict verdict = frontend::verdictOf(c.run.outcome);
    frontend::appendTestlibText(c.text, c.run.outcome, verdict);

    if (argc >= 5) {
        frontend::appendTestlibResult(c.result, c.text, verdict, appes);
        const std::uint16_t code = writeFile(argv[4], c.result);
        if (code != 0) {
            frontend::appendTestlibResultFailure(c.error, code);
            fail(c.error);
        }
    }
    frontend::appendTestlibLine(c.error, c.text, verdict);
    writeError(c.error);
    platform::exitProcess(ExitCodes[static_cast<int>(verdict)]);
}

}  // namespace testlib_frontend

int main(int argc, char** argv) { testlib_frontend::check(argc, argv); }
