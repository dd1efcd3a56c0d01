#pragma once
// Sequential reading of one text file through a buffer (the reader's own 256 bytes, or a larger
// one its owner gives it), with line operations and a sticky status word instead of exceptions.
// What the reading decides never depends on the buffer's size, only how many system reads it
// makes.
//
// Line ends: CR, LF, and CR LF as one. Byte 26 (Ctrl-Z) at the read position ends the file for
// skipLine, atLineEnd and readInteger, and is never consumed by them.
//
// While IoStatus is nonzero every operation but assign, takeIoStatus and the byte operations
// (which require it to be 0) returns at once without touching the file: reads deliver 0 or an
// empty string, and atLineEnd delivers true. Reads and line operations on a reader that is not
// open set StatusNotOpen.

#include <cstdint>

#include "platform/platform.h"
#include "textio/basic_types.h"
#include "textio/byte_scan.h"

constexpr std::int32_t ReaderBufferSize = 256;

// A read, line operation or close on a reader that is not open.
constexpr std::uint16_t StatusNotOpen = 103;
// An integer token that does not parse.
constexpr std::uint16_t StatusBadNumber = 106;

enum class ReaderMode : std::uint8_t { Closed, Reading };

// The bytes a reader delivers from one file, kept in the owner's storage for a second reading of
// exactly those bytes (the as-read scan of checker-explain and rk-validate). A reader with a copy
// keeps every byte it reads; closing it first reads the file on to its end into the copy, then
// lets the copy go.
struct ReadCopy {
    unsigned char* bytes;
    std::int64_t capacity;
    std::int64_t length;        // bytes kept, from the file's first byte on
    bool overflowed;            // the file holds more than `capacity` bytes: the copy is not whole
    std::uint16_t failure;      // the status of a read that failed after `length` bytes, or 0
    platform::FileHandle kept;  // overflowed: the file, left open at the close for a reading
                                // from its start (openKeptFile); else NoFile
};

// Makes `copy` an empty copy in `storage` of `capacity` bytes.
void startCopy(ReadCopy& copy, unsigned char* storage, std::int64_t capacity);

struct TextReader {
    platform::FileHandle handle;
    ReaderMode mode;
    std::int32_t bufPos;       // index of the next unread byte in buffer
    std::int32_t bufEnd;       // count of valid bytes in buffer
    unsigned char* buffer;     // the buffer in use: ownBuffer, unless useBuffer gave another
    std::int32_t bufferSize;   // its size in bytes
    unsigned char ownBuffer[ReaderBufferSize];
    BoundedString name;  // the name openForReading opens; empty after openPath, openStandardInput
    bool ended;  // a refill has delivered no bytes: later ones make no system call until reopened
    // Where things lie in the file, for the facts behind a decision; never read by the reading
    // itself.
    std::int64_t bufferStart;  // bytes delivered before those in buffer
    std::int64_t tokenStart;   // 0-based offset of the last token read (readInteger): of its first
                               // byte, or where a missing number was met
    BoundedString badToken;    // the last token that did not parse, set with StatusBadNumber
    ReadCopy* copy;            // where the bytes read are kept, or null (see ReadCopy)
    std::uint16_t endStatus;   // once ended, the status a refill gives (openCopy's failure)
};

// The first failure of any reader operation, 0 when none; cleared only by takeIoStatus.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): one status word by design.
extern std::uint16_t IoStatus;

// Makes the reader read through the `size` bytes of `storage` (at least 1) in place of its own
// buffer, from its next open on, until it is assigned again; the storage must outlive the
// reading.
void useBuffer(TextReader& reader, unsigned char* storage, std::int32_t size);

// Binds the reader to `name` (at most 255 bytes are kept) and resets it to closed with its own
// buffer, without closing anything. Works whatever IoStatus holds.
void assign(TextReader& reader, const char* name);

// Opens the assigned file for reading, closing it first if it is open. An existing file only,
// not shared with other processes. On failure IoStatus gets the system's code and the reader
// stays closed.
void openForReading(TextReader& reader);

