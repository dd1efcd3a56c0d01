// The platform layer on POSIX systems. POSIX has no share modes, so a file is opened for reading
// only; a directory is refused, as the Windows open refuses one.

#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A nonzero 16-bit status for the system error `error`.
std::uint16_t statusFromError(int error) {
    const auto code = static_cast<std::uint16_t>(error);
    return code != 0 ? code : static_cast<std::uint16_t>(EIO);
}

// Set once, by the first write; the checker has one thread.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
bool outputSignalsIgnored = false;

}  // namespace

std::uint16_t openFile(const char* name, FileHandle& handle) {
    handle = NoFile;
    int fd = -1;
    do {
        // open(2) is declared variadic for its optional mode argument.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
        fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return statusFromError(errno);
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    }
    if (error != 0) {
        ::close(fd);
        return statusFromError(error);
    }
    handle = fd;
    return 0;
}

std::uint16_t readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity,
                       std::int32_t& count) {
    count = 0;
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle), buffer, static_cast<size_t>(capacity));
        if (got >= 0) {
            count = static_cast<std::int32_t>(got);
            return 0;
        }
        if (errno == EINTR) continue;
        if (errno == EPIPE) return 0;
        return statusFromError(errno);
    }
}

void closeFile(FileHandle handle) {
    const int fd = static_cast<int>(handle);
    if (fd <= STDERR_FILENO) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode)) return;
    ::close(fd);
}

void writeStandardOutput(const char* bytes, std::int32_t count) {
    if (!outputSignalsIgnored) {
        // A pipe with no reader or a file size limit must not end the run.
        // Should ignoring fail, there is nothing better to do than write all the same.
        static_cast<void>(::signal(SIGPIPE, SIG_IGN));
        static_cast<void>(::signal(SIGXFSZ, SIG_IGN));
        outputSignalsIgnored = true;
    }
    while (count > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, static_cast<size_t>(count));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        count -= static_cast<std::int32_t>(written);
    }
}

void exitProcess(int code) { ::_exit(code); }

}  // namespace platform

namespace platform {

const char* systemErrorText(std::uint16_t code) {
    // The checker has one thread, so strerror's shared buffer is safe here.
    const char* text = std::strerror(code);
    if (text == nullptr || text[0] == '\0') return nullptr;
    constexpr int LongestText = 128;
    for (int i = 0; text[i] != '\0'; ++i) {
        if (i == LongestText || text[i] < ' ' || text[i] > '~') return nullptr;
    }
    return text;
}

}  // namespace platform
