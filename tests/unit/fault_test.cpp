// A read failure at every byte offset of a few representative pairs of files, and what a failed
// open leaves behind. The checker runs on the in-memory platform.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/unit/checker_harness.h"
#include "tests/unit/reader_script.h"

namespace {

using namespace checker_harness;

// Blocks {2, 4, 7}: no even split, the smallest difference is 1.
const std::string JahJury = "3\r\n2 4 7\r\n";
// Blocks {1, 2, 3}: half the total is 3. No line end after the last value.
const std::string EiJury = "3\r\n1 2 3";

// The jury file is closed before the answer file is opened, also when that open fails.
TEST(Faults, JuryFileIsClosedBeforeTheAnswerFileOpens) {
    freshMachine();
    memory_platform::addFile("rk.sis", JahJury);
    memory_platform::failOpen("rk.val", reader_script::SystemFault);
    const RunResult run = judge();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, failureReport(text::AnswerOpen));
    EXPECT_EQ(memory_platform::openCount("rk.sis"), 1);
    EXPECT_EQ(memory_platform::closeCount("rk.sis"), 1);
}

// A read failure injected at every byte offset of one file of a pair, for several sizes of the
// system reads. The reader reads a byte only when it needs it, so the failure is met exactly when
// the checker first needs the byte at that offset (the offset one past the end: the read that
// finds the end of the file), whatever the size of the reads, and the report is the message of
// the phase that needed it. Offsets the checker never needs leave the verdict unchanged.
struct Phase {
    std::size_t first;  // offsets first..last of the faulty file
    std::size_t last;
    const char* what;   // the phase that needs these bytes
    std::string expected;
};

struct SweepPair {
    const char* name;
    std::string jury;
    std::string answer;
    const char* faultyFile;
    std::vector<Phase> phases;  // covering offsets 0 .. size + 1 of the faulty file
};

TEST(Faults, ReadFailureAtEveryOffsetGivesThePhasesMessage) {
    const std::string ok = verdictReport(100, text::Accepted);
    const std::string juryRead = failureReport(text::JuryRead);
    const std::string answerRead = verdictReport(0, text::AnswerRead);
    const std::string jahAnswer = "JAH\r\n1\r\n";    // correct for JahJury
    const std::string eiAnswer = "EI\r\n1 2 \r\n";   // correct for EiJury
    const SweepPair pairs[] = {
        {"JAH jury file", JahJury, jahAnswer, "rk.sis",
         {{0, 2, "n and the rest of its line", juryRead},
          {3, 8, "the block values, up to the CR after the last", juryRead},
          {9, 11, "the LF after the last value and the end: never read", ok}}},
        {"JAH answer file", JahJury, jahAnswer, "rk.val",
         {{0, 4, "the answer line and its CR LF", answerRead},
          {5, 6, "the margin and the CR after it", answerRead},
          {7, 7, "the LF of the margin line", answerRead},
          {8, 9, "the end of the file: never read", ok}}},
        {"EI jury file", EiJury, eiAnswer, "rk.sis",
         {{0, 2, "n and the rest of its line", juryRead},
          {3, 7, "the block values", juryRead},
          {8, 8, "the end of the file, which ends the last value", juryRead},
          {9, 9, "past the end: never read", ok}}},
        {"EI answer file", EiJury, eiAnswer, "rk.val",
         {{0, 3, "the answer line and its CR LF", answerRead},
          {4, 7, "the values of line 2 and the blanks that end them", answerRead},
          // After the last value the loop's end-of-line test reads on, and the status it may
          // leave is taken before the sum is checked.
          {8, 8, "the CR that ends line 2", answerRead},
          {9, 11, "the LF of line 2 and the end: never read", ok}}},
        {"wrong answer word", JahJury, "EI\r\n1\r\n", "rk.val",
         {{0, 3, "the answer line and its CR LF", answerRead},
          {4, 8, "after the answer line: never read",
           verdictReport(0, text::WrongAnswerPrefix + "EI")}}},
        {"wrong margin after blank lines", JahJury, "JAH\n\n  2 x\n", "rk.val",
         {{0, 3, "the answer line and its LF", answerRead},
          {4, 8, "blank lines and blanks, the margin and the blank after it", answerRead},
          {9, 10, "the rest of the margin line", answerRead},
          {11, 12, "the end of the file: never read", verdictReport(0, text::WrongMargin)}}},
        {"unavailable value", EiJury, "EI\r\n4 x\r\n", "rk.val",
         {{0, 3, "the answer line and its CR LF", answerRead},
          {4, 5, "the value 4 and the blank after it", answerRead},
          {6, 10, "after the rejected value: never read", verdictReport(0, text::InvalidValue)}}},
    };
    for (const SweepPair& pair : pairs) {
        const std::string& faulty =
            std::string(pair.faultyFile) == "rk.sis" ? pair.jury : pair.answer;
        // The table covers every offset from 0 to one past the end, in order.
        ASSERT_EQ(pair.phases.front().first, 0u) << pair.name;
        ASSERT_EQ(pair.phases.back().last, faulty.size() + 1) << pair.name;
        for (std::size_t p = 1; p < pair.phases.size(); ++p) {
            ASSERT_EQ(pair.phases[p].first, pair.phases[p - 1].last + 1) << pair.name;
        }
        for (const Phase& phase : pair.phases) {
            for (std::size_t offset = phase.first; offset <= phase.last; ++offset) {
                for (const std::int32_t chunk : reader_script::ChunkSizes) {
                    SCOPED_TRACE(std::string(pair.name) + ", " + phase.what + ", offset " +
                                 std::to_string(offset) + ", reads of " + std::to_string(chunk));
                    freshMachine();
                    memory_platform::addFile("rk.sis", pair.jury, chunk);
                    memory_platform::addFile("rk.val", pair.answer, chunk);
                    memory_platform::failReadAt(pair.faultyFile, offset,
                                                reader_script::SystemFault);
                    const RunResult run = judge();
                    EXPECT_EQ(run.exitCode, 0);
                    EXPECT_EQ(reader_script::visible(run.output),
                              reader_script::visible(phase.expected));
                }
            }
        }
    }
}

}  // namespace
