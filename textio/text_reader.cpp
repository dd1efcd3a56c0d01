/*
 * Reads a text file one buffer at a time and finds line ends across buffer boundaries. An open
 * leaves the buffer empty; the first read fills it through refill, and the line operations scan
 * from bufPos to bufEnd, refilling when the two meet. IoStatus is shared by all readers, so a
 * failure in one also stops the others until it is taken. A ReadCopy collects bytes as refill
 * delivers them; close completes it for openCopy or openKeptFile.
 */
#include "textio/text_reader.h"

#include "textio/byte_scan.h"

// The process-wide status word of the reader operations, the one piece of global state.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::uint16_t IoStatus = 0;

namespace {

// The common entry check of the reads and line operations: false when they must return at once.
bool readyToRead(const TextReader& reader) {
    if (IoStatus != 0) return false;
    if (reader.mode != ReaderMode::Reading) {
        IoStatus = StatusNotOpen;
        return false;
    }
    return true;
}

// True when a byte is at the read position, refilling an exhausted buffer first.
bool hasByte(TextReader& reader) {
    return reader.bufPos < reader.bufEnd || refill(reader);
}

// The common start of openForReading and openStandardInput: closes an open reader, and resets the
// reader to reading from the start of a file. False when IoStatus stops the open.
bool startReading(TextReader& reader) {
    if (IoStatus != 0) return false;
    // A zero-initialized reader has no buffer yet and gets its own; one given by useBuffer stays
    // across opens.
    if (reader.buffer == nullptr) useBuffer(reader, reader.ownBuffer, ReaderBufferSize);
    // Closing comes before the resets because close still needs the old buffer state and handle.
    if (reader.mode == ReaderMode::Reading) close(reader);
    reader.mode = ReaderMode::Reading;
    reader.bufPos = 0;
    reader.bufEnd = 0;
    reader.ended = false;
    reader.endStatus = 0;
    reader.bufferStart = 0;
    reader.tokenStart = 0;
    return true;
}

// The end of both opens: a failure goes to IoStatus and leaves the reader closed.
void finishOpen(TextReader& reader, std::uint16_t code) {
    if (code != 0) {
        IoStatus = code;
        reader.handle = platform::NoFile;
        reader.mode = ReaderMode::Closed;
    }
}

// Keeps the `count` bytes just read in the reader's copy, as far as it has room.
void keep(ReadCopy& copy, const unsigned char* bytes, std::int32_t count) {
    if (copy.overflowed) return;
    // A piece is kept whole or not at all: with capacity 300 and 256 bytes kept, a piece of 50
    // exceeds the 44 left, so length stays 256 and later pieces are ignored.
    if (count > copy.capacity - copy.length) {
        copy.overflowed = true;
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) copy.bytes[copy.length + i] = bytes[i];
    copy.length += count;
}

}  // namespace

bool refill(TextReader& reader) {
    // Counts the old buffer before bufEnd is cleared. For 300 bytes read as 256 and 44,
    // bufferStart goes 0, 256, 300 over three refills, the last delivering nothing.
    reader.bufferStart += reader.bufEnd;
    reader.bufPos = 0;
    reader.bufEnd = 0;
    if (reader.ended) {
        // Only openCopy sets a nonzero endStatus, so a recorded failure reappears right after the
        // last kept byte.
        if (reader.endStatus != 0 && IoStatus == 0) IoStatus = reader.endStatus;
        return false;
    }
    std::int32_t count = 0;
    const std::uint16_t code =
        platform::readFile(reader.handle, reader.buffer, reader.bufferSize, count);
    if (code != 0) {
        if (IoStatus == 0) IoStatus = code;
        // The copy holds the failure itself, because IoStatus may be cleared before the second
        // reading.
        if (reader.copy != nullptr && reader.copy->failure == 0) reader.copy->failure = code;
        return false;
    }
    if (count == 0) {
        reader.ended = true;
        return false;
    }
    if (reader.copy != nullptr) keep(*reader.copy, reader.buffer, count);
    reader.bufEnd = count;
    return true;
}

void startCopy(ReadCopy& copy, unsigned char* storage, std::int64_t capacity) {
    copy = ReadCopy{storage, capacity, 0, false, 0, platform::NoFile};
}

int peekAfterRefill(TextReader& reader) {
    if (!readyToRead(reader) || !refill(reader)) return NoByte;
    // An unsigned byte gives 0 to 255, so none can be mistaken for NoByte.
    return reader.buffer[reader.bufPos];
}

void useBuffer(TextReader& reader, unsigned char* storage, std::int32_t size) {
    reader.buffer = storage;
    reader.bufferSize = size;
    reader.bufPos = 0;
    reader.bufEnd = 0;
}

void assign(TextReader& reader, const char* name) {
    useBuffer(reader, reader.ownBuffer, ReaderBufferSize);
    reader.handle = platform::NoFile;
    reader.mode = ReaderMode::Closed;
    reader.bufPos = 0;
    reader.bufEnd = 0;
    reader.name = boundedString(name);
    reader.ended = false;
    reader.bufferStart = 0;
    reader.tokenStart = 0;
    reader.badToken.length = 0;
    reader.copy = nullptr;
    reader.endStatus = 0;
}

void openForReading(TextReader& reader) {
    if (!startReading(reader)) return;
    char path[BoundedStringCapacity + 1];
    for (std::int32_t i = 0; i < reader.name.length; ++i) path[i] = reader.name.bytes[i];
    path[reader.name.length] = '\0';
    finishOpen(reader, platform::openFile(path, reader.handle));
}

void openPath(TextReader& reader, const char* path) {
    if (!startReading(reader)) return;
    reader.name = emptyBoundedString();
    reader.badToken.length = 0;
    finishOpen(reader, platform::openFile(path, reader.handle));
}

