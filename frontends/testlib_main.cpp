// checker-testlib: a checker for judges that run testlib-protocol checkers
// (frontends/testlib.h).
//
//   checker-testlib [--testset <testset>] [--group <group>] <input> <output> <answer>
//                   [<result_file> [-appes]]
//
// The jury file is <input>, the contestant's answer file is <output>; <answer> is not read. As
// testlib does, every "--testset X" and "--group Y" is taken out of the command line, wherever
// it stands, before the rest is read; X and Y are not read.

#include "checker/large_buffer.h"
#include "checker/run.h"
#include "frontends/testlib.h"
#include "platform/platform.h"
#include "text/text_output.h"
#include "version/command_line.h"
#include "version/product_version.h"

namespace {

constexpr char Usage[] =
    "FAIL usage: checker-testlib [--testset <testset>] [--group <group>] <input> <output> "
    "<answer> [<result_file> [-appes]]\n";
constexpr char NoTestset[] = "FAIL usage: expected a non-empty testset after --testset\n";
constexpr char NoGroup[] = "FAIL usage: expected a group after --group\n";

// Takes every "--testset X" and "--group Y" out of argv[1..argc-1], the argument after the flag
// being its value whatever it is, and moves the rest up in order. Returns null, or the failure
// line when a flag has no value or --testset an empty one (testlib's first pass over the
// arguments, __testlib_set_testset_and_group, fails there before it reads the rest).
const char* takeOutTestsetAndGroup(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const bool testset = sameText(argv[i], "--testset");
        if (testset || sameText(argv[i], "--group")) {
            if (i + 1 == argc || (testset && argv[i + 1][0] == '\0')) {
                return testset ? NoTestset : NoGroup;
            }
            ++i;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argv[kept] = nullptr;
    argc = kept;
    return nullptr;
}

constexpr char Help[] =
    "usage: checker-testlib [--testset <testset>] [--group <group>] <input> <output> <answer>\n"
    "                       [<result_file> [-appes]]\n"
    "A checker for judges that run testlib-protocol checkers.\n"
    "  <input>         the test's input: the jury file\n"
    "  <output>        the contestant's answer file\n"
    "  <answer>        the jury's answer, not read\n"
    "  <result_file>   where the text after the verdict words is written\n"
    "  -appes          write the result file as testlib's XML document\n"
    "  --testset, --group  taken out wherever they stand; their values are not read\n"
    "Exit 0 accepted, 1 wrong answer, 2 presentation error (no answer file), 3 failure.\n";

// What one run owns.
struct Check {
    Judging run;
    Utf8Text text;  // the text after the verdict words
    frontend::Channels channels;
};

int check(int argc, char** argv) {
    static Check c;
    if (answerHelpOrVersion(argc, argv, "checker-testlib", Help)) return 0;
    const char* const flagFailure = takeOutTestsetAndGroup(argc, argv);
    if (flagFailure != nullptr) {
        return writeUsage(flagFailure, frontend::testlibExitCode(frontend::Verdict::Failure));
    }
    const bool appes = argc == 6 && (sameText(argv[5], "-appes") || sameText(argv[5], "-APPES"));
    if (argc < 4 || argc > 6 || (argc == 6 && !appes)) {
        return writeUsage(Usage, frontend::testlibExitCode(frontend::Verdict::Failure));
    }
    useLargeBuffer(c.run);
    judgePaths(c.run, argv[1], argv[2]);
    finishRun(c.run);
    clearText(c.text);
    frontend::appendTestlibText(c.text, c.run.outcome);
    frontend::renderTestlib(c.run.outcome, c.text, argc >= 5 ? argv[4] : nullptr, appes,
                            c.channels);
    return frontend::deliver(c.channels, frontend::renderTestlibFileFailure);
}

}  // namespace

int main(int argc, char** argv) { platform::exitProcess(check(argc, argv)); }
