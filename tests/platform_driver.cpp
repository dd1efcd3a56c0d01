// Runs one platform operation of the real layer, for the end-to-end tests:
//
//   platform_driver stdin [FILE]        copies standard input, line by line through a reader, to
//                                       standard output ("LINE\n" each), then prints "status N";
//                                       then closes the reader, attaches standard input again,
//                                       reads once more and prints "again N" (N: the status met).
//                                       FILE, when given, is opened first and held open meanwhile
//   platform_driver stderr TEXT         writes TEXT to standard error, then prints "status N" (the
//                                       write's status)
//   platform_driver create NAME TEXT [REPEAT]
//                                       writes TEXT (REPEAT times) as the whole file NAME and
//                                       prints "status N"
//   platform_driver regular NAME TEXT [REPEAT]
//                                       the same as a regular file only (writeRegularFile)
//
// Exits 0 after any of them, 2 on a usage error.

#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "textio/text_reader.h"

namespace {

void print(const char* bytes, std::int32_t count) { platform::writeStandardOutput(bytes, count); }

void print(const char* text) { print(text, static_cast<std::int32_t>(std::strlen(text))); }

void printStatus(const char* label, std::uint16_t status) {
    char line[32];
    std::int32_t length = 0;
    while (label[length] != '\0') {
        line[length] = label[length];
        ++length;
    }
    line[length++] = ' ';
    char digits[8];
    std::int32_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + status % 10);
        status = static_cast<std::uint16_t>(status / 10);
    } while (status != 0);
    while (count > 0) line[length++] = digits[--count];
    line[length++] = '\n';
    print(line, length);
}

int copyStandardInput(const char* heldFile) {
    TextReader held{};
    if (heldFile != nullptr) {
        assign(held, heldFile);
        openForReading(held);
        if (takeIoStatus() != 0) return 2;
    }
    TextReader reader{};
    openStandardInput(reader);
    std::uint16_t status = takeIoStatus();
    while (status == 0) {
        const BoundedString line = readLineRest(reader, BoundedStringCapacity);
        status = takeIoStatus();
        if (status != 0 || (reader.ended && line.length == 0)) break;
        print(line.bytes, line.length);
        print("\n");
        if (reader.ended) break;
        skipLine(reader);
        status = takeIoStatus();
    }
    printStatus("status", status);
    close(reader);
    static_cast<void>(takeIoStatus());
    openStandardInput(reader);
    static_cast<void>(atLineEnd(reader));
    printStatus("again", takeIoStatus());
    close(reader);
    if (heldFile != nullptr) close(held);
    return 0;
}

int writeToStandardError(const char* text) {
    printStatus("status",
                platform::writeStandardError(text, static_cast<std::int32_t>(std::strlen(text))));
    return 0;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the file's bytes.
char content[1 << 20];

int createFile(const char* name, const char* text, const char* repeat, bool regularOnly) {
    std::int32_t times = 0;
    for (const char* digit = repeat; *digit >= '0' && *digit <= '9'; ++digit) {
        times = times * 10 + (*digit - '0');
    }
    const auto length = static_cast<std::int64_t>(std::strlen(text));
    if (length == 0 || times < 1 || length * times > std::int64_t{sizeof content}) return 2;
    std::int32_t size = 0;
    for (std::int32_t i = 0; i < times; ++i, size += static_cast<std::int32_t>(length)) {
        std::memcpy(content + size, text, static_cast<std::size_t>(length));
    }
    printStatus("status", regularOnly ? platform::writeRegularFile(name, content, size)
                                      : platform::writeWholeFile(name, content, size));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "stdin") == 0) {
        return copyStandardInput(argc == 3 ? argv[2] : nullptr);
    }
    if (argc == 3 && std::strcmp(argv[1], "stderr") == 0) return writeToStandardError(argv[2]);
    const bool regular = argc >= 2 && std::strcmp(argv[1], "regular") == 0;
    if ((argc == 4 || argc == 5) && (regular || std::strcmp(argv[1], "create") == 0)) {
        return createFile(argv[2], argv[3], argc == 5 ? argv[4] : "1", regular);
    }
    print("usage: platform_driver stdin [FILE] | stderr TEXT | create NAME TEXT [REPEAT] |\n"
          "       platform_driver regular NAME TEXT [REPEAT]\n");
    return 2;
}
