// Faults of the system around the checker: files that do not open, reads that fail at a chosen
// byte, and writes to standard output that fail. The checker runs on the in-memory platform.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "checker/report.h"
#include "platform/memory_platform.h"
#include "textio/integer_reading.h"
#include "textio/text_reader.h"

namespace {

const std::string JuryOpen = "Viga sisendfaili avamisel";
const std::string JuryRead = "Viga sisendfaili lugemisel";
const std::string AnswerOpen = "Viga v\x84ljundfaili avamisel";
const std::string AnswerRead = "Viga v\x84ljundfaili lugemisel";
const std::string WrongMargin = "Vale h\x84\x84lte vahe";
const std::string InvalidValue = "Lubamatu valijameeste arv";

std::string failure(const std::string& message) { return "400\r\nError: " + message + "\r\n"; }
std::string verdict(int score, const std::string& message) {
    return "200\r\nScore: " + std::to_string(score) + "\r\nError: " + message + "\r\n";
}
const std::string Accepted = verdict(100, "OK");

// A read error code the system might give.
constexpr std::uint16_t ReadError = 5;

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        memory_platform::reset();
        IoStatus = 0;
    }
    void TearDown() override {
        memory_platform::reset();
        IoStatus = 0;
    }

    // Runs the checker; it must end through the exit with code 0. Returns the report.
    static std::string run() {
        const int code = memory_platform::runUntilExit([] { runChecker(); });
        EXPECT_EQ(code, 0);
        return memory_platform::output();
    }
};

// Blocks {2, 4, 7}: no even split, the smallest difference is 1.
const std::string JahJury = "3\r\n2 4 7\r\n";
// Blocks {1, 2, 3}: half the total is 3. No line end after the last value.
const std::string EiJury = "3\r\n1 2 3";

