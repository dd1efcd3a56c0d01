// The built jury tools end to end, next to the built checker: the strict table through
// rk-validate (a person's line, the Kattis exit codes) and in as-read mode against the checker's
// 400; generated strict-valid files alike in both modes; every answer of rk-solve judged by the
// checker over the case folders and seeded random files; rk-greedy where its rule fails and where
// it works; usage errors and files that cannot be opened.

#include <gtest/gtest.h>

#include <bitset>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/unit/jury_file_table.h"

namespace {

using namespace jury_file_table;

const std::string Checker = CHECKER_EXE;
const std::string Validate = RK_VALIDATE_EXE;
const std::string Solve = RK_SOLVE_EXE;
const std::string Greedy = RK_GREEDY_EXE;
const std::string Judge = RK_JUDGE_EXE;
const std::string SolveTask = RK_SOLVE_TASK_EXE;  // rk-solve built with RK_SOLVE_TASK_FILES
const std::string CasesDir = CHECKER_CASES_DIR;

const std::string Accepted = "200\r\nScore: 100\r\nError: OK\r\n";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A fresh directory for the runs of one test, removed at its end.
class Scratch {
public:
    Scratch() {
        char name[] = "/tmp/jury_tools_XXXXXX";
        const char* made = mkdtemp(name);
        EXPECT_NE(made, nullptr);
        dir_ = made != nullptr ? made : "/tmp";
    }
    ~Scratch() { static_cast<void>(std::system(("rm -rf " + shellQuoted(dir_)).c_str())); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

struct Result {
    int code;
    std::string out;
    std::string err;
};

// Runs `program` with `args` in `scratch`'s directory, standard input from the file `input`
// (relative to it) or empty; with `piped`, `input` holds the bytes, written to a pipe.
Result run(const Scratch& scratch, const std::string& program, const std::vector<std::string>& args,
           const std::string& input = "/dev/null", bool piped = false) {
    std::string command = "cd " + shellQuoted(scratch.dir()) + " && ";
    if (piped) command += "printf %s " + shellQuoted(input) + " | ";
    command += shellQuoted(program);
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    if (!piped) command += " <" + shellQuoted(input);
    command += " >.out 2>.err";
    const int status = std::system(command.c_str());
    Result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(scratch.path(".out")),
                  readFile(scratch.path(".err"))};
    return result;
}

// The checker's report on `jury` and `answer` (as rk.sis and rk.val).
std::string judge(const Scratch& scratch, const std::string& jury, const std::string& answer) {
    writeFile(scratch.path("rk.sis"), jury);
    writeFile(scratch.path("rk.val"), answer);
    return run(scratch, Checker, {}).out;
}

bool isFailureReport(const std::string& report) { return report.compare(0, 5, "400\r\n") == 0; }

// The summary of rk-validate for these values, from a subset sum of their own.
std::string summaryOf(const std::vector<int>& values) {
    std::bitset<1001> reachable;
    reachable[0] = true;
    int total = 0;
    for (const int v : values) {
        total += v;
        reachable |= reachable << static_cast<std::size_t>(v);
    }
    int lower = total / 2;
    while (!reachable[static_cast<std::size_t>(lower)]) --lower;
    const std::string answer = total % 2 == 0 && lower == total / 2
                                   ? "EI"
                                   : "JAH " + std::to_string(total - 2 * lower);
    return "ok (n = " + std::to_string(values.size()) + ", total " + std::to_string(total) +
           ", " + answer + ")";
}

// The flags that give rk-validate these options.
std::vector<std::string> flagsOf(const StrictOptions& options) {
    std::vector<std::string> flags;
    if (options.crlf) flags.push_back("--crlf");
    if (options.maxN != StrictLargestN) {
        flags.insert(flags.end(), {"--max-n", std::to_string(options.maxN)});
    }
    if (options.maxTotal != StrictLargestTotal) {
        flags.insert(flags.end(), {"--max-total", std::to_string(options.maxTotal)});
    }
    return flags;
}

std::vector<std::string> with(std::vector<std::string> flags, const std::string& last) {
    flags.push_back(last);
    return flags;
}

std::vector<std::string> asRead(std::vector<std::string> flags) {
    flags.insert(flags.begin(), "--as-read");
    return flags;
}

const std::string UsagePrefix = "usage: rk-validate ";

// Every row of the strict table: its line and exit code from rk-validate FILE, the Kattis exit
// code and first problem from standard input; and in as-read mode, valid exactly where the checker
// gives no 400 for the file, by both ways of calling it.
TEST(JuryTools, StrictTableThroughRkValidateAndAsReadAgainstTheChecker) {
    Scratch scratch;
    struct Row {
        std::string name;
        std::string bytes;
        StrictOptions options;
        bool valid;
        std::string line;  // what rk-validate writes for "rk.sis"
    };
    std::vector<Row> rows;
    for (const ValidRow& r : validRows()) {
        rows.push_back({r.name, r.bytes, r.options, true, "rk.sis: " + summaryOf(r.values)});
    }
    for (const InvalidRow& r : invalidRows()) {
        rows.push_back({r.name, r.bytes, r.options, false,
                        "rk.sis:" + std::to_string(r.line) + ":" + std::to_string(r.column) +
                            ": " + r.text});
    }
    int refused = 0;
    int rejectedByTheChecker = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> flags = flagsOf(row.options);
        const std::string report = judge(scratch, row.bytes, "JAH\n1\n");
        const bool checkerFails = isFailureReport(report);
        rejectedByTheChecker += checkerFails ? 1 : 0;
        if (checkStrictOptions(row.options) != StrictOptionsProblem::None) {
            // Limits above the defaults are a usage error in every way of calling the tool.
            ++refused;
            for (const auto& args : {with(flags, "rk.sis"), flags, asRead(flags)}) {
                const Result r = run(scratch, Validate, args, "rk.sis");
                EXPECT_EQ(r.code, 2);
                EXPECT_EQ(r.out, "");
                EXPECT_NE(r.err.find(UsagePrefix), std::string::npos) << r.err;
            }
            continue;
        }
        Result r = run(scratch, Validate, with(flags, "rk.sis"));
        EXPECT_EQ(r.code, row.valid ? 0 : 1);
        EXPECT_EQ(r.out, row.line + "\n");
        EXPECT_EQ(r.err, "");

        r = run(scratch, Validate, flags, "rk.sis");
        EXPECT_EQ(r.code, row.valid ? 42 : 43);
        EXPECT_EQ(r.out, "");
        const std::string place = row.line.substr(std::string("rk.sis").size());
        EXPECT_EQ(r.err, row.valid ? "" : "standard input" + place + "\n");

        r = run(scratch, Validate, with(asRead(flags), "rk.sis"));
        EXPECT_EQ(r.code, checkerFails ? 1 : 0) << report << r.out;
        EXPECT_EQ(r.out.compare(0, 10, "rk.sis: ok") == 0, !checkerFails) << r.out;
        if (!row.valid) continue;
        EXPECT_EQ(r.out, row.line + "\n") << "a strict-valid file reads the same with no warning";

        r = run(scratch, Validate, asRead(flags), "rk.sis");
        EXPECT_EQ(r.code, checkerFails ? 43 : 42) << report;
        EXPECT_EQ(r.err.empty(), !checkerFails) << r.err;
    }
    EXPECT_EQ(refused, 2) << "the rows with limits above the defaults";
    EXPECT_GT(rejectedByTheChecker, 3) << "rows the checker rejects, as well as ones it takes";
}

// The rows of the strict table in as-read mode on standard input too: the exit code follows the
// checker, and a rejected file's reason names the byte or value.
TEST(JuryTools, AsReadOnStandardInputFollowsTheChecker) {
    Scratch scratch;
    for (const InvalidRow& row : invalidRows()) {
        if (checkStrictOptions(row.options) != StrictOptionsProblem::None) continue;
        SCOPED_TRACE(row.name);
        const bool checkerFails = isFailureReport(judge(scratch, row.bytes, "JAH\n1\n"));
        const Result r = run(scratch, Validate, {"--as-read"}, "rk.sis");
        EXPECT_EQ(r.code, checkerFails ? 43 : 42);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.compare(0, 16, "standard input: ") == 0, checkerFails) << r.err;
    }
}