void openRegularPath(TextReader& reader, const char* path) {
    if (!startReading(reader)) return;
    reader.name = emptyBoundedString();
    reader.badToken.length = 0;
    finishOpen(reader, platform::openRegularFile(path, reader.handle));
}

void openStandardInput(TextReader& reader) {
    if (!startReading(reader)) return;
    reader.name = emptyBoundedString();
    finishOpen(reader, platform::attachStandardInput(reader.handle));
}

BoundedString readLineRest(TextReader& reader, std::int32_t maxLength) {
    BoundedString line = emptyBoundedString();
    if (!readyToRead(reader)) return line;
    if (maxLength > BoundedStringCapacity) maxLength = BoundedStringCapacity;
    if (maxLength < 0) maxLength = 0;
    for (;;) {
        if (!hasByte(reader)) return line;
        // The line's remaining room, counted from bufPos. With maxLength 10 and 4 bytes left in
        // the buffer, the first pass takes at most 4 and the next at most 6.
        std::int32_t limit = reader.bufPos + (maxLength - line.length);
        if (limit > reader.bufEnd) limit = reader.bufEnd;
        const std::int32_t stop = byte_scan::findLineEnd(reader.buffer, reader.bufPos, limit);
        appendToBounded(line, reinterpret_cast<const char*>(reader.buffer + reader.bufPos),
               stop - reader.bufPos);
        reader.bufPos = stop;
        // A stop before limit is a line end. Otherwise the buffer ran out with room left in the
        // line, and the loop goes on after a refill.
        if (line.length >= maxLength || stop < limit) return line;
    }
}

void skipLine(TextReader& reader) {
    if (!readyToRead(reader)) return;
    for (;;) {
        if (!hasByte(reader)) return;
        const std::int32_t stop =
            byte_scan::findLineEndOrCtrlZ(reader.buffer, reader.bufPos, reader.bufEnd);
        reader.bufPos = stop;
        if (stop == reader.bufEnd) continue;
        const unsigned char byte = reader.buffer[stop];
        if (byte == byte_scan::CtrlZ) return;
        ++reader.bufPos;
        if (byte == byte_scan::Lf) return;
        // A CR: one LF directly after it belongs to the same line end.
        if (!hasByte(reader)) return;
        // The CR may have been the buffer's last byte; the refill just before lets an LF that
        // starts the next buffer still count here.
        if (reader.buffer[reader.bufPos] == byte_scan::Lf) ++reader.bufPos;
        return;
    }
}

bool atLineEnd(TextReader& reader) {
    if (!readyToRead(reader)) return true;
    for (;;) {
        if (!hasByte(reader)) return true;
        reader.bufPos = byte_scan::skipSpacesAndTabs(reader.buffer, reader.bufPos, reader.bufEnd);
        // Only blanks were left in this buffer, so the answer lies in the next one.
        if (reader.bufPos == reader.bufEnd) continue;
        const unsigned char byte = reader.buffer[reader.bufPos];
        return byte == byte_scan::Cr || byte == byte_scan::Lf || byte == byte_scan::CtrlZ;
    }
}

void close(TextReader& reader) {
    if (IoStatus != 0) return;
    if (reader.mode != ReaderMode::Reading) {
        IoStatus = StatusNotOpen;
        return;
    }
    if (ReadCopy* const copy = reader.copy; copy != nullptr) {
        // The rest of the file into the copy; a failed read ends it there, for the copy only.
        reader.bufPos = reader.bufEnd;
        // Each refill hands its bytes to keep, and marking them as read meets refill's condition
        // of an exhausted buffer. The loop ends at the end of the file, an overflow or a failed
        // read.
        while (!copy->overflowed && copy->failure == 0 && refill(reader)) {
            reader.bufPos = reader.bufEnd;
        }
        // IoStatus was 0 on entry, so this drops only a failure of the reads above, which
        // copy->failure still holds.
        IoStatus = 0;
        reader.copy = nullptr;
        if (copy->overflowed && copy->failure == 0) {
            // The open file passes to the copy; with NoFile in the reader, the closeFile below is
            // skipped.
            copy->kept = reader.handle;
            reader.handle = platform::NoFile;
        }
    }
    if (reader.handle != platform::NoFile) platform::closeFile(reader.handle);
    reader.mode = ReaderMode::Closed;
    reader.bufPos = 0;
    reader.bufEnd = 0;
}

void openCopy(TextReader& reader, const ReadCopy& copy) {
    // Runs before the copy's fields are read: if this reader was still filling the same copy, the
    // close inside completes it first.
    if (!startReading(reader)) return;
    reader.name = emptyBoundedString();
    reader.badToken.length = 0;
    reader.handle = platform::NoFile;
    reader.copy = nullptr;
    reader.buffer = copy.bytes;
    reader.bufferSize = static_cast<std::int32_t>(copy.length);
    reader.bufEnd = static_cast<std::int32_t>(copy.length);
    // Every byte is already in the buffer, so a refill ends the reading without touching a file.
    reader.ended = true;
    reader.endStatus = copy.failure;
}

void openKeptFile(TextReader& reader, ReadCopy& copy) {
    if (!startReading(reader)) return;
    reader.name = emptyBoundedString();
    reader.badToken.length = 0;
    reader.copy = nullptr;
    reader.handle = copy.kept;
    // The reader now owns the handle; clearing kept leaves it a single owner.
    copy.kept = platform::NoFile;
    const std::uint16_t code = platform::rewindFile(reader.handle);
    if (code != 0) platform::closeFile(reader.handle);
    finishOpen(reader, code);
}
