#pragma once
// The platform layer for tests and fuzz targets: files served from memory in chunks of a chosen
// size, read and open failures injected at will, standard output captured, and an exit that
// returns control to the harness.

#include <cstddef>
#include <cstdint>
#include <string>

namespace memory_platform {

// Forgets every file and fault and clears the captured output (IoStatus is the caller's).
void reset();

// Serves `name` with a copy of `bytes`. Each read delivers at most `chunk` bytes (0: as many as
// asked for).
void addFile(const char* name, const std::string& bytes, std::int32_t chunk = 0);

// The open of `name` fails with `code`.
void failOpen(const char* name, std::uint16_t code);

// The read of `name` that would deliver the byte at `offset` fails with `code` instead; the
// bytes before it arrive, and every later read fails the same way.
void failReadAt(const char* name, std::size_t offset, std::uint16_t code);

// `name` behaves as a character device: closing it does nothing.
void markCharacterDevice(const char* name);

// Every write to standard output fails (and is ignored by the caller).
void failWrites(bool fail);

// Bytes written to standard output, and the number of write calls, since the last reset.
const std::string& output();
int writeCount();

// How often `name` was opened and closed (a skipped close of a character device not counted).
int openCount(const char* name);
int closeCount(const char* name);

// How many system reads of `name` were made, failed ones included.
int readCount(const char* name);

// Runs `body` until it calls exitProcess. Returns the exit code, or -1 when `body` returned.
int runUntilExit(void (*body)());

}  // namespace memory_platform
