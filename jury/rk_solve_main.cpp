// rk-solve: writes the correct answer to a jury file, read exactly as the checker reads it.
//
//   rk-solve [--crlf] [--] [FILE]
//   rk-solve [--crlf] --pairs [--] JURY ANSWER [JURY ANSWER...]
//
// The jury file is FILE, or standard input without one. Standard output gets "JAH" and the
// smallest possible difference, or "EI" and the values of one group that reaches half the total
// (ascending, separated by single spaces; the group fixed by the rule of correctGroup). Exit 0;
// 1 with the checker's reason on standard error when it rejects the jury file; 2 for a usage
// error, or when the answer cannot be written (the failure on standard error).
//
// Built with RK_SOLVE_TASK_FILES defined, it is the task's solution as a contestant's program of
// the original contest: it reads no argument and no standard input, takes the jury file "rk.sis"
// and writes the answer, with LF line ends, to "rk.val" (exit 0; 1 with the reason on standard
// error). rk-package ships its single source file so, with that definition at its head, as the
// solution of a task that reads and writes those files.

#include "checker/solution.h"
#include "jury/tool_common.h"
#include "platform/platform.h"
#include "version/command_line.h"
#include "version/product_version.h"

namespace {

#ifdef RK_SOLVE_TASK_FILES
constexpr bool TaskFiles = true;
#else
constexpr bool TaskFiles = false;
#endif

constexpr char Usage[] =
    "usage: rk-solve [--crlf] [--] [FILE]\n"
    "       rk-solve [--crlf] --pairs [--] JURY ANSWER [JURY ANSWER...]\n";
constexpr char Help[] =
    "usage: rk-solve [--crlf] [--] [FILE]\n"
    "       rk-solve [--crlf] --pairs [--] JURY ANSWER [JURY ANSWER...]\n"
    "Writes the correct answer to a jury file, read as the checker reads it, on standard output:\n"
    "JAH and the smallest difference, or EI and the values of the group with the fewest blocks.\n"
    "  FILE     the jury file (default: standard input)\n"
    "  --crlf   end every line with CR LF (default: LF)\n"
    "  --pairs  many jury files in one run: each JURY's answer is written to the file ANSWER\n"
    "           after it (created or emptied; nothing on standard output)\n"
    "  --       ends the options: each argument after it is a name, even one starting with -\n"
    "Exit 0; 1 when the checker rejects a jury file (its reason on standard error, and the\n"
    "next pair is taken); 2 for a usage error or an answer that cannot be written.\n";

void writeCorrectAnswer(Utf8Text& text, const JuryAnalysis& analysis, bool crlf) {
    if (analysis.evenSplitImpossible) {
        appendJahAnswer(text, analysis.expectedMargin, crlf);
    } else {
        appendEiAnswer(text, correctGroup(analysis), crlf);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (TaskFiles) {
        platform::exitProcess(
            runTaskProgram("rk.sis", "rk.val", writeCorrectAnswer));
    }
    std::uint16_t status = 0;
    if (answerHelpOrVersion(argc, argv, "rk-solve", Help, &status)) {
        noteToolOutput(status);
        platform::exitProcess(toolExitCode("rk-solve", 0));
    }
    const int code = runAnswerTool(argc, argv, Usage,
                                   writeCorrectAnswer);
    platform::exitProcess(toolExitCode("rk-solve", code));
}
