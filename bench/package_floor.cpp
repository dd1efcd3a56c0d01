// The floor of rk-package's own work on the tools' side, in one process: for each jury file, a
// copy in OUT/data/secret/, the correct answer and the greedy one written beside it, and both
// judged as the checker judges them, all with the checker's libraries.
//
//   package_floor OUT FILE...
//
// OUT/data/secret/ must exist. Exit 0 when every correct answer is accepted; 1 otherwise.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "checker/large_buffer.h"
#include "checker/run.h"
#include "checker/solution.h"
#include "jury/tool_common.h"
#include "platform/platform.h"
#include "text/text_output.h"

namespace {

constexpr std::size_t CopyBufferSize = 1 << 20;
char copyBuffer[CopyBufferSize];
Judging run;
Utf8Text answer;

bool copyFile(const char* from, const char* to) {
    const int in = open(from, O_RDONLY);
    const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = in >= 0 && out >= 0;
    for (ssize_t got = 0; ok && (got = read(in, copyBuffer, CopyBufferSize)) > 0;) {
        ok = write(out, copyBuffer, static_cast<std::size_t>(got)) == got;
    }
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    return ok;
}

bool accepted(const char* jury, const char* answerPath) {
    judgePaths(run, jury, answerPath);
    finishRun(run);
    takeIoStatus();
    return run.outcome.kind == OutcomeKind::Accepted;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: package_floor OUT FILE...\n", stderr);
        platform::exitProcess(2);
    }
    useLargeBuffer(run);
    run.regularFilesOnly = true;
    char in[4096], ans[4096], greedy[4096];
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        std::snprintf(in, sizeof in, "%s/data/secret/%d.in", argv[1], i - 1);
        std::snprintf(ans, sizeof ans, "%s/data/secret/%d.ans", argv[1], i - 1);
        std::snprintf(greedy, sizeof greedy, "%s/data/secret/%d.greedy", argv[1], i - 1);
        if (!copyFile(argv[i], in) || !loadJury(run, in)) {
            ++failures;
            continue;
        }
        const JuryAnalysis& analysis = run.analysis;
        clearText(answer);
        if (analysis.evenSplitImpossible) {
            appendJahAnswer(answer, analysis.expectedMargin, false);
        } else {
            appendEiAnswer(answer, correctGroup(analysis), false);
        }
        if (writeRegularFile(ans, answer) != 0) ++failures;
        const GreedyAnswer guess = greedyAnswer(analysis);
        clearText(answer);
        if (guess.evenSplit) {
            appendEiAnswer(answer, guess.group, false);
        } else {
            appendJahAnswer(answer, guess.margin, false);
        }
        if (writeRegularFile(greedy, answer) != 0) ++failures;
        if (!accepted(in, ans)) ++failures;
        static_cast<void>(accepted(in, greedy));
    }
    platform::exitProcess(failures == 0 ? 0 : 1);
}
