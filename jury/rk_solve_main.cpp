// rk-solve: writes the correct answer to a jury file, read exactly as the checker reads it.
//
//   rk-solve [--crlf] [FILE]
//
// The jury file is FILE, or standard input without one. Standard output gets "JAH" and the
// smallest possible difference, or "EI" and the values of one group that reaches half the total
// (ascending, separated by single spaces; the group fixed by the rule of correctGroup). Exit 0;
// 1 with the checker's reason on standard error when it rejects the jury file; 2 for a usage
// error.

#include "jury/solution.h"
#include "jury/tool_common.h"
#include "platform/platform.h"

namespace rk_solve_main {

int solve(int argc, const char* const* argv) {
    // Static storage, as the checker keeps its run: zeroed once with the program image.
    static Judging solveRun;
    static FeedbackText solveText;
    clearText(solveText);
    bool crlf = false;
    const char* file = nullptr;
    if (!parseAnswerToolArguments(argc, argv, crlf, file)) {
        appendText(solveText, "usage: rk-solve [--crlf] [FILE]\n");
        writeError(solveText);
        return 2;
    }
    if (!analyseJuryInput(solveRun, file)) {
        appendFileName(solveText, file);
        appendText(solveText, ": ");
        appendFacts(solveText, solveRun.outcome);
        appendText(solveText, "\n");
        writeError(solveText);
        return 1;
    }
    const JuryAnalysis& analysis = solveRun.analysis;
    if (analysis.evenSplitImpossible) {
        appendJahAnswer(solveText, analysis.expectedMargin, crlf);
    } else {
        appendEiAnswer(solveText, correctGroup(analysis), crlf);
    }
    writeOutput(solveText);
    return 0;
}

}  // namespace rk_solve_main

int main(int argc, char** argv) { platform::exitProcess(rk_solve_main::solve(argc, argv)); }
