// checker-kattis: the output validator of a Kattis problem package and DOMjudge's compare
// program.
//
//   checker-kattis <input> <judge_answer> <feedback_dir> [flags...] < team_output
//
// The jury file is <input>; <judge_answer> and the flags are not read. Exit 42 accepted, 43 wrong
// answer, 1 checker failure. A verdict writes <feedback_dir>/judgemessage.txt, a failure
// <feedback_dir>/judgeerror.txt and the same two lines on standard error; nothing else is
// written there. A feedback file that cannot be written is said on standard error and leaves the
// exit code as it is.

#include "checker/run.h"
#include "checker_version.h"
#include "text/outcome_text.h"
#include "frontends/frontend.h"
#include "platform/platform.h"

extern const char ProductVersion[];
__attribute__((used)) const char ProductVersion[] = CHECKER_NAME_AND_VERSION;

namespace kattis_frontend {

constexpr int ExitAccepted = 42;
constexpr int ExitWrongAnswer = 43;
constexpr int ExitFailure = 1;

constexpr char Usage[] =
    "usage: checker-kattis <input> <judge_answer> <feedback_dir> [flags...] < team_output";

// What one run owns.
struct Validation {
    Judging run;
    FeedbackText feedback;  // the feedback file's two lines
    FeedbackText error;     // what goes to standard error
    frontend::PathText path;
};

[[noreturn]] void failUsage(FeedbackText& error) {
    clearText(error);
    appendText(error, Usage);
    appendText(error, "\n");
    writeError(error);
    platform::exitProcess(ExitFailure);
}

[[noreturn]] void validate(int argc, char** argv) {
    // Static storage: zeroed with the program image, not on the stack; each part is set before
    // it is used.
    static Validation v;
    if (argc < 4) failUsage(v.error);
    const char* const directory = argv[3];
    judge(v.run, argv[1], nullptr);
    const Outcome& outcome = v.run.outcome;
    const frontend::Verdict verdict = frontend::verdictOf(outcome);

    clearText(v.feedback);
    clearText(v.error);
    frontend::appendKattisFeedback(v.feedback, outcome, verdict);
    const char* const name = frontend::kattisFeedbackName(verdict);
    const bool pathFits = frontend::joinPath(v.path, directory, name);
    const std::uint16_t written = pathFits ? writeFile(v.path.bytes, v.feedback) : 0;
    frontend::appendKattisError(v.error, v.feedback, verdict, name, pathFits, written);
    if (v.error.length > 0) writeError(v.error);
    int code = ExitFailure;
    if (verdict == frontend::Verdict::Accepted) code = ExitAccepted;
    if (verdict == frontend::Verdict::WrongAnswer) code = ExitWrongAnswer;
    platform::exitProcess(code);
}

}  // namespace kattis_frontend

int main(int argc, char** argv) { kattis_frontend::validate(argc, argv); }