// Generated strict-valid files: the same line from both modes, with no warning.
TEST(JuryTools, GeneratedStrictFilesReadAlikeInBothModes) {
    Scratch scratch;
    std::mt19937 random(20240616);
    for (int index = 0; index < 60; ++index) {
        const Generated g = generate(random, index);
        SCOPED_TRACE("file " + std::to_string(index));
        writeFile(scratch.path("rk.sis"), g.bytes());
        std::vector<std::string> flags{"rk.sis"};
        if (g.crlf) flags.insert(flags.begin(), "--crlf");
        const std::string expected = "rk.sis: " + summaryOf(g.values) + "\n";
        Result r = run(scratch, Validate, flags);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, expected);
        r = run(scratch, Validate, asRead(flags));
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, expected);
    }
}

// A legacy file, as a person sees it: the checker's values, then the warnings in file order.
TEST(JuryTools, AsReadReportsAndWarnings) {
    Scratch scratch;
    writeFile(scratch.path("old.sis"), "4 blocks\r\n$1F +2\r\n007\x1a 9\r\n");
    Result r = run(scratch, Validate, {"--as-read", "--crlf", "old.sis"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "old.sis: ok (n = 4, total 40, JAH 22)\n"
              "old.sis:1:3: warning: the line of n goes on after it, and the rest is skipped: "
              "\"blocks\"\n"
              "old.sis:2:1: warning: \"$1F\" is not plain decimal: read as 31 (3 numbers in all)\n"
              "old.sis:3:1: warning: the values are spread over lines 2 to 3\n"
              "old.sis:3:4: warning: n is 4 but the file holds 3 values: the missing one is read "
              "as 0\n"
              "old.sis:3:4: warning: a Ctrl-Z byte: the reading ends here\n"
              "old.sis:3:6: warning: 1 token after the values is never read: \"9\"\n");
    writeFile(scratch.path("bad.sis"), "3\n1\n\n 2 $3E9\n");
    writeFile(scratch.path("odd.sis"), "2\n1\n1x\n");
    r = run(scratch, Validate, {"--as-read", "bad.sis", "old.sis", "odd.sis"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.substr(0, r.out.find("old.sis")),
              "bad.sis:4:4: jury file: value 1001 (3rd) is above 1000\n"
              "bad.sis:4:2: warning: the values are spread over lines 2 to 4\n"
              "bad.sis:4:4: warning: \"$3E9\" is not plain decimal: read as 1001\n");
    EXPECT_NE(r.out.find("\nodd.sis:3:1: jury file: the number at byte 5 does not parse: \"1x\"\n"),
              std::string::npos)
        << r.out;
    // The reading ends at a token that does not parse: the tokens after it are not warned of as
    // after the values.
    writeFile(scratch.path("cut.sis"), "3\n+1 2x 5 6\n");
    r = run(scratch, Validate, {"--as-read", "cut.sis"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "cut.sis:2:4: jury file: the number at byte 6 does not parse: \"2x\"\n"
              "cut.sis:2:1: warning: \"+1\" is not plain decimal: read as 1\n");
}

TEST(JuryTools, UsageErrorsAndFilesThatCannotBeOpened) {
    Scratch scratch;
    writeFile(scratch.path("good.sis"), "1\n7\n");
    writeFile(scratch.path("bad.sis"), "1\n07\n");
    writeFile(scratch.path("empty.sis"), "");
    writeFile(scratch.path("t-1.in"), "2\n1 2 3\n");
    writeFile(scratch.path("-t.sis"), "1\n7\n");
    // A name shown escaped (as a name of UTF-8 letters is) longer than one text holds, its parts of
    // 100 bytes reaching 3697 bytes shown, where a part escaped whole (400 bytes) no longer fits:
    // 101 letters, then 999 control bytes.
    const std::string escapedName = std::string(101, 'a') + std::string(999, '\x01');
    std::string escapedShown(101, 'a');
    for (int i = 0; i < 999; ++i) escapedShown += "\\x01";
    struct Row {
        std::string program;
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err;  // all of standard error when it ends in a line end, else a part of it
        std::string piped = "";  // standard input through a pipe (else /dev/null)
    };
    const Row rows[] = {
        {Validate, {"--max-n", "32768", "good.sis"}, 2, "",
         "--max-n takes a number from 0 to 32767"},
        {Validate, {"--max-total", "1001"}, 2, "", "--max-total takes a number from 0 to 1000"},
        {Validate, {"--max-total", "-1", "good.sis"}, 2, "", "--max-total takes a number"},
        {Validate, {"--max-n", "x"}, 2, "", "--max-n takes a number"},
        {Validate, {"good.sis", "--max-n"}, 2, "", "--max-n takes a number"},
        {Validate, {"--strict"}, 2, "", "unknown option --strict"},
        {Validate, {"--max-n", "1", "good.sis"}, 0, "good.sis: ok (n = 1, total 7, JAH 7)\n", ""},
        {Validate, {"--max-n", "0", "good.sis"}, 1, "good.sis:1:1: n = 1 is above 0\n", ""},
        {Validate, {"--max-n", "32767", "--max-total", "1000", "good.sis"}, 0,
         "good.sis: ok (n = 1, total 7, JAH 7)\n", ""},
        {Validate, {"--as-read", "empty.sis"}, 0,
         "empty.sis: ok (n = 0, total 0, EI)\n"
         "empty.sis:1:1: warning: the file holds no number: n is read as 0\n", ""},
        {Validate, {"good.sis", "bad.sis"}, 1,
         "good.sis: ok (n = 1, total 7, JAH 7)\nbad.sis:2:1: a leading zero\n"
         "2 files: 1 valid, 1 invalid\n", ""},
        {Validate, {"missing.sis", "bad.sis"}, 2,
         "missing.sis: cannot open the jury file: error 2 (No such file or directory)\n"
         "bad.sis:2:1: a leading zero\n"
         "2 files: 0 valid, 1 invalid, 1 cannot be opened or read\n", ""},
        {Validate, {"--as-read", "bad.sis", "missing.sis"}, 2,
         "bad.sis: ok (n = 1, total 7, JAH 7)\n"
         "bad.sis:2:1: warning: \"07\" is not plain decimal: read as 7\n"
         "missing.sis: cannot open the jury file: error 2 (No such file or directory)\n"
         "2 files: 1 valid, 0 invalid, 1 cannot be opened or read; 1 with warnings\n", ""},
        // A folder: rk-package's discovery is the check of a folder of tests.
        {Validate, {".", "good.sis"}, 2,
         ".: cannot open the jury file: error 21 (Is a directory)\n"
         ".: a folder: rk-validate checks jury files; to check a folder of tests as rk-package "
         "finds them, run rk-package --tests FOLDER --dry-run\n"
         "good.sis: ok (n = 1, total 7, JAH 7)\n"
         "2 files: 1 valid, 0 invalid, 1 cannot be opened or read\n", ""},
        {Validate, {"missing/"}, 2,
         "missing/: cannot open the jury file: error 2 (No such file or directory)\n", ""},
        // A name with a dash inside is a file, not an option.
        {Validate, {"t-1.in"}, 1, "t-1.in:2:5: n is 2 but line 2 holds more than 2 values\n",
         ""},
        // Standard input by name, which would be read a second time where the first reading left
        // it: refused, and the next file read.
        {Validate, {"--as-read", "/dev/stdin", "good.sis"}, 2,
         "/dev/stdin: standard input is read when no file is named: leave the name out\n"
         "good.sis: ok (n = 1, total 7, JAH 7)\n"
         "2 files: 1 valid, 0 invalid, 1 cannot be opened or read\n",
         "", "3\n1 2 3 \n"},
        {Validate, {"", "good.sis"}, 2,
         ": cannot open the jury file: error 2 (No such file or directory)\n"
         "good.sis: ok (n = 1, total 7, JAH 7)\n"
         "2 files: 1 valid, 0 invalid, 1 cannot be opened or read\n", ""},
        {Validate, {std::string(4096, 'a')}, 2,
         std::string(4096, 'a') + ": the path of the jury file is longer than 4095 bytes\n", ""},
        {Validate, {std::string(300, 'a')}, 2,
         std::string(300, 'a') +
             ": the path of the jury file is too long for the system: error 36 (File name too "
             "long)\n",
         ""},
        {Validate, {escapedName}, 2,
         escapedShown +
             ": the path of the jury file is too long for the system: error 36 (File name too "
             "long)\n",
         ""},
        {Solve, {std::string(5000, 'a')}, 1, "",
         std::string(5000, 'a') + ": the path of the jury file is longer than 4095 bytes\n"},
        // "--" ends the options: every argument after it is a file, whatever it starts with.
        {Validate, {"--", "-t.sis"}, 0, "-t.sis: ok (n = 1, total 7, JAH 7)\n", ""},
        {Validate, {"-t.sis"}, 2, "", "unknown option -t.sis"},
        {Validate, {"--as-read", "--max-n", "1", "--", "-t.sis", "--crlf", "--"}, 2,
         "-t.sis: ok (n = 1, total 7, JAH 7)\n"
         "--crlf: cannot open the jury file: error 2 (No such file or directory)\n"
         "--: cannot open the jury file: error 2 (No such file or directory)\n"
         "3 files: 1 valid, 0 invalid, 2 cannot be opened or read\n", ""},
        {Validate, {"--max-n", "0", "--", "-t.sis"}, 1, "-t.sis:1:1: n = 1 is above 0\n", ""},
        {Validate, {"--"}, 42, "", "", "1\n7\n"},
        {Solve, {"--", "-t.sis"}, 0, "JAH\n7\n", ""},
        {Solve, {"--", "--crlf"}, 1, "",
         "--crlf: cannot open the jury file: error 2 (No such file or directory)\n"},
        {Solve, {"--", "-t.sis", "good.sis"}, 2, "", "usage: rk-solve [--crlf] [--] [FILE]"},
        {Greedy, {"--crlf", "--", "-t.sis"}, 0, "JAH\r\n7\r\n", ""},
        {Greedy, {"-t.sis"}, 2, "", "usage: rk-greedy"},
        {Solve, {"good.sis", "bad.sis"}, 2, "", "usage: rk-solve [--crlf] [--] [FILE]"},
        {Solve, {"-x"}, 2, "", "usage: rk-solve"},
        {Solve, {"missing.sis"}, 1, "",
         "missing.sis: cannot open the jury file: error 2 (No such file or directory)\n"},
        {Solve, {""}, 1, "", ": cannot open the jury file: error 2 (No such file or directory)\n"},
        {Greedy, {"good.sis", "--crlf", "x"}, 2, "", "usage: rk-greedy [--crlf] [--] [FILE]"},
        {Greedy, {"--crlf", "good.sis"}, 0, "JAH\r\n7\r\n", ""},
        // Pairs: a name and the file its answer goes to, at least one pair, never half of one.
        {Solve, {"--pairs", "good.sis"}, 2, "", "usage: rk-solve [--crlf] [--] [FILE]\n"
                                               "       rk-solve [--crlf] --pairs"},
        {Solve, {"--pairs"}, 2, "", "usage: rk-solve"},
        {Greedy, {"--pairs", "good.sis", "a", "good.sis"}, 2, "", "usage: rk-greedy"},
        {Solve, {"--pairs", "good.sis", "-x"}, 2, "", "usage: rk-solve"},
        {Solve, {"--pairs", "--", "-t.sis", "--", "/dev/stdin", "x"}, 2, "",
         "/dev/stdin: standard input is read when no file is named: leave the name out\n"},
        {Judge, {}, 2, "", "usage: rk-judge [--] JURY ANSWER [JURY ANSWER...]\n"},
        {Judge, {"good.sis"}, 2, "", "usage: rk-judge"},
        {Judge, {"good.sis", "-t.sis"}, 2, "", "usage: rk-judge"},
        {Judge, {"--", "-t.sis"}, 2, "", "usage: rk-judge"},
        {Judge, {"--", "-t.sis", "good.sis", "good.sis", "missing"}, 1,
         "1 200 0 Vale vastus 1\n2 400 - Viga v\\x84ljundfaili avamisel\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.program + " " + (row.args.empty() ? "" : row.args[0]));
        const bool piped = !row.piped.empty();
        const Result r =
            run(scratch, row.program, row.args, piped ? row.piped : "/dev/null", piped);
        EXPECT_EQ(r.code, row.code);
        EXPECT_EQ(r.out, row.out);
        if (row.err.empty() || row.err.back() == '\n') {
            EXPECT_EQ(r.err, row.err);
        } else {
            EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
        }
    }
}

// Runs the bash `script` in `scratch`'s directory, with the tools' paths in $VALIDATE, $SOLVE and
// $GREEDY, standard input empty, standard output to .out and standard error to .err (unless the
// script sends them elsewhere); the code is its exit code (10 s at most: 124 for a run that
// hangs).
Result runScript(const Scratch& scratch, const std::string& script) {
    const std::string command = "cd " + shellQuoted(scratch.dir()) + " && VALIDATE=" +
                                shellQuoted(Validate) + " SOLVE=" + shellQuoted(Solve) +
                                " GREEDY=" + shellQuoted(Greedy) + " timeout 10 bash -c " +
                                shellQuoted(script) + " </dev/null >.out 2>.err";
    const int status = std::system(command.c_str());
    return Result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(scratch.path(".out")),
                  readFile(scratch.path(".err"))};
}

// Every write of a jury tool is checked: standard output that is full, closed, a pipe nobody
// reads or a file that cannot grow, standard error alike, is a failure, said on standard error
// (unless that is what failed) with exit 2, and never a signal.
TEST(JuryTools, AFailedWriteIsAFailure) {
    Scratch scratch;
    writeFile(scratch.path("a.sis"), "3\n2 4 7\n");
    writeFile(scratch.path("b.sis"), "1\n07\n");
    // A pipe whose reading end is closed before the run, on descriptor 8.
    const std::string noReader = "mkfifo pipe && exec 7<>pipe 8>pipe 7<&- && ";
    // `limit(command)`: the command under a file size limit of 0 bytes, its standard output to a
    // file and its standard error through a pipe, which the limit does not stop.
    const auto limit = [](const std::string& command) {
        return "{ ulimit -f 0 && " + command + " >limited; } 2>&1 | cat >&2; exit ${PIPESTATUS[0]}";
    };
    const std::string full = "cannot write standard output: error 28 (No space left on device)\n";
    const std::string closed = "cannot write standard output: error 9 (Bad file descriptor)\n";
    const std::string broken = "cannot write standard output: error 32 (Broken pipe)\n";
    const std::string limited = "cannot write standard output: error 27 (File too large)\n";
    struct Row {
        std::string script;
        int code;
        std::string err;
    };
    const Row rows[] = {
        {"\"$SOLVE\" a.sis >/dev/full", 2, "rk-solve: " + full},
        {"\"$SOLVE\" a.sis >&-", 2, "rk-solve: " + closed},
        {noReader + "\"$SOLVE\" a.sis >&8", 2, "rk-solve: " + broken},
        {limit("\"$SOLVE\" a.sis"), 2, "rk-solve: " + limited},
        {"\"$SOLVE\" --crlf <a.sis >/dev/full", 2, "rk-solve: " + full},
        {"\"$SOLVE\" --version >/dev/full", 2, "rk-solve: " + full},
        {"\"$SOLVE\" --help >&-", 2, "rk-solve: " + closed},
        // The reason a jury file is rejected is lost: that is a failure too.
        {"\"$SOLVE\" missing.sis 2>/dev/full", 2, ""},
        {"\"$SOLVE\" missing.sis 2>&-", 2, ""},
        {"\"$SOLVE\" a.sis >/dev/null", 0, ""},
        {"\"$GREEDY\" a.sis >/dev/full", 2, "rk-greedy: " + full},
        {noReader + "\"$GREEDY\" <a.sis >&8", 2, "rk-greedy: " + broken},
        {"\"$GREEDY\" --help >/dev/full", 2, "rk-greedy: " + full},
        {"\"$VALIDATE\" a.sis >/dev/full", 2, "rk-validate: " + full},
        {"\"$VALIDATE\" b.sis >&-", 2, "rk-validate: " + closed},
        {"\"$VALIDATE\" --as-read a.sis b.sis >/dev/full", 2, "rk-validate: " + full},
        {noReader + "\"$VALIDATE\" --as-read b.sis >&8", 2, "rk-validate: " + broken},
        {limit("\"$VALIDATE\" a.sis"), 2, "rk-validate: " + limited},
        {"\"$VALIDATE\" --version >/dev/full", 2, "rk-validate: " + full},
        // The Kattis input validator writes its problem on standard error only.
        {"\"$VALIDATE\" <b.sis 2>/dev/full", 2, ""},
        {"\"$VALIDATE\" <b.sis >/dev/full", 43, "standard input:2:1: a leading zero\n"},
        {"\"$VALIDATE\" <a.sis 2>&-", 42, ""},
        {"\"$VALIDATE\" --max-n x 2>/dev/full", 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        const Result r = runScript(scratch, "rm -f pipe; " + row.script);
        EXPECT_EQ(r.code, row.code);
        EXPECT_EQ(r.err, row.err);
    }
}

// A jury file named to a tool is read only when it is a regular file: a FIFO (with or without a
// writer) or a device is refused with its kind, never waited for or read, and the run goes on to
// the next file. The name /dev/stdin is refused with a word on how to read standard input, which
// stays readable as a pipe.
TEST(JuryTools, JuryFilesThatAreNotRegularFilesAreRefused) {
    Scratch scratch;
    writeFile(scratch.path("a.sis"), "3\n2 4 7\n");
    writeFile(scratch.path("b.sis"), "1\n07\n");
    const std::string fifo = "fifo.sis: cannot open the jury file: it is a FIFO, not a regular file\n";
    const std::string zero =
        "/dev/zero: cannot open the jury file: it is a character device, not a regular file\n";
    const std::string stdinNamed =
        "/dev/stdin: standard input is read when no file is named: leave the name out\n";
    struct Row {
        std::string script;
        int code;
        std::string out;
        std::string err;
    };
    const Row rows[] = {
        {"mkfifo fifo.sis && \"$VALIDATE\" a.sis fifo.sis b.sis", 2,
         "a.sis: ok (n = 3, total 13, JAH 1)\n" + fifo +
             "b.sis:2:1: a leading zero\n3 files: 1 valid, 1 invalid, 1 cannot be opened or read\n",
         ""},
        // A writer holds the FIFO open, with a jury file in it that is never read.
        {"mkfifo fifo.sis && exec 9<>fifo.sis && printf '1\\n5\\n' >&9 && "
         "\"$VALIDATE\" --as-read fifo.sis a.sis",
         2, fifo + "a.sis: ok (n = 3, total 13, JAH 1)\n"
                   "2 files: 1 valid, 0 invalid, 1 cannot be opened or read\n",
         ""},
        {"\"$VALIDATE\" --as-read /dev/zero", 2, zero, ""},
        {"\"$VALIDATE\" /dev/null", 2,
         "/dev/null: cannot open the jury file: it is a character device, not a regular file\n",
         ""},
        {"\"$SOLVE\" /dev/zero", 1, "", zero},
        {"mkfifo fifo.sis && \"$SOLVE\" fifo.sis", 1, "", fifo},
        {"\"$GREEDY\" /dev/zero", 1, "", zero},
        {"mkfifo fifo.sis && \"$GREEDY\" --crlf fifo.sis", 1, "", fifo},
        {"\"$SOLVE\" /dev/stdin <a.sis", 2, "", stdinNamed},
        {"\"$GREEDY\" /dev/stdin <a.sis", 2, "", stdinNamed},
        {"printf '3\\n1 2 3 \\n' | \"$VALIDATE\" /dev/stdin", 2, stdinNamed, ""},
        // Standard input itself, a pipe or a file, is read as ever.
        {"cat a.sis | \"$SOLVE\"", 0, "JAH\n1\n", ""},
        {"cat a.sis | \"$GREEDY\" --crlf", 0, "JAH\r\n1\r\n", ""},
        {"cat a.sis | \"$VALIDATE\" --as-read", 42, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        const Result r = runScript(scratch, "rm -f fifo.sis; " + row.script);
        EXPECT_EQ(r.code, row.code);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, row.err);
    }
}

// The folders of tests/cases, each with its jury file as the case folder runner makes it.
std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    DIR* dir = opendir(CasesDir.c_str());
    EXPECT_NE(dir, nullptr) << CasesDir;
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != "README.md") names.push_back(name);
    }
    closedir(dir);
    EXPECT_GT(names.size(), 40u);
    return names;
}

// Puts the jury file of case `name` into `scratch` as rk.sis (a link or a directory where the
// case's setup makes one); false when the case has none.
bool placeJuryFile(const Scratch& scratch, const std::string& name) {
    const std::string folder = CasesDir + "/" + name;
    static_cast<void>(std::system(("rm -rf " + shellQuoted(scratch.path("rk.sis"))).c_str()));
    std::ifstream setup(folder + "/setup");
    for (std::string op, link; setup >> op >> link;) {
        std::string target;
        if (op == "symlink") setup >> target;
        if (link != "rk.sis") continue;
        if (op == "directory") return mkdir(scratch.path("rk.sis").c_str(), 0755) == 0;
        if (target[0] != '/') {
            writeFile(scratch.path(target), readFile(folder + "/" + target));
        }
        return symlink(target.c_str(), scratch.path("rk.sis").c_str()) == 0;
    }
    struct stat info {};
    if (stat((folder + "/rk.sis").c_str(), &info) != 0) return false;
    writeFile(scratch.path("rk.sis"), readFile(folder + "/rk.sis"));
    return true;
}

std::string withCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// rk-solve's answer is judged correct by the checker wherever the checker accepts the jury file,
// from the file and from standard input, with either line end; where the checker rejects it,
// rk-solve does too, with the checker's reason.
void expectSolvedOrRejectedAlike(const Scratch& scratch, bool regularFile) {
    const Result solved = run(scratch, Solve, {"rk.sis"});
    writeFile(scratch.path("rk.val"), solved.out);
    const std::string report = run(scratch, Checker, {}).out;
    if (solved.code == 1) {
        EXPECT_TRUE(isFailureReport(report)) << report;
        EXPECT_EQ(solved.out, "");
        EXPECT_EQ(solved.err.compare(0, 8, "rk.sis: "), 0) << solved.err;
        EXPECT_EQ(solved.err.back(), '\n');
        return;
    }
    ASSERT_EQ(solved.code, 0) << solved.err;
    EXPECT_EQ(report, Accepted) << solved.out;
    EXPECT_EQ(solved.err, "");
    if (!regularFile) return;
    const Result fromInput = run(scratch, Solve, {}, "rk.sis");
    EXPECT_EQ(fromInput.code, 0);
    EXPECT_EQ(fromInput.out, solved.out);
    const Result crlf = run(scratch, Solve, {"--crlf", "rk.sis"});
    EXPECT_EQ(crlf.out, withCrLf(solved.out));
    writeFile(scratch.path("rk.val"), crlf.out);
    EXPECT_EQ(run(scratch, Checker, {}).out, Accepted);
}

TEST(JuryTools, SolveIsAcceptedOnEveryCaseFoldersJuryFile) {
    Scratch scratch;
    int solved = 0;
    int rejected = 0;
    for (const std::string& name : caseNames()) {
        if (!placeJuryFile(scratch, name)) continue;
        SCOPED_TRACE(name);
        struct stat info {};
        const bool regular = lstat(scratch.path("rk.sis").c_str(), &info) == 0 &&
                             S_ISREG(info.st_mode);
        // A link to a device (which the checker reads as an empty file) is not a jury file the
        // tools read.
        if (stat(scratch.path("rk.sis").c_str(), &info) == 0 && S_ISCHR(info.st_mode)) {
            const Result r = run(scratch, Solve, {"rk.sis"});
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.err, "rk.sis: cannot open the jury file: it is a character device, not a "
                             "regular file\n");
            ++rejected;
            continue;
        }
        expectSolvedOrRejectedAlike(scratch, regular);
        const Result r = run(scratch, Solve, {"rk.sis"});
        (r.code == 0 ? solved : rejected) += 1;
    }
    EXPECT_GT(solved, 40);
    EXPECT_GT(rejected, 5);
}

