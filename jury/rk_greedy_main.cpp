// rk-greedy: a plausible wrong solution, for problem packages. It reads the jury file exactly as
// the checker reads it, then decides greedily: the blocks in descending order, each to the side
// with the smaller total. It writes its answer as rk-solve does, and is wrong where the greedy
// split misses an even one or the smallest difference.
//
//   rk-greedy [--crlf] [--] [FILE]
//   rk-greedy [--crlf] --pairs [--] JURY ANSWER [JURY ANSWER...]
//
// Exit 0; 1 with the checker's reason on standard error when it rejects the jury file; 2 for a
// usage error, or when the answer cannot be written (the failure on standard error).

#include "checker/solution.h"
#include "jury/tool_common.h"
#include "platform/platform.h"
#include "version/command_line.h"
#include "version/product_version.h"

namespace {

constexpr char Usage[] =
    "usage: rk-greedy [--crlf] [--] [FILE]\n"
    "       rk-greedy [--crlf] --pairs [--] JURY ANSWER [JURY ANSWER...]\n";
constexpr char Help[] =
    "usage: rk-greedy [--crlf] [--] [FILE]\n"
    "       rk-greedy [--crlf] --pairs [--] JURY ANSWER [JURY ANSWER...]\n"
    "Writes a plausible wrong answer to a jury file on standard output, in rk-solve's form: the\n"
    "blocks in descending order, each to the side with the smaller total.\n"
    "  FILE     the jury file (default: standard input)\n"
    "  --crlf   end every line with CR LF (default: LF)\n"
    "  --pairs  many jury files in one run: each JURY's answer is written to the file ANSWER\n"
    "           after it (created or emptied; nothing on standard output)\n"
    "  --       ends the options: each argument after it is a name, even one starting with -\n"
    "Exit 0; 1 when the checker rejects a jury file (its reason on standard error, and the\n"
    "next pair is taken); 2 for a usage error or an answer that cannot be written.\n";

void writeGreedyAnswer(Utf8Text& text, const JuryAnalysis& analysis, bool crlf) {
    const GreedyAnswer answer = greedyAnswer(analysis);
    if (answer.evenSplit) {
        appendEiAnswer(text, answer.group, crlf);
    } else {
        appendJahAnswer(text, answer.margin, crlf);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::uint16_t status = 0;
    if (answerHelpOrVersion(argc, argv, "rk-greedy", Help, &status)) {
        noteToolOutput(status);
        platform::exitProcess(toolExitCode("rk-greedy", 0));
    }
    const int code = runAnswerTool(argc, argv, Usage,
                                   writeGreedyAnswer);
    platform::exitProcess(toolExitCode("rk-greedy", code));
}
