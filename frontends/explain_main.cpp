// checker-explain: why the checker decides as it does, for a person (an appeal).
//
//   checker-explain [<dir>]            rk.sis and rk.val in <dir> (default: the current one)
//   checker-explain <rk.sis> <rk.val>  the jury file and the answer file by name
//
// Standard output gets the legacy report as UTF-8 with LF line ends, an empty line, then in
// English the expected answer, what the answer file says, and the facts behind the decision.
// Exit 0 whatever the decision; 2 with a usage line on standard error for more arguments.

#include "checker/run.h"
#include "checker_version.h"
#include "text/outcome_text.h"
#include "frontends/frontend.h"
#include "platform/platform.h"

extern const char ProductVersion[];
__attribute__((used)) const char ProductVersion[] = CHECKER_NAME_AND_VERSION;

namespace explain_frontend {

constexpr int ExitUsage = 2;

constexpr char Usage[] = "usage: checker-explain [<dir>] | checker-explain <rk.sis> <rk.val>\n";

// What one run owns.
struct Explanation {
    Judging run;
    FeedbackText text;  // standard output
    frontend::PathText jury;
    frontend::PathText answer;
};

[[noreturn]] void explain(int argc, char** argv) {
    // Static storage: zeroed with the program image, not on the stack; each part is set before
    // it is used.
    static Explanation e;
    clearText(e.text);
    if (argc > 3) {
        appendText(e.text, Usage);
        writeError(e.text);
        platform::exitProcess(ExitUsage);
    }
    if (argc == 3) {
        judge(e.run, argv[1], argv[2]);
    } else {
        // A cut name is far longer than the reader takes: the run reports it as too long.
        const char* const directory = argc == 2 ? argv[1] : "";
        static_cast<void>(frontend::joinPath(e.jury, directory, "rk.sis"));
        static_cast<void>(frontend::joinPath(e.answer, directory, "rk.val"));
        judge(e.run, e.jury.bytes, e.answer.bytes);
    }
    frontend::appendExplanation(e.text, e.run);
    writeOutput(e.text);
    platform::exitProcess(0);
}

}  // namespace explain_frontend

int main(int argc, char** argv) { explain_frontend::explain(argc, argv); }
