// checker-testlib: a checker for judges that run testlib-protocol checkers
// (frontends/testlib.h).
//
//   checker-testlib <input> <output> <answer> [<result_file> [-appes]]
//
// The jury file is <input>, the contestant's answer file is <output>; <answer> is not read.

#include "checker/run.h"
#include "frontends/testlib.h"
#include "platform/platform.h"
#include "text/text_output.h"
#include "version/product_version.h"

namespace testlib_main {

constexpr char Usage[] =
    "FAIL usage: checker-testlib <input> <output> <answer> [<result_file> [-appes]]\n";

// What one run owns.
struct Check {
    Judging run;
    Utf8Text text;  // the text after the verdict words
    frontend::Channels channels;
};

int check(int argc, char** argv) {
    static Check c;
    const bool appes = argc == 6 && (sameText(argv[5], "-appes") || sameText(argv[5], "-APPES"));
    if (argc < 4 || argc > 6 || (argc == 6 && !appes)) {
        return writeUsage(Usage, frontend::testlibExitCode(frontend::Verdict::Failure));
    }
    judgePaths(c.run, argv[1], argv[2]);
    clearText(c.text);
    frontend::appendTestlibText(c.text, c.run.outcome);
    frontend::renderTestlib(c.run.outcome, c.text, argc >= 5 ? argv[4] : nullptr, appes,
                            c.channels);
    return frontend::deliver(c.channels, frontend::renderTestlibFileFailure);
}

}  // namespace testlib_main

int main(int argc, char** argv) { platform::exitProcess(testlib_main::check(argc, argv)); }
