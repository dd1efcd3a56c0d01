/*
 * Starts a cursor, peeks past the buffer's end and takes line ends; a failure is latched in the
 * cursor, so later peeks return ReadFault without another read.
 */
#include "textio/byte_cursor.h"

#include "textio/byte_scan.h"

ByteCursor startCursor(TextReader& reader) {
    ByteCursor cursor{&reader, FilePlace{1, 1, 1}, false, 0};
    if (IoStatus != 0 || reader.mode != ReaderMode::Reading) {
        cursor.failed = true;
        cursor.status = IoStatus != 0 ? takeIoStatus() : StatusNotOpen;
    }
    return cursor;
}

int peekAfterBuffer(ByteCursor& cursor) {
    const int b = peekAfterRefill(*cursor.reader);
    if (b != NoByte) return b;
    // NoByte covers both the end and a failed read; only IoStatus tells them apart.
    if (IoStatus == 0) return EndOfFile;
    cursor.failed = true;
    cursor.status = takeIoStatus();
    return ReadFault;
}

LineEndKind takeLineEnd(ByteCursor& cursor, int first) {
    takeByte(cursor);
    LineEndKind kind = LineEndKind::Lf;
    if (first == byte_scan::Cr) {
        // The CR is already taken, so an LF in the next buffer is still found.
        const int next = peekByte(cursor);
        if (next == ReadFault) return LineEndKind::None;
        kind = LineEndKind::LoneCr;
        if (next == byte_scan::Lf) {
            takeByte(cursor);
            kind = LineEndKind::CrLf;
        }
    }
    ++cursor.place.line;
    // Undoes takeByte's column steps: CR LF at column 5 reaches 7 here.
    cursor.place.column = 1;
    return kind;
}

void quoteBytes(ByteQuote& quote, const unsigned char* bytes, std::int32_t count) {
    quote.length = 0;
    for (std::int32_t i = 0; i < count && quote.length < ByteQuoteCapacity; ++i) {
        quote.bytes[quote.length++] = bytes[i];
    }
}
