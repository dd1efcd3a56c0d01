// The text reader's line operations, end of file, Ctrl-Z and sticky status, over files served
// in chunks of every size, with read failures injected at chosen bytes.

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/reader_script.h"
#include "textio/text_reader.h"

namespace {

using namespace std::string_literals;
using namespace reader_script;

// Line ends in an order where a CR is never followed by an empty line ended by LF (which would
// make them one CR LF).
const char* const LineEnds[] = {"\n", "\r", "\r\n"};

// Lines of every length from 0 to 40 with control bytes, bytes above 127 and bytes next to CR
// and LF in them, so that line ends fall at every offset of the buffer and of a scan word.
Case linesOfEveryLength() {
    const std::string palette = "ab \t\0\f\v\x0e\x8d\x8a\xff"
                                "9"s;
    Case c{"lines of every length with mixed line ends", "", {}};
    for (std::size_t i = 0; i < 120; ++i) {
        std::string content;
        for (std::size_t k = 0; k < i % 41; ++k) content += palette[(i * 7 + k) % palette.size()];
        c.bytes += content + LineEnds[i % 3];
        c.steps.push_back(line(content));
        c.steps.push_back(skip());
    }
    c.steps.push_back(line(""));
    c.steps.push_back(atEnd(true));
    return c;
}

// Lines indented by 0 to 18 spaces and tabs, some with text after the indent, some without.
Case indentedLines() {
    Case c{"indented lines, atLineEnd skipping spaces and tabs", "", {}};
    for (std::size_t i = 0; i < 120; ++i) {
        std::string indent;
        for (std::size_t k = 0; k < i % 19; ++k) indent += k % 3 == 2 ? '\t' : ' ';
        const std::string content = i % 4 == 0 ? "" : "x" + std::to_string(i);
        c.bytes += indent + content + LineEnds[i % 3];
        c.steps.push_back(atEnd(content.empty()));
        c.steps.push_back(line(content));
        c.steps.push_back(skip());
    }
    c.steps.push_back(atEnd(true));
    return c;
}

TEST(TextReader, LinesEndsAndStatus) {
    std::string long300;
    for (int i = 0; i < 300; ++i) long300 += static_cast<char>('!' + i % 90);
    const std::string x255 = repeat('x', 255);
    const std::vector<Case> cases = {
        // Line ends.
        {"CR", "A\rB", {line("A"), skip(), line("B"), skip(), line(""), atEnd(true)}},
        {"LF", "A\nB", {line("A"), skip(), line("B"), skip(), line(""), atEnd(true)}},
        {"CR LF is one line end", "A\r\nB", {line("A"), skip(), line("B"), skip(), line("")}},
        {"LF CR is two line ends", "A\n\rB", {line("A"), skip(), line(""), skip(), line("B")}},
        {"CR CR is two line ends", "A\r\rB", {line("A"), skip(), line(""), skip(), line("B")}},
        {"CR LF LF is two line ends", "A\r\n\nB", {skip(), line(""), skip(), line("B")}},
        {"empty lines", "\r\n\n\r", {line(""), skip(), line(""), skip(), line(""), skip(),
                                     line(""), atEnd(true), skip()}},
        {"CR at byte 256 and its LF at byte 257", x255 + "\r\nB",
         {line(x255), skip(), line("B")}},
        {"skipLine over a CR at byte 256 and its LF at byte 257", x255 + "\r\nB",
         {skip(), line("B")}},
        {"CR as the last byte", "A\r", {skip(), line(""), atEnd(true)}},
        {"a line of 300 bytes, skipped after 255", long300 + "\r\nB",
         {line(long300.substr(0, 255)), skip(), line("B")}},
        {"a line of 300 bytes, read in two parts", long300 + "\nB",
         {line(long300.substr(0, 255)), line(long300.substr(255)), atEnd(true), skip(),
          line("B")}},
        {"shorter limits", "Hello, world\r\n",
         {lineOf(5, "Hello"), lineOf(0, ""), lineOf(3, ", w"), line("orld"), skip(), line("")}},
        {"no final line end", "A\r\nB", {line("A"), skip(), line("B"), skip(), line(""),
                                         atEnd(true)}},
        {"empty file", "", {line(""), skip(), atEnd(true), line(""), closeReader()}},
        // Ctrl-Z: copied by readLineRest, the end of the file for the line operations.
        {"Ctrl-Z in the middle of a line is copied",
         "AB\x1a"
         "CD\r\nE",
         {line("AB\x1a"
               "CD"),
          skip(), line("E")}},
        {"Ctrl-Z stops skipLine and atLineEnd for good",
         "  \x1a"
         "CD\r\nE",
         {atEnd(true), atEnd(true), skip(), skip(), line("\x1a"
                                                         "CD"),
          skip(), line("E")}},
        {"skipLine from the start of a line stops in front of Ctrl-Z",
         "ABCDEFGHIJ\x1a"
         "CDEFGHIJKL\nE",
         {skip(), skip(), line("\x1a"
                               "CDEFGHIJKL")}},
        {"Ctrl-Z right after a CR", "A\r\x1a\nB",
         {skip(), skip(), atEnd(true), line("\x1a"), skip(), line("B")}},
        // atLineEnd skips spaces and tabs only.
        {"spaces and tabs before the line end", " \t \r\nX",
         {atEnd(true), line(""), skip(), atEnd(false), line("X")}},
        {"other control bytes are no line end", "\f5\r\0"
                                                "6"s,
         {atEnd(false), line("\f5"), skip(), atEnd(false), line("\0"
                                                                "6"s)}},
        {"spaces longer than the buffer", repeat(' ', 300) + "\n" + repeat('\t', 300) + "7",
         {atEnd(true), skip(), atEnd(false), line("7")}},
        {"spaces up to the end of the file", "   ", {atEnd(true), atEnd(true), line("")}},
        // A reader that is not open, and the sticky status.
        {"a reader that was never opened", "A",
         {line("", 103), skip(103), atEnd(true, 103), closeReader(103)}, SIZE_MAX, false, false},
        {"a pending status makes every operation a no-op, open included", "A",
         {kept(line("", 103)), kept(skip(103)), kept(atEnd(true, 103)), kept(openReader(103)),
          closeReader(103), line("", 103)},
         SIZE_MAX, false, false},
        {"a pending 106 keeps the reader open and in place", "x\r\nAB",
         {kept(integer(0, 106)), kept(line("", 106)), kept(skip(106)), closeReader(106), line(""),
          skip(), line("AB")}},
        {"failed open leaves the reader closed; close sets 103 once the status is taken", "A",
         {kept(openReader(SystemFault)), closeReader(SystemFault), closeReader(103),
          line("", 103)},
         SIZE_MAX, true, false},
        {"re-open after close starts from the beginning", "AB\r\nC",
         {line("AB"), closeReader(), line("", 103), closeReader(103), openReader(), line("AB"),
          skip(), line("C")}},
        {"open on an open reader starts again", "AB\r\nC",
         {lineOf(1, "A"), openReader(), line("AB")}},
        // Read failures: the bytes before the failure arrive, the status stays with the caller.
        {"failure in the middle of a line, then every operation waits", "ABCDEF\r\nG",
         {kept(line("ABCD", SystemFault)), kept(skip(SystemFault)),
          kept(atEnd(true, SystemFault)), kept(integer(0, SystemFault)), closeReader(SystemFault),
          closeReader(), line("", 103)},
         4},
        {"failure at the end of a last line", "AB", {line("AB", SystemFault)}, 2},
        {"a line cut at its limit reads nothing more", x255 + "\r\n",
         {line(x255), skip(SystemFault)}, 255},
        {"failure between CR and LF", "AB\r\nC", {line("AB"), skip(SystemFault)}, 3},
        {"failure while skipLine looks for the line end", "ABCDEF\nG", {skip(SystemFault)}, 3},
        {"failure while atLineEnd skips spaces", "   x", {atEnd(true, SystemFault)}, 2},
        linesOfEveryLength(),
        indentedLines(),
    };
    runCases(cases);
}

// Every byte of a file that spans several buffers, each peeked twice and taken.
Case everyBytePeekedAndTaken() {
    Case c{"every byte of 600 peeked and taken", "", {}};
    for (int i = 0; i < 600; ++i) {
        const auto byte = static_cast<unsigned char>(i * 37 % 256);
        c.bytes += static_cast<char>(byte);
        c.steps.push_back(peek(byte));
        c.steps.push_back(peek(byte));
        c.steps.push_back(take());
    }
    c.steps.push_back(peek(NoByte));
    c.steps.push_back(line(""));
    return c;
}

// peekByte leaves the read position where it is and takeByte moves it one byte on, for the byte
// operations and the line operations alike; NoByte at the end of the file leaves IoStatus 0, at
// a failed read it leaves the failure's code, and on a reader that is not open StatusNotOpen.
TEST(TextReader, PeekAndTakeBytes) {
    const std::vector<Case> cases = {
        {"a byte peeked, then the line", "AB\nC",
         {peek('A'), line("AB"), peek('\n'), take(), peek('C'), take(), peek(NoByte),
          atEnd(true)}},
        {"a line, then its line end peeked", "AB\r\nC",
         {line("AB"), peek('\r'), skip(), peek('C'), line("C")}},
        {"a byte taken, then an integer", "-12 3",
         {peek('-'), take(), integer(12), peek(' '), integer(3), peek(NoByte)}},
        {"Ctrl-Z and NUL bytes are bytes", "\x1a\0"s,
         {peek(26), take(), peek(0), take(), peek(NoByte)}},
        {"an empty file", "", {peek(NoByte), peek(NoByte), line("")}},
        {"a failed read", "ab", {peek('a'), take(), peek(NoByte, SystemFault)}, 1},
        {"a failed first read", "ab", {peek(NoByte, SystemFault)}, 0},
        {"not open", "ab", {peek(NoByte, StatusNotOpen)}, SIZE_MAX, false, false},
        everyBytePeekedAndTaken(),
    };
    runCases(cases);
}

// Once the end of the file is met, peekByte reads no more; with a failure pending it reads
// nothing once the buffer is exhausted.
TEST(TextReader, PeekByteReadsNothingAfterTheEndOrAFailure) {
    for (const std::int32_t chunk : ChunkSizes) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        memory_platform::reset();
        IoStatus = 0;
        memory_platform::addFile("f", "abc", chunk);
        TextReader reader;
        assign(reader, "f");
        openForReading(reader);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(peekByte(reader), 'a' + i);
            takeByte(reader);
        }
        EXPECT_EQ(peekByte(reader), NoByte);
        EXPECT_EQ(peekByte(reader), NoByte);
        EXPECT_EQ(memory_platform::readCount("f"), readsThrough(3, chunk));
        EXPECT_EQ(takeIoStatus(), 0);