// The case folders whose files are both what they hold (no setup links or makes them).
std::vector<std::string> plainCaseNames() {
    std::vector<std::string> names;
    for (const std::string& name : caseNames()) {
        const std::string folder = CasesDir + "/" + name;
        struct stat info {};
        if (stat((folder + "/setup").c_str(), &info) != 0 &&
            stat((folder + "/report.expected").c_str(), &info) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

// The report that rk-judge's line stands for (jury/judge_line.h), from an unescaping of its own.
std::string reportOfLine(const std::string& line, int number) {
    std::istringstream in(line);
    std::string n, status, score;
    in >> n >> status >> score;
    EXPECT_EQ(n, std::to_string(number)) << line;
    const std::size_t start = n.size() + status.size() + score.size() + 3;
    std::string message;
    for (std::size_t i = start; i < line.size(); ++i) {
        if (line[i] != '\\') {
            message += line[i];
        } else if (line.at(i + 1) == '\\') {
            message += '\\';
            ++i;
        } else {
            EXPECT_EQ(line.at(i + 1), 'x') << line;
            message += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
            i += 3;
        }
    }
    if (status == "400") {
        EXPECT_EQ(score, "-");
        return "400\r\nError: " + message + "\r\n";
    }
    return status + "\r\nScore: " + score + "\r\nError: " + message + "\r\n";
}

// rk-judge in one run over every case folder (a missing file named as it is), twice over with
// the pairs in the other order: each line is the pair's report.expected, the verdicts and the
// failures of the legacy checker byte for byte; the exit code says a failure report was among
// them.
TEST(JuryTools, JudgeGivesTheLegacyReportOfEveryCaseFolderInOneRun) {
    Scratch scratch;
    std::vector<std::string> names = plainCaseNames();
    std::vector<std::string> reversed(names.rbegin(), names.rend());
    names.insert(names.end(), reversed.begin(), reversed.end());
    std::vector<std::string> args{"--"};
    for (const std::string& name : names) {
        args.push_back(CasesDir + "/" + name + "/rk.sis");
        args.push_back(CasesDir + "/" + name + "/rk.val");
    }
    const Result r = run(scratch, Judge, args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::string line;
    int number = 0;
    int failures = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::getline(lines, line));
        const std::string report = reportOfLine(line, ++number);
        EXPECT_EQ(report, readFile(CasesDir + "/" + name + "/report.expected")) << line;
        if (isFailureReport(report)) ++failures;
    }
    EXPECT_FALSE(std::getline(lines, line));
    EXPECT_GT(failures, 3);
    EXPECT_LT(failures, number / 2);

    // Only verdict reports: exit 0.
    writeFile(scratch.path("a.sis"), "3\n1 2 3\n");
    writeFile(scratch.path("a.val"), "EI\n3\n");
    writeFile(scratch.path("b.val"), "JAH \\\x01\x7e\x7f\n");
    const Result verdicts = run(scratch, Judge, {"a.sis", "a.val", "a.sis", "b.val"});
    EXPECT_EQ(verdicts.code, 0);
    EXPECT_EQ(verdicts.out, "1 200 100 OK\n2 200 0 Vale vastus JAH \\\\\\x01~\\x7f\n");
}

// rk-solve and rk-greedy with --pairs, in one run over every case folder's jury file (with
// --crlf and without): each answer file holds what the tool prints for that file alone; a jury
// file the checker rejects gets the lone run's reason on standard error, leaves its answer file
// unwritten and takes the exit code to 1, and the pairs after it are still answered.
TEST(JuryTools, PairsAnswerEveryJuryFileAsALoneRunDoes) {
    Scratch scratch;
    const std::vector<std::string> names = plainCaseNames();
    for (const std::string& program : {Solve, Greedy}) {
        for (const bool crlf : {false, true}) {
            SCOPED_TRACE(program + (crlf ? " --crlf" : ""));
            std::vector<std::string> args{"--pairs"};
            if (crlf) args.push_back("--crlf");
            args.push_back("--");
            std::string expectedErr;
            int expectedCode = 0;
            std::vector<Result> alone;
            for (std::size_t i = 0; i < names.size(); ++i) {
                const std::string jury = CasesDir + "/" + names[i] + "/rk.sis";
                const std::string answer = "answer" + std::to_string(i);
                static_cast<void>(unlink(scratch.path(answer).c_str()));
                args.push_back(jury);
                args.push_back(answer);
                alone.push_back(run(scratch, program, crlf ? std::vector<std::string>{"--crlf", jury}
                                                           : std::vector<std::string>{jury}));
                expectedErr += alone.back().err;
                if (alone.back().code > expectedCode) expectedCode = alone.back().code;
            }
            // An answer that cannot be written, and the pair after it.
            ASSERT_EQ(mkdir(scratch.path("folder").c_str(), 0755) == 0 || errno == EEXIST, true);
            args.insert(args.end(), {CasesDir + "/ei_correct_pair/rk.sis", "folder",
                                     CasesDir + "/ei_correct_pair/rk.sis", "last"});
            // An answer file longer than the answer is emptied first.
            writeFile(scratch.path("last"), std::string(100, 'x'));
            const Result r = run(scratch, program, args);
            EXPECT_EQ(expectedCode, 1);
            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.compare(0, expectedErr.size(), expectedErr), 0) << r.err;
            EXPECT_EQ(r.err.substr(expectedErr.size()),
                      "folder: cannot write the answer file: error 21 (Is a directory)\n");
            int written = 0;
            for (std::size_t i = 0; i < names.size(); ++i) {
                SCOPED_TRACE(names[i]);
                struct stat info {};
                const std::string answer = scratch.path("answer" + std::to_string(i));
                if (alone[i].code != 0) {
                    EXPECT_NE(stat(answer.c_str(), &info), 0);
                    continue;
                }
                EXPECT_EQ(readFile(answer), alone[i].out);
                ++written;
            }
            EXPECT_GT(written, 40);
            EXPECT_EQ(readFile(scratch.path("last")), crlf ? "EI\r\n3\r\n" : "EI\n3\n");
        }
    }
}

// rk-solve built as the task's solution, run as CMS runs a contestant's program that reads
// "rk.sis" and writes "rk.val" (an empty "rk.val" made before the run): it reads neither its
// arguments nor standard input, and "rk.val" gets exactly what rk-solve prints for the jury file,
// or on a jury file the checker rejects stays as it was, with rk-solve's reason on standard error.
TEST(JuryTools, SolveAsTheTaskSolutionReadsRkSisAndWritesRkVal) {
    Scratch scratch;
    writeFile(scratch.path("other.sis"), "1\n5\n");
    int solved = 0;
    for (const std::string& name : caseNames()) {
        if (!placeJuryFile(scratch, name)) continue;
        SCOPED_TRACE(name);
        const Result expected = run(scratch, Solve, {"rk.sis"});
        writeFile(scratch.path("rk.val"), "");
        const Result r = run(scratch, SolveTask, {"--crlf", "other.sis"}, "other.sis");
        EXPECT_EQ(r.code, expected.code);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, expected.err);
        EXPECT_EQ(readFile(scratch.path("rk.val")), expected.out);
        if (r.code == 0) ++solved;
    }
    EXPECT_GT(solved, 40);

    // A longer answer file is emptied first; no jury file leaves the answer file unwritten; an
    // answer file that cannot be written is said.
    writeFile(scratch.path("rk.sis"), "3\n1 2 3\n");
    writeFile(scratch.path("rk.val"), "JAH\n1000000\n");
    EXPECT_EQ(run(scratch, SolveTask, {}).code, 0);
    EXPECT_EQ(readFile(scratch.path("rk.val")), "EI\n3\n");
    static_cast<void>(unlink(scratch.path("rk.sis").c_str()));
    static_cast<void>(unlink(scratch.path("rk.val").c_str()));
    const Result missing = run(scratch, SolveTask, {});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err,
              "rk.sis: cannot open the jury file: error 2 (No such file or directory)\n");
    struct stat info {};
    EXPECT_NE(lstat(scratch.path("rk.val").c_str(), &info), 0);
    writeFile(scratch.path("rk.sis"), "3\n1 2 3\n");
    ASSERT_EQ(mkdir(scratch.path("rk.val").c_str(), 0755), 0);
    const Result unwritable = run(scratch, SolveTask, {});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_EQ(unwritable.out, "");
    EXPECT_EQ(unwritable.err.compare(0, 24, "cannot write rk.val: err"), 0) << unwritable.err;
}

