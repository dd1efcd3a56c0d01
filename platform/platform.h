#pragma once
// The few operating-system operations the checker uses. Exactly one implementation is linked:
// POSIX, Win32, or the in-memory one that tests use.

#include <cstdint>

namespace platform {

// An open file; NoFile means that no file is attached.
using FileHandle = std::intptr_t;
constexpr FileHandle NoFile = -1;

// The longest path of any layer, in bytes without its NUL (the POSIX layer's): the room a buffer
// sized before the layer is known must keep for a path.
constexpr std::int32_t LongestPathOfAnyLayer = 4095;

// The longest path, in bytes without its NUL, that this layer opens: POSIX 4095 (Linux's
// PATH_MAX, 4096 with the NUL); Win32 259 (MAX_PATH, 260 with the NUL, the limit of the ANSI calls
// the layer makes, held in bytes: a path of two-byte characters gets no more); in memory 4095, as
// POSIX. A longer path never reaches openFile: the run refuses it first.
std::int32_t longestPath();

// Opens the existing file `name` (NUL-terminated, relative to the current directory) for reading
// only, without sharing it where the system has share modes; a directory does not open.
// Returns 0 and sets `handle`, or returns a nonzero code derived from the system's error and sets
// `handle` to NoFile.
std::uint16_t openFile(const char* name, FileHandle& handle);

// The codes openRegularFile returns for an existing file that is not a regular file, one per kind,
// above every code the systems give (POSIX errno values, Win32 error codes).
constexpr std::uint16_t NotRegularFifo = 0xF001;             // a FIFO, a pipe
constexpr std::uint16_t NotRegularCharacterDevice = 0xF002;  // "/dev/zero", a terminal, "NUL"
constexpr std::uint16_t NotRegularBlockDevice = 0xF003;
constexpr std::uint16_t NotRegularSocket = 0xF004;
constexpr std::uint16_t NotRegularOther = 0xF005;            // any other kind the system names

// Opens the existing file `name` for reading as openFile does, but never waits in the open (a
// FIFO without a writer) and keeps it only when it is a regular file (POSIX S_ISREG; Win32 a file
// on a disk): anything else is closed again, unread, and refused with the code of its kind above,
// or, for a directory, with the code openFile gives one. Returns 0 and sets `handle`, or a nonzero
// code and sets `handle` to NoFile. The jury tools' open of the jury files named to them.
std::uint16_t openRegularFile(const char* name, FileHandle& handle);

// The kind a code of openRegularFile names ("a FIFO", "a character device", ...), or nullptr for
// any other code.
inline const char* notRegularKind(std::uint16_t code) {
    switch (code) {
    case NotRegularFifo: return "a FIFO";
    case NotRegularCharacterDevice: return "a character device";
    case NotRegularBlockDevice: return "a block device";
    case NotRegularSocket: return "a socket";
    case NotRegularOther: return "a file of another kind";
    default: return nullptr;
    }
}

// True when `code`, returned by openFile, says that the system refused the name as too long
// (POSIX ENAMETOOLONG: the path, or one of its names above 255 bytes; Win32
// ERROR_FILENAME_EXCED_RANGE: the full path, a relative name joined to the current directory).
bool isNameTooLong(std::uint16_t code);

// True when `code`, returned by openFile or openRegularFile, says that the name is a folder
// (POSIX EISDIR). Win32 refuses a folder as it refuses a device, with one code: false there.
bool isFolder(std::uint16_t code);

// Attaches `handle` to the process's standard input, to be read like a file; closing it leaves
// it open. Returns 0, or a nonzero code and sets `handle` to NoFile when the process was started
// without one.
std::uint16_t attachStandardInput(FileHandle& handle);

// Reads up to `capacity` bytes into `buffer` with one system read, waiting while a non-blocking
// input has no data yet. Returns 0 and sets `count` (0 at the end of the file; a broken pipe
// counts as the end of the file), or returns a nonzero code and sets `count` to 0.
std::uint16_t readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity,
                       std::int32_t& count);

// Moves the read position of the open file `handle` back to its first byte, for a second reading
// of the same open file (never by its name again). Returns 0, or a nonzero code: for anything but
// a regular file (POSIX ESPIPE; Win32, not a file on a disk, ERROR_SEEK_ON_DEVICE), or the
// system's error.
std::uint16_t rewindFile(FileHandle handle);

// Closes `handle`, unless it is one of the standard handles the process was started with or a
// character device. The outcome is not reported.
void closeFile(FileHandle handle);

// Writes `count` bytes to standard output, waiting while a non-blocking output is full. Returns 0,
// or a nonzero code derived from the system's error of the write that failed (a closed or missing
// output, a full disk, a reader that has gone, a file size limit), which may leave the bytes
// written in part; a failure never ends the process, and a caller that need not know ignores it.
std::uint16_t writeStandardOutput(const char* bytes, std::int32_t count);

// Writes `count` bytes to standard error, as writeStandardOutput does to standard output.
std::uint16_t writeStandardError(const char* bytes, std::int32_t count);

// Creates the file `name` (NUL-terminated), or empties an existing one, writes `count` bytes to
// it and closes it. A symbolic link is followed, and a FIFO or a device written, but the open
// never waits: a FIFO without a reader is a failure (POSIX ENXIO), as Windows never waits for a
// pipe. Returns 0, or a nonzero code derived from the system's error of the step that failed,
// which may leave the file incomplete; never ends the process.
std::uint16_t writeWholeFile(const char* name, const char* bytes, std::int32_t count);

// As writeWholeFile, for a regular file only: `name` is created, or emptied when it is a regular
// file already, and written. A symbolic link standing at `name` is never followed (whether its
// target exists or not), and a name that is anything else but a regular file (a FIFO, a device,
// a directory) is neither waited for nor written, and nor is a regular file that has another name
// (a hard link, which may stand outside the caller's directory: POSIX EMLINK, Win32
// ERROR_TOO_MANY_LINKS): each is a failure with a nonzero code, and what stands there is left as
// it was.
std::uint16_t writeRegularFile(const char* name, const char* bytes, std::int32_t count);

// Ends the process with exit code `code`.
[[noreturn]] void exitProcess(int code);

// The system's text for the error `code` when it is printable ASCII (POSIX: strerror's, in the C
// locale the checker never leaves); nullptr where there is none (Win32, whose texts are in the
// ANSI code page, and the in-memory layer).
const char* systemErrorText(std::uint16_t code);

}  // namespace platform
