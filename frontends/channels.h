#pragma once
// What a front end writes, rendered before anything is written: standard output, standard error,
// at most two files, and the exit code. Every text is UTF-8 with LF line ends (text/utf8_text.h).

#include <cstdint>

#include "platform/platform.h"
#include "text/utf8_text.h"

namespace frontend {

// How a file is written.
enum class FileKind : std::uint8_t {
    // Created, or emptied, by name as fopen does: a symbolic link standing there is followed, so
    // that "/dev/stdout" names standard output (testlib's result file).
    Whole,
    // A regular file only (writeRegularFile): a symbolic link, a FIFO or a device standing there
    // is a write failure, never followed, waited for or written (the feedback files).
    Regular,
};

// One file a front end writes.
struct FileChannel {
    Utf8Text text;
    const char* path;   // the file to create or empty and write; null: none
    const char* label;  // the file as a message names it: "judgemessage.txt", "the result file"
    FileKind kind;
};

constexpr int FileChannelCount = 2;

struct Channels {
    Utf8Text output;  // standard output, written when not empty
    Utf8Text error;   // standard error, written when not empty
    FileChannel files[FileChannelCount];  // written in this order, those with a path
    int exitCode;
};

// Empties every text of `channels`, with no file (each a regular one) and exit code 0.
void clearChannels(Channels& channels);

// Called when `file` of `channels` cannot be written, with the system's code: it changes the
// channels still to write (standard output, standard error, the exit code).
using FileFailure = void (*)(Channels& channels, const FileChannel& file, std::uint16_t code);

// Called when standard output cannot be written, with the system's code, before standard error
// is written: it changes standard error and the exit code.
using OutputFailure = void (*)(Channels& channels, std::uint16_t code);

// Writes each file that has a path, in order (calling `onFileFailure` for one that fails; null
// for a front end that gives no file a path: a failing file then changes nothing), then standard
// output (calling `onOutputFailure`, when not null, if it fails), then standard error. Returns the
// exit code. A failing write to standard error is ignored, and so is one to standard output
// without `onOutputFailure`: a protocol that has no way to tell it.
int deliver(Channels& channels, FileFailure onFileFailure, OutputFailure onOutputFailure = nullptr);

// A file name built from a directory and a name, NUL-terminated: room for one byte more than the
// longest path of any platform layer, and the NUL.
constexpr std::int32_t PathCapacity = platform::LongestPathOfAnyLayer + 2;
struct PathText {
    char bytes[PathCapacity];
};

// Sets `path` to `directory` "/" `name`, the "/" left out when `directory` is empty or already
// ends in one. Returns false when that is longer than the platform opens
// (platform::longestPath): `path` then holds as much of it as the buffer takes, which is still
// longer than the platform opens, so that a run refuses it as too long and never opens a shorter
// path that may be another file.
bool joinPath(PathText& path, const char* directory, const char* name);

}  // namespace frontend
