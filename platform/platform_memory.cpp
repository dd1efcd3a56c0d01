#include "platform/memory_platform.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace {

struct MemoryFile {
    std::string name;
    std::string bytes;
    std::int32_t chunk = 0;
    bool exists = false;
    std::uint16_t openError = 0;
    std::size_t failOffset = 0;
    std::uint16_t readError = 0;
    bool characterDevice = false;
    std::size_t position = 0;
    int opens = 0;
    int closes = 0;
    int reads = 0;
    int creates = 0;
    std::uint16_t createError = 0;
    std::uint16_t nonRegularError = 0;  // not a regular file: writeRegularFile's code
    bool open = false;
};

// Standard input has the handle POSIX gives it; files start above the standard handles, as a
// real file's would.
constexpr platform::FileHandle StandardInputHandle = 0;
constexpr platform::FileHandle FirstHandle = 3;

// The status codes the layer returns of its own: done, and the codes both systems give a file
// that does not exist (ENOENT, ERROR_FILE_NOT_FOUND) and a handle that is not open (Windows'
// ERROR_INVALID_HANDLE).
constexpr std::uint16_t Done = 0;
constexpr std::uint16_t NoSuchFile = 2;
constexpr std::uint16_t InvalidHandle = 6;
// POSIX's ENAMETOOLONG, the code a test gives an open the system refuses as too long.
constexpr std::uint16_t NameTooLong = 36;
// POSIX's ENOSPC, the code of a failing write to standard output or standard error.
constexpr std::uint16_t NoSpace = 28;

struct State {
    std::vector<MemoryFile> files;
    std::string output;
    int writes = 0;
    bool failWrites = false;
    MemoryFile input;  // standard input: open once attached, never closed or rewound
    std::string errorOutput;
    bool failErrorWrites = false;
    std::jmp_buf* exitTarget = nullptr;
    int exitCode = 0;
};

State& state() {
    static State instance;
    return instance;
}

MemoryFile& fileNamed(const char* name) {
    for (MemoryFile& file : state().files) {
        if (file.name == name) return file;
    }
    state().files.emplace_back();
    state().files.back().name = name;
    return state().files.back();
}

MemoryFile* fileOf(platform::FileHandle handle) {
    if (handle == StandardInputHandle) return &state().input;
    const auto index = static_cast<std::size_t>(handle - FirstHandle);
    if (handle < FirstHandle || index >= state().files.size()) return nullptr;
    return &state().files[index];
}

}  // namespace

namespace memory_platform {

void reset() {
    State& s = state();
    s.files.clear();
    s.output.clear();
    s.writes = 0;
    s.failWrites = false;
    s.input = MemoryFile{};
    s.errorOutput.clear();
    s.failErrorWrites = false;
}

void addFile(const char* name, const std::string& bytes, std::int32_t chunk) {
    MemoryFile& file = fileNamed(name);
    file.bytes = bytes;
    file.chunk = chunk;
    file.exists = true;
}

void failOpen(const char* name, std::uint16_t code) { fileNamed(name).openError = code; }

void failReadAt(const char* name, std::size_t offset, std::uint16_t code) {
    MemoryFile& file = fileNamed(name);
    file.failOffset = offset;
    file.readError = code;
}

void markCharacterDevice(const char* name) { fileNamed(name).characterDevice = true; }

void failWrites(bool fail) { state().failWrites = fail; }

const std::string& output() { return state().output; }

int writeCount() { return state().writes; }

int openCount(const char* name) { return fileNamed(name).opens; }

int closeCount(const char* name) { return fileNamed(name).closes; }

int readCount(const char* name) { return fileNamed(name).reads; }

void setStandardInput(const std::string& bytes, std::int32_t chunk) {
    state().input.bytes = bytes;
    state().input.chunk = chunk;
    state().input.position = 0;
}

void failStandardInputAt(std::size_t offset, std::uint16_t code) {
    state().input.failOffset = offset;
    state().input.readError = code;
}

void failStandardInputAttach(std::uint16_t code) { state().input.openError = code; }

int standardInputReadCount() { return state().input.reads; }

void failErrorWrites(bool fail) { state().failErrorWrites = fail; }

const std::string& errorOutput() { return state().errorOutput; }

void failCreate(const char* name, std::uint16_t code) { fileNamed(name).createError = code; }

void standNonRegular(const char* name, std::uint16_t code) {
    fileNamed(name).nonRegularError = code;
}

int createCount(const char* name) { return fileNamed(name).creates; }

const std::string& fileContents(const char* name) { return fileNamed(name).bytes; }

int runUntilExit(void (*body)()) {
    std::jmp_buf target;
    std::jmp_buf* const outer = state().exitTarget;
    state().exitTarget = &target;
    if (setjmp(target) != 0) {
        state().exitTarget = outer;
        return state().exitCode;
    }
    body();
    state().exitTarget = outer;
    return -1;
}

}  // namespace memory_platform

