// The platform layer on POSIX systems. POSIX has no share modes, so a file is opened for reading
// only; a directory is refused, as the Windows open refuses one.

#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A nonzero 16-bit status for the system error `error`.
std::uint16_t statusFromError(int error) {
    const auto code = static_cast<std::uint16_t>(error);
    return code != 0 ? code : static_cast<std::uint16_t>(EIO);
}

// The process-wide state of this layer, set once each; the checker has one thread. Zero
// initialised, so nothing runs before main.
struct LayerState {
    bool standardKnown;     // standardOpen has been filled in
    bool standardOpen[3];   // descriptors 0-2 that were open when the process started
    bool signalsIgnored;    // SIGPIPE and SIGXFSZ are ignored
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
LayerState layer;

// Notes which of descriptors 0-2 are open. Called by every operation that opens or closes a
// descriptor before it does so, so the first call sees the descriptors the process started with.
void recordStandardDescriptors() {
    if (layer.standardKnown) return;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // fcntl(2) is declared variadic for its optional argument.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
        layer.standardOpen[fd] = ::fcntl(fd, F_GETFD) != -1;
    }
    layer.standardKnown = true;
}

bool isStandardDescriptor(int fd) {
    recordStandardDescriptors();
    return fd >= STDIN_FILENO && fd <= STDERR_FILENO && layer.standardOpen[fd];
}

// A reader that has gone or a file size limit must not end the run with a signal. Should
// ignoring fail, there is nothing better to do than write all the same.
void ignoreOutputSignals() {
    if (layer.signalsIgnored) return;
    static_cast<void>(::signal(SIGPIPE, SIG_IGN));
    static_cast<void>(::signal(SIGXFSZ, SIG_IGN));
    layer.signalsIgnored = true;
}

// Waits until `fd` is ready for `events` (or reports a condition that the next call on it will
// meet). Returns 0, or the system's error of the wait.
int waitFor(int fd, short events) {
    pollfd entry{};
    entry.fd = fd;
    entry.events = events;
    for (;;) {
        if (::poll(&entry, 1, -1) >= 0) return 0;
        if (errno != EINTR) return errno;
    }
}

// Writes all `count` bytes to `fd`, going on after a short or interrupted write and waiting while
// a non-blocking descriptor is full. Returns 0, or the system's error of the step that failed.
int writeAll(int fd, const char* bytes, std::int32_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, static_cast<size_t>(count));
        if (written > 0) {
            bytes += written;
            count -= static_cast<std::int32_t>(written);
            continue;
        }
        if (written == 0) return EIO;  // no progress and no error: nothing more will go
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        const int error = waitFor(fd, POLLOUT);
        if (error != 0) return error;
    }
    return 0;
}

// open(2) of `name`, retried when a signal interrupts it: the descriptor, or -1 with errno set.
int openRetrying(const char* name, int flags, mode_t mode) {
    int fd = -1;
    do {
        // open(2) is declared variadic for its optional mode argument.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
        fd = ::open(name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// 0 when the open file `fd` is of a kind that `accepted` takes, else `refusal`, or fstat's error.
int kindError(int fd, bool (*accepted)(mode_t), int refusal) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    return accepted(info.st_mode) ? 0 : refusal;
}

// Clears O_NONBLOCK of `fd`, so that its reads and writes wait as they would have without it (a
// FIFO's reader that is slow, a mandatory lock). Returns 0, or fcntl's error.
int clearNonBlocking(int fd) {
    // fcntl(2) is declared variadic for its optional argument.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
    const int flags = ::fcntl(fd, F_GETFL);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) return errno;
    return 0;
}

}  // namespace

std::int32_t longestPath() { return LongestPathOfAnyLayer; }

std::uint16_t openFile(const char* name, FileHandle& handle) {
    recordStandardDescriptors();
    handle = NoFile;
    const int fd = openRetrying(name, O_RDONLY | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) return statusFromError(errno);
    const int error = kindError(fd, [](mode_t mode) { return !S_ISDIR(mode); }, EISDIR);
    if (error != 0) {
        ::close(fd);
        return statusFromError(error);
    }
    handle = fd;
    return 0;
}

std::uint16_t openRegularFile(const char* name, FileHandle& handle) {
    recordStandardDescriptors();
    handle = NoFile;
    // O_NONBLOCK: a FIFO that has no writer opens at once instead of waiting for one.
    const int fd = openRetrying(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0) return statusFromError(errno);
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    } else if (S_ISFIFO(info.st_mode)) {
        error = NotRegularFifo;
    } else if (S_ISCHR(info.st_mode)) {
        error = NotRegularCharacterDevice;
    } else if (S_ISBLK(info.st_mode)) {
        error = NotRegularBlockDevice;
    } else if (S_ISSOCK(info.st_mode)) {
        error = NotRegularSocket;
    } else if (!S_ISREG(info.st_mode)) {
        error = NotRegularOther;
    }
    if (error == 0) error = clearNonBlocking(fd);
    if (error != 0) {
        ::close(fd);
        return statusFromError(error);
    }
    handle = fd;
    return 0;
}

