#pragma once
// Writing a text (see utf8_text.h) to standard output, standard error or a file.

#include <cstdint>

#include "text/utf8_text.h"

// `text` to standard output or standard error. Returns 0, or the system's code of the write that
// failed, which a caller that need not know ignores.
std::uint16_t writeOutput(const Utf8Text& text);
std::uint16_t writeError(const Utf8Text& text);

// Creates or empties the file `path` and writes `text` to it. Returns 0, or the system's code of
// the step that failed.
std::uint16_t writeFile(const char* path, const Utf8Text& text);

// As writeFile, for a regular file only (platform::writeRegularFile): a symbolic link, a FIFO or
// a device at `path` is a failure, never followed, waited for or written.
std::uint16_t writeRegularFile(const char* path, const Utf8Text& text);

// "cannot write <what>: error <code> (<system text>)" and LF, appended to `text`.
void appendWriteFailure(Utf8Text& text, const char* what, std::uint16_t code);

// Writes the usage text `usage` (its lines ending in LF) on standard error; returns `exitCode`,
// the exit code of a usage error.
int writeUsage(const char* usage, int exitCode);
