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

// True when `code`, returned by openFile, says that the system refused the name as too long
// (POSIX ENAMETOOLONG: the path, or one of its names above 255 bytes; Win32
// ERROR_FILENAME_EXCED_RANGE: the full path, a relative name joined to the current directory).
bool isNameTooLong(std::uint16_t code);

// Attaches `handle` to the process's standard input, to be read like a file; closing it leaves
// it open. Returns 0, or a nonzero code and sets `handle` to NoFile when the process was started
// without one.
std::uint16_t attachStandardInput(FileHandle& handle);

// Reads up to `capacity` bytes into `buffer` with one system read, waiting while a non-blocking
// input has no data yet. Returns 0 and sets `count` (0 at the end of the file; a broken pipe
// counts as the end of the file), or returns a nonzero code and sets `count` to 0.
std::uint16_t readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity,
                       std::int32_t& count);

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
// it and closes it. Returns 0, or a nonzero code derived from the system's error of the step that
// failed, which may leave the file incomplete; never ends the process.
std::uint16_t writeWholeFile(const char* name, const char* bytes, std::int32_t count);

// As writeWholeFile, for a regular file only: `name` is created, or emptied when it is a regular
// file already, and written. A symbolic link standing at `name` is never followed (whether its
// target exists or not), and a name that is anything else but a regular file (a FIFO, a device,
// a directory) is neither waited for nor written: each is a failure with a nonzero code, and
// what stands there is left as it was.
std::uint16_t writeRegularFile(const char* name, const char* bytes, std::int32_t count);

// Ends the process with exit code `code`.
[[noreturn]] void exitProcess(int code);

// The system's text for the error `code` when it is printable ASCII (POSIX: strerror's, in the C
// locale the checker never leaves); nullptr where there is none (Win32, whose texts are in the
// ANSI code page, and the in-memory layer).
const char* systemErrorText(std::uint16_t code);

}  // namespace platform
