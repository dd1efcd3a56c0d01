// checker-cms: a CMS comparator manager ("checker", comparator output evaluation;
// frontends/cms.h).
//
//   checker-cms <input> <correct_output> <contestant_output> [batch | outputonly]
//
// The jury file is <input>; <correct_output> is not read. The task type BatchAndOutput adds
// "batch" or "outputonly", which is not read either.

#include "checker/large_buffer.h"
#include "checker/run.h"
#include "frontends/cms.h"
#include "platform/platform.h"
#include "text/text_output.h"
#include "version/command_line.h"
#include "version/product_version.h"

namespace {

constexpr char Usage[] =
    "usage: checker-cms <input> <correct_output> <contestant_output> [batch | outputonly]\n";

constexpr char Help[] =
    "usage: checker-cms <input> <correct_output> <contestant_output> [batch | outputonly]\n"
    "A CMS comparator: the score on standard output, the contestant's message on standard error.\n"
    "  <input>               the test's input: the jury file\n"
    "  <correct_output>      the jury's output, not read\n"
    "  <contestant_output>   the contestant's answer file\n"
    "  batch | outputonly    the task type BatchAndOutput's fourth argument, not read\n"
    "Exit 0 with a score of 1.0 or 0.0; 1 for a failure, with no score, or a score that cannot\n"
    "be written.\n";

// What one run owns.
struct Comparison {
    Judging run;
    frontend::Channels channels;
};

int compare(int argc, char** argv) {
    static Comparison c;
    if (answerHelpOrVersion(argc, argv, "checker-cms", Help)) return 0;
    if (argc != 4 && argc != 5) {
        return writeUsage(Usage, frontend::cmsExitCode(frontend::Verdict::Failure));
    }
    useLargeBuffer(c.run);
    judgePaths(c.run, argv[1], argv[3]);
    frontend::renderCms(c.run.outcome, c.channels);
    return frontend::deliver(c.channels, nullptr, frontend::renderCmsOutputFailure);
}

}  // namespace

int main(int argc, char** argv) { platform::exitProcess(compare(argc, argv)); }
