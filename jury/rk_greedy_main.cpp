// rk-greedy: a plausible wrong solution, for problem packages. It reads the jury file exactly as
// the checker reads it, then decides greedily: the blocks in descending order, each to the side
// with the smaller total. It writes its answer as rk-solve does, and is wrong where the greedy
// split misses an even one or the smallest difference.
//
//   rk-greedy [--crlf] [FILE]
//
// Exit 0; 1 with the checker's reason on standard error when it rejects the jury file; 2 for a
// usage error.

#include "jury/solution.h"
#include "jury/tool_common.h"
#include "platform/platform.h"

namespace rk_greedy_main {

int answerGreedily(int argc, const char* const* argv) {
    // Static storage, as the checker keeps its run: zeroed once with the program image.
    static Judging greedyRun;
    static FeedbackText greedyText;
    clearText(greedyText);
    bool crlf = false;
    const char* file = nullptr;
    if (!parseAnswerToolArguments(argc, argv, crlf, file)) {
        appendText(greedyText, "usage: rk-greedy [--crlf] [FILE]\n");
        writeError(greedyText);
        return 2;
    }
    if (!analyseJuryInput(greedyRun, file)) {
        appendFileName(greedyText, file);
        appendText(greedyText, ": ");
        appendFacts(greedyText, greedyRun.outcome);
        appendText(greedyText, "\n");
        writeError(greedyText);
        return 1;
    }
    const GreedyAnswer answer = greedyAnswer(greedyRun.analysis);
    if (answer.evenSplit) {
        appendEiAnswer(greedyText, answer.group, crlf);
    } else {
        appendJahAnswer(greedyText, answer.margin, crlf);
    }
    writeOutput(greedyText);
    return 0;
}

}  // namespace rk_greedy_main

int main(int argc, char** argv) {
    platform::exitProcess(rk_greedy_main::answerGreedily(argc, argv));
}