        openForReading(reader);
        ASSERT_EQ(takeIoStatus(), 0);
        const int reads = memory_platform::readCount("f");
        IoStatus = SystemFault;
        EXPECT_EQ(peekByte(reader), NoByte);
        EXPECT_EQ(memory_platform::readCount("f"), reads);
        EXPECT_EQ(takeIoStatus(), SystemFault);
        close(reader);
    }
}

// assign resets the reader whatever its state, without closing, and whatever IoStatus holds;
// opening an open reader closes it first.
TEST(TextReader, AssignAndReopen) {
    memory_platform::reset();
    IoStatus = 0;
    memory_platform::addFile("f", "AB\r\n");
    memory_platform::addFile("g", "CD\r\n");
    TextReader reader;
    assign(reader, "f");
    openForReading(reader);
    EXPECT_EQ(readLineRest(reader, 1).length, 1);
    openForReading(reader);
    EXPECT_EQ(memory_platform::openCount("f"), 2);
    EXPECT_EQ(memory_platform::closeCount("f"), 1);

    IoStatus = 103;
    assign(reader, "g");
    EXPECT_EQ(takeIoStatus(), 103);
    EXPECT_EQ(memory_platform::closeCount("f"), 1);
    openForReading(reader);
    const BoundedString text = readLineRest(reader, 255);
    EXPECT_EQ(std::string(text.bytes, text.length), "CD");
    close(reader);
    EXPECT_EQ(takeIoStatus(), 0);
    EXPECT_EQ(memory_platform::closeCount("g"), 1);
}

}  // namespace
