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
#include "version/command_line.h"
#include "version/product_version.h"

namespace {

constexpr char Usage[] = "FAIL usage: checker-ejudge <input> <output> [<answer> [more...]]\n";

constexpr char Help[] =
    "usage: checker-ejudge <input> <output> [<answer> [more...]]\n"
    "A checker for ejudge: the testlib line on standard error.\n"
    "  <input>    the test's input: the jury file\n"
    "  <output>   the contestant's answer file\n"
    "  <answer>   the jury's answer, and any argument after it, not read\n"
    "Exit 0 accepted, 5 wrong answer, 4 presentation error (no answer file), 6 check failure.\n";

// What one run owns.
struct Check {
    Judging run;
    Utf8Text text;  // the testlib text
    frontend::Channels channels;
};

int check(int argc, char** argv) {
    static Check c;
    if (answerHelpOrVersion(argc, argv, "checker-ejudge", Help)) return 0;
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

}  // namespace

int main(int argc, char** argv) { platform::exitProcess(check(argc, argv)); }
