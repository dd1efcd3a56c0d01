"""rk-package: turns a folder of legacy tests into a problem package for DOMjudge and Kattis, or
a task for CMS.

    rk-package --tests DIR [--samples DIR] [--added DIR]... --short-name NAME --name TEXT
               [--format kattis] [--statement FILE] [--language CODE] [--source TEXT] [--license LICENSE]
               [--memory-limit MIB] (--out DIR | --zip FILE | both) [--keep-bytes]
               [--strict-discovery] [--tools DIR] [--jobs N]
    rk-package --tests DIR [--samples DIR] --short-name NAME --name TEXT --format kattis-2025-09
               [--uuid UUID] [--author NAME]... and the options of the Kattis format
    rk-package --tests DIR [--samples DIR] --short-name NAME --name TEXT --format cms
               [--statement PDF] [--language CODE] [--time-limit SECONDS] [--memory-limit MIB]
               [--stdio] [--public all|samples] [--feedback-level restricted|full|oi_restricted]
               [--score-mode max_subtask|max|max_tokened_last] [--previous OLD_TASK]
               (--out DIR | --zip FILE | both) [--keep-bytes] [--strict-discovery] [--tools DIR]
               [--jobs N]
    rk-package --help | --version

The package is in the Kattis problem package format, legacy version: DIR/<short-name>/ with
--out, and a zip of the package's contents (problem.yaml at its root) with --zip. The tests are
judged by this checker's own rules: the output validator is checker-kattis, the input validator
rk-validate, the answer files are rk-solve's, and rk-greedy is the wrong solution when the tests
catch it.

With --format kattis-2025-09 the package is in the format's version 2025-09 (see
kattis_2025_09), with the checker's rules as cases from rk_package_cases.json beside the tools.

With --format cms the export is a task folder for CMS's italy_yaml loader (cmsImportTask), a
Batch task whose comparator check/checker is checker-cms as a static Linux executable: task.yaml,
input/input<i>.txt and output/output<i>.txt (samples first, then the secret tests group by group),
statement/statement.pdf when --statement is a PDF, sol/rk-solve.cpp (which reads rk.sis and
writes rk.val unless --stdio) and NAMES.txt; the zip holds the folder <short-name>/. Every
testcase is public and the best submissions count (score_mode max_subtask with groups, max
without) unless told otherwise; --previous compares the testcases with an earlier export's, by
CMS's codenames, for a corrected test set imported as a new dataset.

A test is a folder holding "rk.sis" (the folder name is the test's name) or a file NAME.sis or
NAME.in, in any letter case. A folder directly in --tests that holds no rk.sis of its own but
holds tests is a group: data/secret/<group>/. Every other entry is listed, with the reason it is
not a test (--strict-discovery: the export stops at it). Only regular files are read. Every jury
file is first read as the checker reads it (rk-validate --as-read); one the checker rejects stops
the export before anything is written. A test that is strict-valid but for CR LF line ends is
written with LF, once rk-validate and rk-solve have given the same analysis and answer for both
forms; any other irregular test keeps its bytes, and then the input validator runs in as-read
mode for the secret tests. Samples must be strict-valid. --added DIR (repeatable; rk-gen's
counter-tests) adds the tests of DIR as a group of their own, "added", after the others (in
CMS's GroupMin a group of its own), marked in data/NAMES.txt with the command that rk-gen's
COMMANDS.txt gives for each (the 2025-09 package writes the commands to generators/README.txt
instead). data/NAMES.txt maps each package name to
its source.

--tools DIR holds the executables rk-validate, rk-solve, rk-greedy and rk-judge, and the single
source files checker-kattis.cpp, rk-validate.cpp, rk-solve.cpp and rk-greedy.cpp in DIR or in
DIR/src (for CMS: rk-solve.cpp, and the executable checker-cms or, compiled with g++ -static
when the executable is missing or not static, checker-cms.cpp); the default is the folder of
rk-package and this package's folder, laid out as a release archive is. Each run of a tool has
a time limit, runner.TOOL_TIME_LIMIT.

Exit code 0 when the package is written, 1 when the tests stop the export, 2 for a usage error, a
missing tool, a tool that fails to run or runs out of time, or a failure of the operating system
(reading, writing). Nothing is written when the export stops.

The modules, by concern: cli (the command line and the steps of an export), discovery (the
tests in a folder), names (their names in the package), tools (the runs of the jury tools),
report (progress, warnings, the summary), archive (the files, the zip, the staging), formats
(the table of export formats) and one module per format: kattis, kattis_2025_09, cms. common holds what they
share; wrong_answers the cheap answers of strategies as wrong submissions. The jury tools
rk-audit and rk-gen, beside rk-package, are the modules audit (with audit_page and strategies)
and generate.
"""
