// The platform layer on Win32. A file is opened for reading with share mode 0, so the open fails
// while another process holds the file, and no other process can open it while the checker reads.

#include "platform/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace platform {

namespace {

HANDLE toHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// A nonzero 16-bit status for the system error `error`.
std::uint16_t statusFromError(DWORD error) {
    const auto code = static_cast<std::uint16_t>(error);
    return code != 0 ? code : static_cast<std::uint16_t>(ERROR_GEN_FAILURE);
}

// A nonzero 16-bit status for the last error of this thread.
std::uint16_t statusFromLastError() { return statusFromError(::GetLastError()); }

bool isStandardHandle(HANDLE handle) {
    return handle == ::GetStdHandle(STD_INPUT_HANDLE) ||
           handle == ::GetStdHandle(STD_OUTPUT_HANDLE) ||
           handle == ::GetStdHandle(STD_ERROR_HANDLE);
}

// Writes all `count` bytes to `output`, going on after a short write. Returns 0, or the system's
// error of the write that failed.
DWORD writeAll(HANDLE output, const char* bytes, std::int32_t count) {
    while (count > 0) {
        DWORD written = 0;
        if (!::WriteFile(output, bytes, static_cast<DWORD>(count), &written, nullptr)) {
            const DWORD error = ::GetLastError();
            return error != 0 ? error : ERROR_WRITE_FAULT;
        }
        if (written == 0) return ERROR_WRITE_FAULT;  // no progress and no error
        bytes += written;
        count -= static_cast<std::int32_t>(written);
    }
    return 0;
}

// 0 when `file` is a plain file on a disk with one name; ERROR_CANT_ACCESS_FILE for a symbolic
// link (a reparse point), a directory or a device ("NUL", "CON"), ERROR_TOO_MANY_LINKS for a file
// with more than one name, or the error of the query that failed. Named pipes have no names in a
// directory, so none stands at a file's name.
DWORD plainFileError(HANDLE file) {
    if (::GetFileType(file) != FILE_TYPE_DISK) return ERROR_CANT_ACCESS_FILE;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        const DWORD error = ::GetLastError();
        return error != 0 ? error : ERROR_GEN_FAILURE;
    }
    const DWORD special = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
    if ((info.dwFileAttributes & special) != 0) return ERROR_CANT_ACCESS_FILE;
    // A file with another name (a hard link, which may stand outside the caller's directory).
    return info.nNumberOfLinks > 1 ? ERROR_TOO_MANY_LINKS : 0;
}

// Writes to the standard handle `which`: 0, or the code of the failure, a missing handle
// (a process started without one) included.
std::uint16_t writeStandardHandle(DWORD which, const char* bytes, std::int32_t count) {
    const HANDLE output = ::GetStdHandle(which);
    if (output == INVALID_HANDLE_VALUE || output == nullptr) {
        return statusFromError(ERROR_INVALID_HANDLE);
    }
    const DWORD error = writeAll(output, bytes, count);
    return error == 0 ? 0 : statusFromError(error);
}

}  // namespace

// MAX_PATH counts the NUL.
std::int32_t longestPath() { return MAX_PATH - 1; }

std::uint16_t openFile(const char* name, FileHandle& handle) {
    handle = NoFile;
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open.
    const HANDLE file = ::CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return statusFromLastError();
    handle = reinterpret_cast<FileHandle>(file);
    return 0;
}

std::uint16_t openRegularFile(const char* name, FileHandle& handle) {
    // CreateFileA never waits for a pipe: one without a free instance fails with ERROR_PIPE_BUSY.
    const std::uint16_t status = openFile(name, handle);
    if (status != 0) return status;
    const HANDLE file = toHandle(handle);
    std::uint16_t refusal = 0;
    ::SetLastError(NO_ERROR);  // GetFileType sets it only when it fails
    switch (::GetFileType(file)) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_CHAR: refusal = NotRegularCharacterDevice; break;
    case FILE_TYPE_PIPE: refusal = NotRegularFifo; break;
    default: {
        const DWORD error = ::GetLastError();
        refusal = error != NO_ERROR ? statusFromError(error) : NotRegularOther;
        break;
    }
    }
    if (refusal == 0) return 0;
    ::CloseHandle(file);
    handle = NoFile;
    return refusal;
}

bool isNameTooLong(std::uint16_t code) { return code == ERROR_FILENAME_EXCED_RANGE; }

bool isFolder(std::uint16_t) { return false; }

std::uint16_t attachStandardInput(FileHandle& handle) {
    handle = NoFile;
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE) return statusFromLastError();
    if (input == nullptr) return statusFromError(ERROR_INVALID_HANDLE);  // started without one
    handle = reinterpret_cast<FileHandle>(input);
    return 0;
}

std::uint16_t readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity,
                       std::int32_t& count) {
    count = 0;
    DWORD got = 0;
    if (::ReadFile(toHandle(handle), buffer, static_cast<DWORD>(capacity), &got, nullptr)) {
        count = static_cast<std::int32_t>(got);
        return 0;
    }
    if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return statusFromLastError();
}

std::uint16_t rewindFile(FileHandle handle) {
    const HANDLE file = toHandle(handle);
    if (::GetFileType(file) != FILE_TYPE_DISK) return statusFromError(ERROR_SEEK_ON_DEVICE);
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return statusFromLastError();
    return 0;
}

void closeFile(FileHandle handle) {
    const HANDLE file = toHandle(handle);
    if (isStandardHandle(file)) return;
    if (::GetFileType(file) == FILE_TYPE_CHAR) return;
    ::CloseHandle(file);
}

std::uint16_t writeStandardOutput(const char* bytes, std::int32_t count) {
    return writeStandardHandle(STD_OUTPUT_HANDLE, bytes, count);
}

std::uint16_t writeStandardError(const char* bytes, std::int32_t count) {
    return writeStandardHandle(STD_ERROR_HANDLE, bytes, count);
}

std::uint16_t writeWholeFile(const char* name, const char* bytes, std::int32_t count) {
    // Not shared while it is written, as a file read here is not shared either.
    const HANDLE file = ::CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return statusFromLastError();
    DWORD error = writeAll(file, bytes, count);
    if (!::CloseHandle(file) && error == 0) error = ::GetLastError();
    return error == 0 ? 0 : statusFromError(error);
}

std::uint16_t writeRegularFile(const char* name, const char* bytes, std::int32_t count) {
    // A symbolic link (a reparse point) is opened itself, not its target, and a file is emptied
    // only once it is known to be a plain file on a disk.
    const HANDLE file =
        ::CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return statusFromLastError();
    DWORD error = plainFileError(file);
    if (error == 0 && !::SetEndOfFile(file)) error = ::GetLastError();
    if (error == 0) error = writeAll(file, bytes, count);
    if (!::CloseHandle(file) && error == 0) error = ::GetLastError();
    return error == 0 ? 0 : statusFromError(error);
}

void exitProcess(int code) { ::ExitProcess(static_cast<UINT>(code)); }

}  // namespace platform

namespace platform {

// FormatMessage's texts are in the ANSI code page, so the code is shown bare.
const char* systemErrorText(std::uint16_t /*code*/) { return nullptr; }

}  // namespace platform
