// Whole runs with faults that real files cannot show: opens and reads that fail at a chosen
// byte of either file, and a standard output whose writes all fail.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/unit/checker_harness.h"
#include "tests/unit/reader_script.h"

namespace {

using namespace checker_harness;

constexpr std::size_t OpenFails = SIZE_MAX;

// Blocks {2, 4, 7}: no even split, the smallest difference is 1.
const char* const JahJury = "3\r\n2 4 7\r\n";
// Blocks {1, 2, 3}: half of the total is 3.
const char* const EiJury = "3\r\n1 2 3";

struct RunRow {
    const char* name;
    const char* jury;    // nullptr: there is no jury file
    const char* answer;  // nullptr: there is no answer file
    const char* faultyFile;   // the file whose open or read fails, nullptr for none
    std::size_t faultAt;      // the first byte whose read fails, or OpenFails
    std::string report;
    bool brokenOutput = false;  // every write to standard output fails
};

TEST(CheckerRun, FaultsInEveryPhase) {
    const std::string ok = verdictReport(100, text::Accepted);
    const std::string answerRead = verdictReport(0, text::AnswerRead);
    const std::string juryRead = failureReport(text::JuryRead);
    const RunRow rows[] = {
        {"no jury file", nullptr, "EI\r\n3", nullptr, 0, failureReport(text::JuryOpen)},
        {"jury open fails", EiJury, "EI\r\n3", "rk.sis", OpenFails, failureReport(text::JuryOpen)},
        {"jury open fails, no answer file", EiJury, nullptr, "rk.sis", OpenFails,
         failureReport(text::JuryOpen)},
        {"no answer file", EiJury, nullptr, nullptr, 0, failureReport(text::AnswerOpen)},
        {"answer open fails", EiJury, "EI\r\n3", "rk.val", OpenFails,
         failureReport(text::AnswerOpen)},
        // Reads of the jury file.
        {"jury: in n", EiJury, "EI\r\n3", "rk.sis", 0, juryRead},
        {"jury: in the rest of the first line", "3 blocks\r\n1 2 3", "EI\r\n3", "rk.sis", 5,
         juryRead},
        {"jury: between CR and LF of the first line", EiJury, "EI\r\n3", "rk.sis", 2, juryRead},
        {"jury: inside a value", "3\r\n1 22 3", "EI\r\n1 2", "rk.sis", 6, juryRead},
        {"jury: right after the last digit", EiJury, "EI\r\n3", "rk.sis", 8, juryRead},
        {"jury: after the blank that ends the last value, never read", "3\r\n1 2 3\r\nx",
         "EI\r\n3", "rk.sis", 9, ok},
        // Reads of the answer file.
        {"answer: in line 1", EiJury, "EI\r\n3\r\n", "rk.val", 1, answerRead},
        {"answer: between CR and LF of line 1", EiJury, "EI\r\n3\r\n", "rk.val", 3, answerRead},
        {"JAH: before the margin", JahJury, "JAH\r\n1\r\n", "rk.val", 5, answerRead},
        {"JAH: in the rest of the margin line", JahJury, "JAH\r\n1 extra\r\n", "rk.val", 8,
         answerRead},
        {"JAH: between CR and LF after the margin", JahJury, "JAH\r\n1\r\n", "rk.val", 7,
         answerRead},
        {"JAH: after a wrong margin on its line", JahJury, "JAH\r\n5 xx\r\n", "rk.val", 8,
         answerRead},
        {"JAH: after the margin line, never read", JahJury, "JAH\r\n1\r\nmore", "rk.val", 8, ok},
        {"EI: right after a value", EiJury, "EI\r\n1 2\r\n", "rk.val", 5, answerRead},
        {"EI: among the blanks between two values", EiJury, "EI\r\n1   2\r\n", "rk.val", 6,
         answerRead},
        {"EI: at the very end of line 2, after every value", EiJury, "EI\r\n1 2 ", "rk.val", 8,
         answerRead},
        {"EI: after line 2, never read", EiJury, "EI\r\n1 2\r\n3", "rk.val", 9, ok},
        // Standard output that fails: the run still ends normally.
        {"broken standard output, verdict", EiJury, "EI\r\n3", nullptr, 0, ok, true},
        {"broken standard output, failure", nullptr, nullptr, nullptr, 0,
         failureReport(text::JuryOpen), true},
    };
    for (const RunRow& row : rows) {
        for (const std::int32_t chunk : reader_script::ChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunk));
            freshMachine();
            if (row.jury != nullptr) memory_platform::addFile("rk.sis", row.jury, chunk);
            if (row.answer != nullptr) memory_platform::addFile("rk.val", row.answer, chunk);
            if (row.faultyFile != nullptr && row.faultAt == OpenFails) {
                memory_platform::failOpen(row.faultyFile, reader_script::SystemFault);
            } else if (row.faultyFile != nullptr) {
                memory_platform::failReadAt(row.faultyFile, row.faultAt,
                                            reader_script::SystemFault);
            }
            memory_platform::failWrites(row.brokenOutput);
            const RunResult run = judge();
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(reader_script::visible(run.output),
                      reader_script::visible(row.brokenOutput ? "" : row.report));
            // One write per report line, each at its line end.
            int lines = 0;
            for (std::size_t at = row.report.find("\r\n"); at != std::string::npos;
                 at = row.report.find("\r\n", at + 2)) {
                ++lines;
            }
            EXPECT_EQ(run.writes, lines);
        }
    }
}

}  // namespace