TEST_F(FaultTest, OpenFailures) {
    struct Row {
        const char* name;
        bool juryOpens;
        const char* jury;  // nullptr: the file does not exist
        bool answerOpens;
        const char* answer;
        std::string expected;
    };
    const Row rows[] = {
        {"jury file refused", false, "3\r\n2 4 7\r\n", true, "JAH\r\n1\r\n", failure(JuryOpen)},
        {"jury file missing", true, nullptr, true, "JAH\r\n1\r\n", failure(JuryOpen)},
        {"both refused", false, "3\r\n2 4 7\r\n", false, "JAH\r\n1\r\n", failure(JuryOpen)},
        {"answer file refused", true, "3\r\n2 4 7\r\n", false, "JAH\r\n1\r\n", failure(AnswerOpen)},
        {"answer file missing", true, "3\r\n2 4 7\r\n", true, nullptr, failure(AnswerOpen)},
        // The jury file is analysed in full before the answer file is opened.
        {"broken jury, answer refused", true, "1\r\n1e2\r\n", false, "EI\r\n", failure(JuryRead)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        memory_platform::reset();
        if (row.jury != nullptr) memory_platform::addFile("rk.sis", row.jury);
        if (row.answer != nullptr) memory_platform::addFile("rk.val", row.answer);
        if (!row.juryOpens) memory_platform::failOpen("rk.sis", 13);
        if (!row.answerOpens) memory_platform::failOpen("rk.val", 13);
        EXPECT_EQ(run(), row.expected);
    }
}

TEST_F(FaultTest, JuryFileIsClosedBeforeTheAnswerFileOpens) {
    memory_platform::addFile("rk.sis", JahJury);
    memory_platform::failOpen("rk.val", 13);
    EXPECT_EQ(run(), failure(AnswerOpen));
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

TEST_F(FaultTest, ReadFailureAtEveryOffsetGivesThePhasesMessage) {
    const std::string jahAnswer = "JAH\r\n1\r\n";    // correct for JahJury
    const std::string eiAnswer = "EI\r\n1 2 \r\n";   // correct for EiJury
    const SweepPair pairs[] = {
        {"JAH jury file", JahJury, jahAnswer, "rk.sis",
         {{0, 2, "n and the rest of its line", failure(JuryRead)},
          {3, 8, "the block values, up to the CR after the last", failure(JuryRead)},
          {9, 11, "the LF after the last value and the end: never read", Accepted}}},
        {"JAH answer file", JahJury, jahAnswer, "rk.val",
         {{0, 4, "the answer line and its CR LF", verdict(0, AnswerRead)},
          {5, 6, "the margin and the CR after it", verdict(0, AnswerRead)},
          {7, 7, "the LF of the margin line", verdict(0, AnswerRead)},
          {8, 9, "the end of the file: never read", Accepted}}},
        {"EI jury file", EiJury, eiAnswer, "rk.sis",
         {{0, 2, "n and the rest of its line", failure(JuryRead)},
          {3, 7, "the block values", failure(JuryRead)},
          {8, 8, "the end of the file, which ends the last value", failure(JuryRead)},
          {9, 9, "past the end: never read", Accepted}}},
        {"EI answer file", EiJury, eiAnswer, "rk.val",
         {{0, 3, "the answer line and its CR LF", verdict(0, AnswerRead)},
          {4, 7, "the values of line 2 and the blanks that end them", verdict(0, AnswerRead)},
          // After the last value the loop's end-of-line test reads on, and the status it may
          // leave is taken before the sum is checked.
          {8, 8, "the CR that ends line 2", verdict(0, AnswerRead)},
          {9, 11, "the LF of line 2 and the end: never read", Accepted}}},
        {"wrong answer word", JahJury, "EI\r\n1\r\n", "rk.val",
         {{0, 3, "the answer line and its CR LF", verdict(0, AnswerRead)},
          {4, 8, "after the answer line: never read", verdict(0, "Vale vastus EI")}}},
        {"wrong margin after blank lines", JahJury, "JAH\n\n  2 x\n", "rk.val",
         {{0, 3, "the answer line and its LF", verdict(0, AnswerRead)},
          {4, 8, "blank lines and blanks, the margin and the blank after it", verdict(0, AnswerRead)},
          {9, 10, "the rest of the margin line", verdict(0, AnswerRead)},
          {11, 12, "the end of the file: never read", verdict(0, WrongMargin)}}},
        {"unavailable value", EiJury, "EI\r\n4 x\r\n", "rk.val",
         {{0, 3, "the answer line and its CR LF", verdict(0, AnswerRead)},
          {4, 5, "the value 4 and the blank after it", verdict(0, AnswerRead)},
          {6, 10, "after the rejected value: never read", verdict(0, InvalidValue)}}},
    };
    const std::int32_t chunks[] = {0, 1, 2, 3, 7};

    for (const SweepPair& pair : pairs) {
        const std::string& faulty = std::string(pair.faultyFile) == "rk.sis" ? pair.jury : pair.answer;
        // The table covers every offset from 0 to one past the end, in order.
        ASSERT_EQ(pair.phases.front().first, 0u) << pair.name;
        ASSERT_EQ(pair.phases.back().last, faulty.size() + 1) << pair.name;
        for (std::size_t p = 1; p < pair.phases.size(); ++p) {
            ASSERT_EQ(pair.phases[p].first, pair.phases[p - 1].last + 1) << pair.name;
        }
        for (const Phase& phase : pair.phases) {
            for (std::size_t offset = phase.first; offset <= phase.last; ++offset) {
                for (const std::int32_t chunk : chunks) {
                    SCOPED_TRACE(std::string(pair.name) + ", " + phase.what + ", offset " +
                                 std::to_string(offset) + ", reads of " + std::to_string(chunk));
                    memory_platform::reset();
                    IoStatus = 0;
                    memory_platform::addFile("rk.sis", pair.jury, chunk);
                    memory_platform::addFile("rk.val", pair.answer, chunk);
                    memory_platform::failReadAt(pair.faultyFile, offset, ReadError);
                    EXPECT_EQ(run(), phase.expected);
                }
            }
        }
    }
}

// The first failure stays, and every operation but assign and takeIoStatus is a no-op until the
// status is taken.
TEST_F(FaultTest, FirstFailureStaysUntilTaken) {
    memory_platform::addFile("f", "12 34\r\n56\r\n", 3);
    memory_platform::failReadAt("f", 3, ReadError);
    memory_platform::addFile("g", "78\r\n");
    TextReader reader;
    assign(reader, "f");
    openForReading(reader);
    ASSERT_EQ(takeIoStatus(), 0);
    EXPECT_EQ(readInteger(reader), 12);  // its blank arrived with the first three bytes
    EXPECT_EQ(IoStatus, 0);
    EXPECT_EQ(readInteger(reader), 0);   // needs byte 3
    EXPECT_EQ(IoStatus, ReadError);

    EXPECT_EQ(readLineRest(reader, 255).length, 0);
    EXPECT_TRUE(atLineEnd(reader));
    skipLine(reader);
    close(reader);  // does nothing: the reader stays open
    TextReader closedReader;
    assign(closedReader, "g");
    EXPECT_EQ(readInteger(closedReader), 0);  // would set 103 on a clear status
    openForReading(closedReader);             // does nothing either
    EXPECT_EQ(memory_platform::openCount("g"), 0);
    EXPECT_EQ(memory_platform::closeCount("f"), 0);

    EXPECT_EQ(takeIoStatus(), ReadError);
    EXPECT_EQ(takeIoStatus(), 0);
    close(reader);  // now it closes
    EXPECT_EQ(takeIoStatus(), 0);
    EXPECT_EQ(memory_platform::closeCount("f"), 1);
}

// Writes to standard output that fail change nothing: every line is still written once and the
// run ends with exit code 0.
TEST_F(FaultTest, FailedWritesStillEndTheRunWithCodeZero) {
    struct Row {
        const char* name;
        const char* jury;  // nullptr: no jury file
        int writes;        // one per report line
    };
    const Row rows[] = {
        {"verdict", "3\r\n2 4 7\r\n", 3},
        {"failure report", nullptr, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        memory_platform::reset();
        if (row.jury != nullptr) memory_platform::addFile("rk.sis", row.jury);
        memory_platform::addFile("rk.val", "JAH\r\n1\r\n");
        memory_platform::failWrites(true);
        EXPECT_EQ(run(), "");
        EXPECT_EQ(memory_platform::writeCount(), row.writes);
    }
}

}  // namespace
