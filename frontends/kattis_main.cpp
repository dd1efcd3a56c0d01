// checker-kattis: the output validator of a Kattis problem package and DOMjudge's compare
// program (frontends/kattis.h).
//
//   checker-kattis <input> <judge_answer> <feedback_dir> [flags...] < team_output
//
// The jury file is <input>; <judge_answer> is not read, and of the flags only team_message.

#include "checker/large_buffer.h"
#include "checker/run.h"
#include "frontends/kattis.h"
#include "platform/platform.h"
#include "text/text_output.h"
#include "version/command_line.h"
#include "version/product_version.h"

namespace {

constexpr char Usage[] =
    "usage: checker-kattis <input> <judge_answer> <feedback_dir> [flags...] < team_output\n";

constexpr char Help[] =
    "usage: checker-kattis <input> <judge_answer> <feedback_dir> [flags...] < team_output\n"
    "The output validator of a Kattis problem package, and DOMjudge's compare program.\n"
    "  <input>          the test's input: the jury file\n"
    "  <judge_answer>   the judge's answer file, not read\n"
    "  <feedback_dir>   where judgemessage.txt (a verdict) or judgeerror.txt (a failure) goes\n"
    "  flags            team_message: a wrong answer also writes teammessage.txt; others ignored\n"
    "  team_output      the contestant's answer, on standard input\n"
    "Exit 42 accepted, 43 wrong answer, 1 failure.\n";

// What one run owns.
struct Validation {
    Judging run;
    frontend::Channels channels;
    frontend::KattisPaths paths;
};

int validate(int argc, char** argv) {
    static Validation v;
    if (answerHelpOrVersion(argc, argv, "checker-kattis", Help)) return 0;
    if (argc < 4) {
        return writeUsage(Usage, frontend::kattisExitCode(frontend::Verdict::Failure));
    }
    useLargeBuffer(v.run);
    judgePaths(v.run, argv[1], nullptr);
    finishRun(v.run);
    frontend::renderKattis(v.run.outcome, argv[3], frontend::wantsTeamMessage(argc - 4, argv + 4),
                           v.paths, v.channels);
    return frontend::deliver(v.channels, frontend::renderKattisFileFailure);
}

}  // namespace

int main(int argc, char** argv) { platform::exitProcess(validate(argc, argv)); }
