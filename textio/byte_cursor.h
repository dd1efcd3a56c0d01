#pragma once
// A cursor over the bytes of an open reader, for the parsers that judge a jury file byte by byte
// (the strict check and the as-read scan): the byte at the read position (peekByte) and a step
// past it (takeByte), line ends taken as the reader takes them (takeLineEnd), the place of the
// read position, counted in 64 bits, and one sticky end for a failed read. What a parser quotes of
// the file is a ByteQuote: up to 100 bytes shown, and one more that says the stretch goes on.
//
// The cursor reads only through the reader's buffer (peekByte and takeByte of text_reader.h), so
// it makes the reader's system reads and no other: a parser on a cursor reads each byte of the
// file once, in order, and stops where it stops.

#include <cstdint>

#include "textio/text_reader.h"

// What peekByte gives besides a byte: the file has ended, or a read has failed (for good: the
// cursor reads nothing more).
constexpr int EndOfFile = NoByte;
constexpr int ReadFault = -2;

// A place in the file: 1-based byte offset, line and column (counted in bytes); offset 0 for no
// place. Lines end at LF, at CR LF and at a CR alone, as for the reader.
struct FilePlace {
    std::int64_t offset;
    std::int64_t line;
    std::int64_t column;
};

enum class LineEndKind : std::uint8_t {
    None,    // no line end: a read failed right after a CR
    Lf = 1,
    CrLf = 2,
    LoneCr = 3,
};

struct ByteCursor {
    TextReader* reader;
    FilePlace place;       // of the byte at the read position
    bool failed;           // a read failed, or the cursor started on a reader it cannot read
    std::uint16_t status;  // the status of that failure, taken from IoStatus
};

// A cursor at the read position of `reader`, which is taken as offset 1, line 1, column 1. A
// status pending in IoStatus (taken), or a reader that is not open (StatusNotOpen), fails it at
// once.
ByteCursor startCursor(TextReader& reader);

// peekByte's path when the reader's buffer is exhausted: EndOfFile, or ReadFault with the read's
// status taken into the cursor.
int peekAfterBuffer(ByteCursor& cursor);

// The byte at the read position, without moving past it; EndOfFile at the end of the file;
// ReadFault once a read has failed, the failure's status in `cursor.status` and IoStatus 0, its
// place `cursor.place`.
inline int peekByte(ByteCursor& cursor) {
    if (cursor.failed) return ReadFault;
    const TextReader& reader = *cursor.reader;
    return reader.bufPos < reader.bufEnd ? reader.buffer[reader.bufPos] : peekAfterBuffer(cursor);
}

// Moves past the byte peekByte has just given (never after EndOfFile or ReadFault), within its
// line: a line end is taken by takeLineEnd.
inline void takeByte(ByteCursor& cursor) {
    takeByte(*cursor.reader);
    ++cursor.place.offset;
    ++cursor.place.column;
}

// The bytes of the reader's buffer from the read position on, without a read: their count, with
// `bytes` at the first; 0 once the cursor has failed. For a parser's fast path, which moves past
// those it has judged with takeBytes.
inline std::int32_t bufferedBytes(const ByteCursor& cursor, const unsigned char*& bytes) {
    if (cursor.failed) return 0;
    const TextReader& reader = *cursor.reader;
    bytes = reader.buffer + reader.bufPos;
    return reader.bufEnd - reader.bufPos;
}

// Moves past `count` of the bytes bufferedBytes has shown, within their line: no CR or LF among
// them.
inline void takeBytes(ByteCursor& cursor, std::int32_t count) {
    cursor.reader->bufPos += count;
    cursor.place.offset += count;
    cursor.place.column += count;
}

// At the CR or LF `first` that peekByte has just given: takes it, and the LF right after a CR, and
// starts the next line. LineEndKind::None when the read after a CR fails: the CR is taken, and the
// line goes on.
LineEndKind takeLineEnd(ByteCursor& cursor, int first);

// File bytes a message quotes: up to 100 shown, a 101st telling that the stretch goes on.
constexpr std::int32_t ByteQuoteCapacity = 101;

struct ByteQuote {
    std::int32_t length;
    unsigned char bytes[ByteQuoteCapacity];
};

// Appends the byte `b` (no EndOfFile, no ReadFault) when the quote has room.
inline void quoteByte(ByteQuote& quote, int b) {
    if (quote.length < ByteQuoteCapacity) {
        quote.bytes[quote.length++] = static_cast<unsigned char>(b);
    }
}

// Makes the quote the first `count` bytes of `bytes` that fit.
void quoteBytes(ByteQuote& quote, const unsigned char* bytes, std::int32_t count);