// Opens the file at `path` (NUL-terminated) as assign and openForReading open a name, but hands
// `path` itself to the platform, of any length: the caller keeps it alive during the call and
// holds it to the platform's limit (platform::longestPath). The reader's name is left empty. An
// open reader is closed first; on failure IoStatus gets the system's code and the reader stays
// closed.
void openPath(TextReader& reader, const char* path);

// As openPath, for a regular file only (platform::openRegularFile): anything else is refused
// unread with its kind's code in IoStatus, and the open never waits.
void openRegularPath(TextReader& reader, const char* path);

// Attaches the reader to the process's standard input, with no name, as openForReading opens a
// file: an open reader is closed first, and on failure IoStatus gets the system's code and the
// reader stays closed. Closing the reader later leaves standard input open.
void openStandardInput(TextReader& reader);

// The bytes from the read position up to, not including, the next CR or LF, at most `maxLength`
// of them (Ctrl-Z is copied like any byte). The line end is left unread, and so is the rest of a
// longer line.
BoundedString readLineRest(TextReader& reader, std::int32_t maxLength);

// Moves the read position past the next line end (LF, or CR with one LF directly after it), or
// up to a Ctrl-Z, or to the end of the file.
void skipLine(TextReader& reader);

// Skips spaces and tabs; true when the next byte is CR, LF or Ctrl-Z, or the file has ended.
bool atLineEnd(TextReader& reader);

// True when no number is left to read: the read position is at a Ctrl-Z, or the buffer is
// exhausted and the file has ended. Reads nothing; false when only a refill could tell.
inline bool numbersEnded(const TextReader& reader) {
    return reader.bufPos < reader.bufEnd ? reader.buffer[reader.bufPos] == byte_scan::CtrlZ
                                         : reader.ended;
}

// What peekByte gives when no byte is left to read: the file has ended, or a read has failed.
constexpr int NoByte = -1;

// peekByte's path once the buffer is exhausted: one refill, then the first byte or NoByte.
int peekAfterRefill(TextReader& reader);

// The byte at the read position, without moving past it; an exhausted buffer is refilled first.
// The reader must be open and IoStatus 0; else it gives NoByte without reading once the buffer
// is exhausted. Gives NoByte at the end of the file, and when a read fails, which sets IoStatus.
inline int peekByte(TextReader& reader) {
    return reader.bufPos < reader.bufEnd ? reader.buffer[reader.bufPos] : peekAfterRefill(reader);
}

// Moves the read position past the byte that peekByte has just given; never after NoByte.
inline void takeByte(TextReader& reader) { ++reader.bufPos; }

// Closes the file (standard handles and character devices stay open). Never sets a status on an
// open reader; sets StatusNotOpen on one that is not open. With a copy (ReadCopy), the file is
// first read on to its end into it; a copy that overflows keeps the file open instead of closing
// it. The copy is let go either way.
void close(TextReader& reader);

// Attaches the reader to the bytes of `copy`, read as a file that holds them: from the first, in
// one buffer, no system call made, ending where the copy ends, with the copy's failure there (in
// IoStatus, as a failed read) when it has one. `copy` must not have overflowed.
void openCopy(TextReader& reader, const ReadCopy& copy);

// Attaches the reader to the file an overflowed copy kept open, read again from its first byte
// (platform::rewindFile); the copy no longer keeps it. On failure IoStatus gets the system's code
// and the file is closed.
void openKeptFile(TextReader& reader, ReadCopy& copy);

// Returns IoStatus and resets it to 0.
inline std::uint16_t takeIoStatus() {
    const std::uint16_t status = IoStatus;
    IoStatus = 0;
    return status;
}

// Fills the buffer with one system read; bufferStart moves past the bytes of the old buffer,
// bufPos := 0, bufEnd := the bytes read. A failed read counts as 0 bytes and sets IoStatus, except
// a broken pipe, which is the end of the file. Once a read has delivered no bytes without failing,
// the file stays ended: later refills deliver none and make no system call until the reader is
// opened again.
// Returns true when bytes arrived. For the reader's own operations: call only when the buffer is
// exhausted, the reader is open and IoStatus is 0.
bool refill(TextReader& reader);