bool isNameTooLong(std::uint16_t code) { return code == ENAMETOOLONG; }

bool isFolder(std::uint16_t code) { return code == EISDIR; }

std::uint16_t attachStandardInput(FileHandle& handle) {
    handle = NoFile;
    if (!isStandardDescriptor(STDIN_FILENO)) return statusFromError(EBADF);
    handle = STDIN_FILENO;
    return 0;
}

std::uint16_t readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity,
                       std::int32_t& count) {
    count = 0;
    const int fd = static_cast<int>(handle);
    for (;;) {
        const ssize_t got = ::read(fd, buffer, static_cast<size_t>(capacity));
        if (got >= 0) {
            count = static_cast<std::int32_t>(got);
            return 0;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const int error = waitFor(fd, POLLIN);
            if (error != 0) return statusFromError(error);
            continue;
        }
        // A pipe whose writer has gone reads as the end of the file already; EPIPE, which read
        // is not specified to return, is taken as the same broken pipe that Windows reports.
        if (errno == EPIPE) return 0;
        return statusFromError(errno);
    }
}

std::uint16_t rewindFile(FileHandle handle) {
    const int fd = static_cast<int>(handle);
    // Only a regular file: Windows refuses to seek anything but a file on a disk.
    const int error = kindError(fd, [](mode_t mode) { return S_ISREG(mode); }, ESPIPE);
    if (error != 0) return statusFromError(error);
    if (::lseek(fd, 0, SEEK_SET) != 0) return statusFromError(errno);
    return 0;
}

void closeFile(FileHandle handle) {
    const int fd = static_cast<int>(handle);
    if (isStandardDescriptor(fd)) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode)) return;
    ::close(fd);
}

std::uint16_t writeStandardOutput(const char* bytes, std::int32_t count) {
    ignoreOutputSignals();
    const int error = writeAll(STDOUT_FILENO, bytes, count);
    return error == 0 ? 0 : statusFromError(error);
}

std::uint16_t writeStandardError(const char* bytes, std::int32_t count) {
    ignoreOutputSignals();
    const int error = writeAll(STDERR_FILENO, bytes, count);
    return error == 0 ? 0 : statusFromError(error);
}

std::uint16_t writeWholeFile(const char* name, const char* bytes, std::int32_t count) {
    recordStandardDescriptors();
    ignoreOutputSignals();
    // O_NONBLOCK: a FIFO without a reader fails the open with ENXIO instead of waiting for one, as
    // Windows never waits; one with a reader, a device or a file is written as without it.
    const int fd = openRetrying(
        name, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return statusFromError(errno);
    int error = clearNonBlocking(fd);
    if (error == 0) error = writeAll(fd, bytes, count);
    // An interrupted close has still released the descriptor (Linux); any other failure of it
    // may mean the bytes did not reach the file.
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    return error == 0 ? 0 : statusFromError(error);
}

std::uint16_t writeRegularFile(const char* name, const char* bytes, std::int32_t count) {
    recordStandardDescriptors();
    ignoreOutputSignals();
    // A final symbolic link fails the open with ELOOP, a FIFO without a reader with ENXIO instead
    // of waiting for one. The file is emptied only once it is known to be a regular file.
    const int fd = openRetrying(
        name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return statusFromError(errno);
    // A FIFO that has a reader, a device: refused as a FIFO without one is. A regular file with
    // another name (a hard link, which may stand outside the caller's directory): refused with
    // EMLINK, as Windows refuses one.
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = ENXIO;
    } else if (info.st_nlink > 1) {
        error = EMLINK;
    }
    if (error == 0) error = clearNonBlocking(fd);
    // An empty file, as one the open has just made, is left as it is: emptying it too costs a
    // judge's fresh feedback file about a twentieth of a short run (ext4), and on ext4 it makes
    // the bytes go to the disk at the close, so that many small new files (the jury tools'
    // answers) are many times slower to remove.
    while (error == 0 && info.st_size != 0 && ::ftruncate(fd, 0) != 0) {
        if (errno != EINTR) error = errno;
    }
    if (error == 0) error = writeAll(fd, bytes, count);
    // As in writeWholeFile: an interrupted close has released the descriptor all the same.
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    return error == 0 ? 0 : statusFromError(error);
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
