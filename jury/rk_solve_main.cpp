// rk-solve: writes the correct answer to a jury file, read exactly as the checker reads it.
//
//   rk-solve [--crlf] [FILE]
//
// The jury file is FILE, or standard input without one. Standard output gets "JAH" and the
// smallest possible difference, or "EI" and the values of one group that reaches half the total
// (ascending, separated by single spaces; the group fixed by the rule of correctGroup). Exit 0;
// 1 with the checker's reason on standard error when it rejects the jury file; 2 for a usage
// error.

#include "checker/solution.h"
#include "jury/tool_common.h"
#include "platform/platform.h"
#include "version/product_version.h"

namespace rk_solve_main {

void writeCorrectAnswer(Utf8Text& text, const JuryAnalysis& analysis, bool crlf) {
    if (analysis.evenSplitImpossible) {
        appendJahAnswer(text, analysis.expectedMargin, crlf);
    } else {
        appendEiAnswer(text, correctGroup(analysis), crlf);
    }
}

}  // namespace rk_solve_main

int main(int argc, char** argv) {
    platform::exitProcess(runAnswerTool(argc, argv, "usage: rk-solve [--crlf] [FILE]\n",
                                        rk_solve_main::writeCorrectAnswer));
}