namespace platform {

std::int32_t longestPath() { return LongestPathOfAnyLayer; }

std::uint16_t openFile(const char* name, FileHandle& handle) {
    handle = NoFile;
    MemoryFile& file = fileNamed(name);
    if (file.openError != 0) return file.openError;
    if (!file.exists) return NoSuchFile;
    file.position = 0;
    file.open = true;
    ++file.opens;
    for (std::size_t i = 0; i < state().files.size(); ++i) {
        if (&state().files[i] == &file) handle = FirstHandle + static_cast<FileHandle>(i);
    }
    return Done;
}

std::uint16_t openRegularFile(const char* name, FileHandle& handle) {
    handle = NoFile;
    const MemoryFile& file = fileNamed(name);
    if (file.exists && file.openError == 0 && file.characterDevice) {
        return NotRegularCharacterDevice;
    }
    return openFile(name, handle);
}

bool isNameTooLong(std::uint16_t code) { return code == NameTooLong; }

bool isFolder(std::uint16_t) { return false; }

std::uint16_t attachStandardInput(FileHandle& handle) {
    handle = NoFile;
    MemoryFile& input = state().input;
    if (input.openError != 0) return input.openError;
    input.open = true;
    ++input.opens;
    handle = StandardInputHandle;
    return Done;
}

std::uint16_t readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity,
                       std::int32_t& count) {
    count = 0;
    MemoryFile* file = fileOf(handle);
    if (file == nullptr || !file->open) return InvalidHandle;
    ++file->reads;
    std::size_t want = static_cast<std::size_t>(capacity);
    if (file->chunk > 0 && want > static_cast<std::size_t>(file->chunk)) {
        want = static_cast<std::size_t>(file->chunk);
    }
    const std::size_t left = file->bytes.size() - file->position;
    if (want > left) want = left;
    if (file->readError != 0 && file->failOffset >= file->position) {
        if (file->failOffset == file->position) return file->readError;
        if (file->failOffset < file->position + want) want = file->failOffset - file->position;
    }
    std::memcpy(buffer, file->bytes.data() + file->position, want);
    // The rest of the buffer, up to 4 KiB past the bytes given, gets digits and blanks, so that a
    // reader looking past them finds something that changes its results (the reader's scans look
    // at most a word past; the bound keeps a 64 KiB buffer's reads cheap).
    constexpr std::size_t FilledPast = 4096;
    const std::size_t filled =
        std::min(static_cast<std::size_t>(capacity), want + FilledPast);
    for (std::size_t i = want; i < filled; ++i) buffer[i] = "9 "[i % 2];
    file->position += want;
    count = static_cast<std::int32_t>(want);
    return Done;
}

std::uint16_t rewindFile(FileHandle handle) {
    MemoryFile* file = fileOf(handle);
    if (file == nullptr || !file->open) return InvalidHandle;
    // Standard input is a pipe, as far as the tests go: it has no first byte to go back to.
    constexpr std::uint16_t IllegalSeek = 29;  // POSIX's ESPIPE
    if (handle == StandardInputHandle || file->characterDevice) return IllegalSeek;
    file->position = 0;
    return Done;
}

void closeFile(FileHandle handle) {
    MemoryFile* file = fileOf(handle);
    if (file == nullptr || file->characterDevice || handle == StandardInputHandle) return;
    file->open = false;
    ++file->closes;
}

std::uint16_t writeStandardOutput(const char* bytes, std::int32_t count) {
    ++state().writes;
    if (state().failWrites) return NoSpace;
    state().output.append(bytes, static_cast<std::size_t>(count));
    return Done;
}

std::uint16_t writeStandardError(const char* bytes, std::int32_t count) {
    if (state().failErrorWrites) return NoSpace;
    state().errorOutput.append(bytes, static_cast<std::size_t>(count));
    return Done;
}

std::uint16_t writeWholeFile(const char* name, const char* bytes, std::int32_t count) {
    MemoryFile& file = fileNamed(name);
    if (file.createError != 0) return file.createError;
    file.bytes.assign(bytes, static_cast<std::size_t>(count));
    file.exists = true;
    ++file.creates;
    return Done;
}

std::uint16_t writeRegularFile(const char* name, const char* bytes, std::int32_t count) {
    const MemoryFile& file = fileNamed(name);
    if (file.nonRegularError != 0) return file.nonRegularError;
    return writeWholeFile(name, bytes, count);
}

void exitProcess(int code) {
    if (state().exitTarget == nullptr) std::abort();
    state().exitCode = code;
    std::longjmp(*state().exitTarget, 1);
}

}  // namespace platform

namespace platform {

// Tests compare error codes only, so no text is given.
const char* systemErrorText(std::uint16_t /*code*/) { return nullptr; }

}  // namespace platform
