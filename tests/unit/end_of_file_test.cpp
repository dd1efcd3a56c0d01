// The end of a file stays ended: once a read has delivered no bytes, the reader makes no more
// system reads of it until it is opened again, and the jury file's missing values are counted
// in one step.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "checker/run.h"
#include "platform/memory_platform.h"
#include "textio/integer_reading.h"
#include "textio/text_reader.h"

namespace {

TEST(EndOfFile, ReaderMakesNoReadAfterTheEndUntilReopened) {
    for (const std::int32_t chunk : {1, 2, 256}) {
        SCOPED_TRACE("read size " + std::to_string(chunk));
        memory_platform::reset();
        IoStatus = 0;
        memory_platform::addFile("f", "7", chunk);
        TextReader reader{};
        assign(reader, "f");
        openForReading(reader);
        EXPECT_EQ(readInteger(reader), 7);
        const int readsToTheEnd = memory_platform::readCount("f");
        EXPECT_EQ(readsToTheEnd, 2);  // "7", then the read that finds the end
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(readInteger(reader), 0);
            EXPECT_TRUE(atLineEnd(reader));
            skipLine(reader);
            EXPECT_EQ(readLineRest(reader, 255).length, 0);
        }
        EXPECT_EQ(memory_platform::readCount("f"), readsToTheEnd);
        EXPECT_EQ(takeIoStatus(), 0);

        // Opened again, the file is read from its start.
        close(reader);
        openForReading(reader);
        EXPECT_EQ(readInteger(reader), 7);
        EXPECT_EQ(memory_platform::readCount("f"), 2 * readsToTheEnd);
        close(reader);
        // Assigned anew, too.
        assign(reader, "f");
        openForReading(reader);
        EXPECT_EQ(readInteger(reader), 7);
        EXPECT_EQ(memory_platform::readCount("f"), 3 * readsToTheEnd);
        close(reader);
    }
}

TEST(EndOfFile, FailedReadIsNotAnEnd) {
    memory_platform::reset();
    IoStatus = 0;
    memory_platform::addFile("f", "12 34");
    memory_platform::failReadAt("f", 0, 5);
    TextReader reader{};
    assign(reader, "f");
    openForReading(reader);
    EXPECT_EQ(readInteger(reader), 0);
    EXPECT_EQ(takeIoStatus(), 5);
    EXPECT_FALSE(reader.ended);
}

struct ReadsRow {
    const char* name;
    const char* jury;
    const char* answer;
    OutcomeKind kind;
    int juryReads;
    int answerReads;
};

TEST(EndOfFile, EachFileIsReadToItsEndOnce) {
    const ReadsRow rows[] = {
        // Every value but the first missing: read as 0, counted in one step.
        {"short jury file", "32767\r\n", "EI\r\n", OutcomeKind::Accepted, 2, 2},
        {"short jury file, a value given", "32767\r\n4 4", "EI\r\n4", OutcomeKind::Accepted, 2,
         2},
        // The margin line is missing: the margin, the rest of its line and its line end.
        {"JAH, no margin line", "1\r\n5\r\n", "JAH\r\n", OutcomeKind::WrongMargin, 1, 2},
        // Line 2 ends with the file inside a value, then the test for the line end.
        {"EI ends early", "3\r\n1 2 3\r\n", "EI\r\n1", OutcomeKind::WrongSum, 1, 2},
    };
    for (const ReadsRow& row : rows) {
        SCOPED_TRACE(row.name);
        memory_platform::reset();
        IoStatus = 0;
        memory_platform::addFile("rk.sis", row.jury);
        memory_platform::addFile("rk.val", row.answer);
        static Judging run;
        judge(run, "rk.sis", "rk.val");
        EXPECT_EQ(run.outcome.kind, row.kind);
        EXPECT_EQ(memory_platform::readCount("rk.sis"), row.juryReads);
        EXPECT_EQ(memory_platform::readCount("rk.val"), row.answerReads);
    }
}

struct MissingRow {
    const char* name;
    const char* jury;
    std::int32_t chunk;
    std::int32_t zeros;  // blocks of value 0
    std::int32_t total;
};

TEST(EndOfFile, MissingJuryValuesAreZeroBlocks) {
    const MissingRow rows[] = {
        {"none given", "32767\r\n", 0, 32767, 0},
        {"two given", "5\r\n3 4", 0, 3, 7},
        {"two given, one byte a read", "5\r\n3 4\r\n", 1, 3, 7},
        {"a zero given last", "4\r\n2 0", 0, 3, 2},
        {"a zero given, more values after it", "4\r\n0\r\n 6 0 6", 1, 2, 12},
        {"a Ctrl-Z ends the numbers", "5\r\n3 \x1a 9 9", 0, 4, 3},
        {"a Ctrl-Z after a zero", "3\r\n0\x1a 9 9", 1, 3, 0},
        {"n = 1, nothing given", "1", 0, 1, 0},
    };
    for (const MissingRow& row : rows) {
        SCOPED_TRACE(row.name);
        memory_platform::reset();
        IoStatus = 0;
        memory_platform::addFile("rk.sis", row.jury, row.chunk);
        memory_platform::addFile("rk.val", "EI\r\n");
        static Judging run;
        judge(run, "rk.sis", "rk.val");
        ASSERT_TRUE(run.outcome.expected.known);
        EXPECT_EQ(run.analysis.valueCount[0], row.zeros);
        EXPECT_EQ(run.analysis.electorTotal, row.total);
    }
}

}  // namespace
