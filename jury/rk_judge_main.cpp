// rk-judge: the legacy checker's report on many pairs of a jury file and an answer file, in one
// process, from the checker's own reading and judging.
//
//   rk-judge [--] JURY ANSWER [JURY ANSWER...]
//
// Each pair is judged as the checker judges "rk.val" against "rk.sis" (the files reached by their
// paths, regular files only), and gets one line on standard output in the form of
// jury/judge_line.h: "1 200 100 OK", "2 200 0 Vale h\x84\x84lte vahe", "3 400 - Viga sisendfaili
// avamisel". Exit 0 when every report is a verdict report (200); 1 when any is a failure report
// (400); 2 for a usage error, or when the lines cannot be written (the failure on standard error).

#include "checker/large_buffer.h"
#include "checker/run.h"
#include "jury/judge_line.h"
#include "jury/tool_common.h"
#include "platform/platform.h"
#include "version/command_line.h"
#include "version/product_version.h"

namespace {

constexpr char Usage[] = "usage: rk-judge [--] JURY ANSWER [JURY ANSWER...]\n";
constexpr char Help[] =
    "usage: rk-judge [--] JURY ANSWER [JURY ANSWER...]\n"
    "Judges each ANSWER against the JURY file before it as the checker does, in one run: a line\n"
    "per pair on standard output, \"N STATUS SCORE MESSAGE\" (N from 1; SCORE \"-\" for status\n"
    "400; MESSAGE the report's \"Error: \" line, each byte outside 0x20-0x7E and \"\\\" written\n"
    "\\xNN, \"\\\" written \\\\).\n"
    "  --       ends the options: each argument after it is a name, even one starting with -\n"
    "Exit 0 every report 200; 1 any report 400; 2 a usage error or output that cannot be\n"
    "written.\n";

// The lines of one run, written out before the next could overflow them.
constexpr std::int32_t LongestLine = 16 + 4 * BoundedStringCapacity;

struct Batch {
    Judging run;
    Utf8Text lines;
};

int judgeAll(int argc, const char* const* argv) {
    static Batch batch;
    std::uint16_t status = 0;
    if (answerHelpOrVersion(argc, argv, "rk-judge", Help, &status)) {
        noteToolOutput(status);
        return 0;
    }
    int first = 1;
    if (first < argc && sameText(argv[first], "--")) {
        ++first;
    } else {
        for (int i = first; i < argc; ++i) {
            if (argv[i][0] == '-') return writeUsage(Usage, 2);
        }
    }
    if (argc - first == 0 || (argc - first) % 2 != 0) return writeUsage(Usage, 2);
    Judging& run = batch.run;
    useLargeBuffer(run);
    run.regularFilesOnly = true;
    clearText(batch.lines);
    int code = 0;
    std::int32_t number = 0;
    for (int at = first; at + 1 < argc; at += 2) {
        judgePaths(run, argv[at], argv[at + 1]);
        finishRun(run);
        takeIoStatus();
        if (isCheckerFailure(run.outcome.kind)) code = 1;
        if (batch.lines.length > Utf8TextCapacity - LongestLine) {
            writeToolOutput(batch.lines);
            clearText(batch.lines);
        }
        appendJudgedLine(batch.lines, ++number, run.outcome);
    }
    writeToolOutput(batch.lines);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    platform::exitProcess(toolExitCode("rk-judge", judgeAll(argc, argv)));
}
