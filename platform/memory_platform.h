#pragma once
// The platform layer for tests and fuzz targets: files and standard input served from memory in
// chunks of a chosen size, read and open failures injected at will, standard output, standard
// error and written files captured, and an exit that returns control to the harness.

#include <cstddef>
#include <cstdint>
#include <string>

namespace memory_platform {

// Forgets every file and fault, empties standard input and clears the captured output (IoStatus
// is the caller's).
void reset();

// Serves `name` with a copy of `bytes`. Each read delivers at most `chunk` bytes (0: as many as
// asked for).
void addFile(const char* name, const std::string& bytes, std::int32_t chunk = 0);

// The open of `name` fails with `code`.
void failOpen(const char* name, std::uint16_t code);

// The read of `name` that would deliver the byte at `offset` fails with `code` instead; the
// bytes before it arrive, and every later read fails the same way.
void failReadAt(const char* name, std::size_t offset, std::uint16_t code);

// `name` behaves as a character device: closing it does nothing, and openRegularFile refuses it.
void markCharacterDevice(const char* name);

// Every write to standard output fails with 28 (POSIX's ENOSPC).
void failWrites(bool fail);

// Bytes written to standard output, and the number of write calls, since the last reset.
const std::string& output();
int writeCount();

// How often `name` was opened and closed (a skipped close of a character device not counted).
int openCount(const char* name);
int closeCount(const char* name);

// How many system reads of `name` were made, failed ones included.
int readCount(const char* name);

// Standard input delivers a copy of `bytes`, each read at most `chunk` bytes (0: as many as asked
// for); until this is called it is empty. Attaching it again goes on where the last read stopped.
void setStandardInput(const std::string& bytes, std::int32_t chunk = 0);

// The read of standard input that would deliver the byte at `offset` fails with `code`, as
// failReadAt does for a file.
void failStandardInputAt(std::size_t offset, std::uint16_t code);

// Attaching standard input fails with `code`, as in a process started without one.
void failStandardInputAttach(std::uint16_t code);

// How many system reads of standard input were made, failed ones included.
int standardInputReadCount();

// Every write to standard error fails with 28, as failWrites makes standard output fail.
void failErrorWrites(bool fail);

// Bytes written to standard error since the last reset.
const std::string& errorOutput();

// writeWholeFile and writeRegularFile of `name` fail with `code` and leave the file as it was.
void failCreate(const char* name, std::uint16_t code);

// `name` stands as something other than a regular file (a symbolic link, a FIFO):
// writeRegularFile fails with `code` and leaves it as it was, while writeWholeFile writes into
// it, as the system follows a link.
void standNonRegular(const char* name, std::uint16_t code);

// How often writeWholeFile or writeRegularFile wrote `name`, and the bytes `name` now holds
// (given by addFile or last written); a written file can be opened and read like an added one.
int createCount(const char* name);
const std::string& fileContents(const char* name);

// Runs `body` until it calls exitProcess. Returns the exit code, or -1 when `body` returned.
int runUntilExit(void (*body)());

}  // namespace memory_platform
