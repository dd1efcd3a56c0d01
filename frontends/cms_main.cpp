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
#include "version/product_version.h"

namespace cms_main {

constexpr char Usage[] =
    "usage: checker-cms <input> <correct_output> <contestant_output> [batch | outputonly]\n";

// What one run owns.
struct Comparison {
    Judging run;
    frontend::Channels channels;
};

int compare(int argc, char** argv) {
    static Comparison c;
    if (argc != 4 && argc != 5) {
        return writeUsage(Usage, frontend::cmsExitCode(frontend::Verdict::Failure));
    }
    useLargeBuffer(c.run);
    judgePaths(c.run, argv[1], argv[3]);
    frontend::renderCms(c.run.outcome, c.channels);
    return frontend::deliver(c.channels, nullptr);
}

}  // namespace cms_main

int main(int argc, char** argv) { platform::exitProcess(cms_main::compare(argc, argv)); }
