// The byte cursor over files served in reads of every size: the bytes and places it gives, the
// line ends it takes, its sticky end on a failed read, its start on a reader it cannot read, line
// numbers past 32 bits, and the quote's capacity.

#include "textio/byte_cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory_platform.h"
#include "tests/unit/reader_script.h"

namespace {

using namespace std::string_literals;

// Serves `bytes` as "rk.sis" in reads of `chunk` bytes, a read failing at byte `failAt`, and
// opens `reader` on it.
void openServed(TextReader& reader, const std::string& bytes, std::int32_t chunk,
                std::size_t failAt = SIZE_MAX) {
    reader_script::serveJuryFile(bytes, chunk, failAt);
    assign(reader, "rk.sis");
    openForReading(reader);
    ASSERT_EQ(takeIoStatus(), 0);
}

// What a walk over the file met: each byte or line end with the place it stood at, as text.
std::string walk(ByteCursor& cursor) {
    std::string out;
    for (;;) {
        const FilePlace at = cursor.place;
        const int b = peekByte(cursor);
        out += std::to_string(at.offset) + "@" + std::to_string(at.line) + ":" +
               std::to_string(at.column) + " ";
        if (b == EndOfFile) return out + "end";
        if (b == ReadFault) return out + "fault " + std::to_string(cursor.status);
        if (b == '\n' || b == '\r') {
            switch (takeLineEnd(cursor, b)) {
            case LineEndKind::Lf: out += "LF"; break;
            case LineEndKind::CrLf: out += "CRLF"; break;
            case LineEndKind::LoneCr: out += "CR"; break;
            case LineEndKind::None: out += "CR?"; break;
            }
        } else {
            out += static_cast<char>(b);
            takeByte(cursor);
        }
        out += "|";
    }
}

TEST(ByteCursor, GivesEachByteAndLineEndAtItsPlace) {
    struct Row {
        const char* name;
        std::string bytes;
        std::size_t failAt;
        std::string walked;
    };
    const std::vector<Row> rows = {
        {"empty", "", SIZE_MAX, "1@1:1 end"},
        {"line ends of each kind", "a\nb\r\nc\rd\r", SIZE_MAX,
         "1@1:1 a|2@1:2 LF|3@2:1 b|4@2:2 CRLF|6@3:1 c|7@3:2 CR|8@4:1 d|9@4:2 CR|10@5:1 end"},
        {"a CR before an empty line of LF is one line end", "\r\n\n", SIZE_MAX,
         "1@1:1 CRLF|3@2:1 LF|4@3:1 end"},
        {"bytes that are no line end", "x\x1a\t\0 y"s, SIZE_MAX,
         "1@1:1 x|2@1:2 \x1a|3@1:3 \t|4@1:4 \0|5@1:5  |6@1:6 y|7@1:7 end"s},
        {"a failed read at the first byte", "ab", 0, "1@1:1 fault 29"},
        {"a failed read inside a line", "a\nbc", 3, "1@1:1 a|2@1:2 LF|3@2:1 b|4@2:2 fault 29"},
        {"a failed read right after a CR: the line goes on", "a\r\nb", 2,
         "1@1:1 a|2@1:2 CR?|3@1:3 fault 29"},
    };
    for (const Row& row : rows) {
        for (const std::int32_t chunk : reader_script::ChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", reads of " + std::to_string(chunk));
            TextReader reader;
            openServed(reader, row.bytes, chunk, row.failAt);
            ByteCursor cursor = startCursor(reader);
            EXPECT_EQ(walk(cursor), row.walked);
            EXPECT_EQ(IoStatus, 0) << "a failure's status is the cursor's";
            const int reads = memory_platform::readCount("rk.sis");
            EXPECT_EQ(peekByte(cursor), row.failAt != SIZE_MAX ? ReadFault : EndOfFile);
            EXPECT_EQ(memory_platform::readCount("rk.sis"), reads)
                << "no read after the end or a failure";
            EXPECT_EQ(IoStatus, 0);
            close(reader);
        }
    }
}

TEST(ByteCursor, StartsFailedOnAReaderItCannotRead) {
    TextReader reader;
    openServed(reader, "1\n", 0);
    IoStatus = 7;
    ByteCursor pending = startCursor(reader);
    EXPECT_EQ(IoStatus, 0) << "the pending status is taken";
    EXPECT_TRUE(pending.failed);
    EXPECT_EQ(pending.status, 7);
    EXPECT_EQ(peekByte(pending), ReadFault);
    EXPECT_EQ(memory_platform::readCount("rk.sis"), 0);

    ByteCursor open = startCursor(reader);
    EXPECT_FALSE(open.failed);
    EXPECT_EQ(peekByte(open), '1');
    close(reader);
    ByteCursor closed = startCursor(reader);
    EXPECT_TRUE(closed.failed);
    EXPECT_EQ(closed.status, StatusNotOpen);
    EXPECT_EQ(IoStatus, 0);
    EXPECT_EQ(peekByte(closed), ReadFault);
}

TEST(ByteCursor, CountsLinesAndOffsetsPast32Bits) {
    TextReader reader;
    openServed(reader, "\n\r\n\rx", 2);
    ByteCursor cursor = startCursor(reader);
    cursor.place = FilePlace{INT64_C(4294967296), INT32_MAX, 5};
    EXPECT_EQ(walk(cursor), "4294967296@2147483647:5 LF|4294967297@2147483648:1 CRLF|"
                            "4294967299@2147483649:1 CR|4294967300@2147483650:1 x|"
                            "4294967301@2147483650:2 end");
    close(reader);
}

TEST(ByteCursor, QuoteKeepsItsCapacity) {
    const std::string bytes(150, 'q');
    ByteQuote quote{};
    quoteBytes(quote, reinterpret_cast<const unsigned char*>(bytes.data()), 150);
    EXPECT_EQ(quote.length, ByteQuoteCapacity);
    quoteBytes(quote, reinterpret_cast<const unsigned char*>("ab"), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(quote.bytes), 2), "ab");
    EXPECT_EQ(quote.length, 2) << "quoteBytes starts the quote again";
    for (int i = 0; i < 200; ++i) quoteByte(quote, 'z');
    EXPECT_EQ(quote.length, ByteQuoteCapacity);
    EXPECT_EQ(quote.bytes[ByteQuoteCapacity - 1], 'z');
    EXPECT_EQ(quote.bytes[1], 'b');
}

}  // namespace