// Seeded jury files: n up to a few thousand, totals up to 1000, many zeros, one block of 1000,
// 1000 blocks of 1; a third of them in a legacy layout (CR LF, values over many lines, tabs).
TEST(JuryTools, SolveIsAcceptedOnSeededRandomFiles) {
    Scratch scratch;
    std::mt19937 random(20240617);
    for (int index = 0; index < 150; ++index) {
        const Generated g = generate(random, index);
        SCOPED_TRACE("file " + std::to_string(index) + ": n = " + std::to_string(g.values.size()));
        std::string bytes = g.bytes();
        if (index % 3 == 2) {
            bytes = std::to_string(g.values.size()) + " blocks\r\n";
            for (std::size_t i = 0; i < g.values.size(); ++i) {
                bytes += std::to_string(g.values[i]) + (i % 7 == 6 ? "\r\n" : i % 2 ? "\t" : " ");
            }
        }
        writeFile(scratch.path("rk.sis"), bytes);
        expectSolvedOrRejectedAlike(scratch, index < 20);
        EXPECT_EQ(run(scratch, Solve, {"rk.sis"}).code, 0);
    }
}

// rk-greedy reads as the checker does and answers in rk-solve's form: wrong where the greedy
// split misses the even one or the smallest difference, right where it finds them.
TEST(JuryTools, GreedyIsRejectedWhereItsRuleFailsAndAcceptedWhereItWorks) {
    Scratch scratch;
    struct Row {
        std::string jury;
        std::string answer;
        std::string report;
    };
    const Row rows[] = {
        {"5\n3 3 2 2 2\n", "JAH\n2\n", "200\r\nScore: 0\r\nError: Vale vastus JAH\r\n"},
        {"5\n4 4 3 3 3\n", "JAH\n3\n", "200\r\nScore: 0\r\nError: Vale h\x84\x84lte vahe\r\n"},
        {"3\n1 2 3\n", "EI\n3\n", Accepted},
        {"3\r\n2 4 7\r\n", "JAH\n1\n", Accepted},
        {"4 blocks\n$5 +5 2 2\n", "EI\n2 5\n", Accepted},
        {"2\n0 0\n", "EI\n\n", Accepted},
        {"1\n1000\n", "JAH\n1000\n", Accepted},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.jury);
        writeFile(scratch.path("rk.sis"), row.jury);
        const Result r = run(scratch, Greedy, {"rk.sis"});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, row.answer);
        EXPECT_EQ(judge(scratch, row.jury, r.out), row.report);
        EXPECT_EQ(run(scratch, Greedy, {}, "rk.sis").out, row.answer);
    }
    writeFile(scratch.path("rk.sis"), "2\n1 1001\n");
    const Result r = run(scratch, Greedy, {}, "rk.sis");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "standard input: jury file: value 1001 (2nd) is above 1000\n");
}

}  // namespace
