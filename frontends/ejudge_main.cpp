// checker-ejudge: a checker for ejudge (frontends/ejudge.h).
//
//   checker-ejudge <input> <output> [<answer> [more...]]
//
// The jury file is <input>, the contestant's answer file is <output>; the arguments after it
// are not read.

#include "checker/large_buffer.h"
#include "checker/run.h"
#include "frontends/ejudge.h"
#include "frontends/testlib.h"
#include "platform/platform.h"
#include "text/text_output.h"
#include "version/product_version.h"

namespace ejudge_main {

constexpr char Usage[] = "FAIL usage: checker-ejudge <input> <output> [<answer> [more...]]\n";

// What one run owns.
struct Check {
    Judging run;
    Utf8Text text;  // the testlib text
    frontend::Channels channels;
};

int check(int argc, char** argv) {
    static Check c;
    if (argc < 3) {
        return writeUsage(Usage, frontend::ejudgeExitCode(frontend::Verdict::Failure));
    }
    useLargeBuffer(c.run);
    judgePaths(c.run, argv[1], argv[2]);
    clearText(c.text);
    frontend::appendTestlibText(c.text, c.run.outcome);
    frontend::renderEjudge(c.run.outcome, c.text, c.channels);
    return frontend::deliver(c.channels, nullptr);
}

}  // namespace ejudge_main

int main(int argc, char** argv) { platform::exitProcess(ejudge_main::check(argc, argv)); }
