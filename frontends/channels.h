#pragma once
// What a front end writes, rendered before anything is written: standard output, standard error,
// at most one file, and the exit code. Every text is UTF-8 with LF line ends (text/utf8_text.h).

#include <cstdint>

#include "platform/platform.h"
#include "text/utf8_text.h"

namespace frontend {

struct Channels {
    Utf8Text output;   // standard output, written when not empty
    Utf8Text error;    // standard error, written when not empty
    Utf8Text file;     // the file's text
    const char* filePath;  // the file to create or empty and write; null: none
    const char* fileLabel; // the file as a message names it: "judgemessage.txt", "the result file"
    int exitCode;
};

// Empties every text of `channels`, with no file and exit code 0.
void clearChannels(Channels& channels);

// Called when the file of `channels` cannot be written, with the system's code: it changes the
// channels still to write (standard output, standard error, the exit code).
using FileFailure = void (*)(Channels& channels, std::uint16_t code);

// Writes the file (calling `onFileFailure` when that fails), then standard output, then standard
// error. Returns the exit code. A failing write to standard output or standard error is ignored.
int deliver(Channels& channels, FileFailure onFileFailure);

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
