// Integer tokens over arbitrary bytes: parseInteger on the whole input, and readInteger (with runs
// of readIntegerRun in between) over the input served as a file in small chunks, each against the
// plain model in reference_reading.h: value, status, the token's offset and a bad token's bytes.
// Any disagreement aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/reference_reading.h"
#include "platform/memory_platform.h"
#include "textio/integer_reading.h"
#include "textio/text_reader.h"

namespace {

[[noreturn]] void disagree(const char* what, std::int64_t expected, std::int64_t got) {
    std::fprintf(stderr, "%s: expected %lld, got %lld\n", what, static_cast<long long>(expected),
                 static_cast<long long>(got));
    std::abort();
}

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

void checkParse(const std::uint8_t* data, std::size_t size) {
    const reference::Parsed expected = reference::parse(data, size);
    const ParsedInteger got = parseInteger(data, static_cast<std::int32_t>(size));
    if (got.errorPosition != expected.errorPosition) {
        disagree("parseInteger error position", expected.errorPosition, got.errorPosition);
    }
    if (got.value != expected.value) disagree("parseInteger value", expected.value, got.value);

    // The BoundedString form, on the first 255 bytes.
    const std::size_t shortSize = size < 255 ? size : 255;
    BoundedString token = emptyBoundedString();
    appendToBounded(token, reinterpret_cast<const char*>(data),
                    static_cast<std::int32_t>(shortSize));
    const reference::Parsed shortExpected = reference::parse(data, shortSize);
    const ParsedInteger shortGot = parseInteger(token);
    if (shortGot.errorPosition != shortExpected.errorPosition ||
        shortGot.value != shortExpected.value) {
        disagree("parseInteger(BoundedString) value", shortExpected.value, shortGot.value);
    }
}

void checkReads(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The first byte also picks how many bytes each system read delivers (0: a whole buffer).
    const std::int32_t chunk = size > 0 ? data[0] % 11 : 0;
    memory_platform::reset();
    IoStatus = 0;
    memory_platform::addFile("in", bytes, chunk);

    TextReader reader;
    assign(reader, "in");
    openForReading(reader);
    check(takeIoStatus() == 0, "open failed");

    // The second byte picks whether runs of readIntegerRun, of up to 1..8 values each, come
    // between the single reads.
    const bool runs = size > 1 && (data[1] & 1) != 0;
    const int runLength = size > 1 ? (data[1] >> 1) % 8 + 1 : 1;
    reference::Cursor model{bytes};
    for (;;) {
        if (runs) {
            int left = runLength;
            readIntegerRun(reader, [&](std::int32_t value) {
                // Only tokens that cannot fail are read in a run.
                const reference::Number expected = model.number();
                check(!expected.missing && !expected.malformed && model.take() == 0,
                      "a run read a token it must not");
                if (value != expected.value) disagree("readIntegerRun", expected.value, value);
                return --left > 0;
            });
            check(IoStatus == 0, "a run set a status");
        }
        const reference::Number expected = model.number();
        const int expectedStatus = model.take();
        const std::int32_t got = readInteger(reader);
        const std::uint16_t status = takeIoStatus();
        if (status != expectedStatus) disagree("readInteger status", expectedStatus, status);
        if (got != expected.value) disagree("readInteger value", expected.value, got);
        if (expected.missing) break;
        const auto offset = static_cast<std::int64_t>(expected.offset);
        if (reader.tokenStart + 1 != offset) {
            disagree("readInteger token offset", offset, reader.tokenStart + 1);
        }
        check(!expected.malformed ||
                  std::string(reader.badToken.bytes, reader.badToken.length) == expected.token,
              "readInteger bad token bytes");
    }
    // The end (or a Ctrl-Z) stays where it is.
    check(readInteger(reader) == 0 && takeIoStatus() == 0, "a read after the end changed");
    close(reader);
    check(takeIoStatus() == 0, "close failed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkParse(data, size);
    checkReads(data, size);
    return 0;
}
