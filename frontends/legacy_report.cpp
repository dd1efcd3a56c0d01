#include "frontends/legacy_report.h"

#include "checker/legacy_message.h"
#include "platform/platform.h"

namespace {

// Standard output as a text stream: a 256-byte buffer written out when full and at every line end.
struct OutputStream {
    char bytes[256];
    std::int32_t count;
};

void flush(OutputStream& out) {
    if (out.count > 0) platform::writeStandardOutput(out.bytes, out.count);
    out.count = 0;
}

void put(OutputStream& out, const char* bytes, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        if (out.count == static_cast<std::int32_t>(sizeof out.bytes)) flush(out);
        out.bytes[out.count++] = bytes[i];
    }
}

void put(OutputStream& out, const char* literal) {
    std::int32_t count = 0;
    while (literal[count] != '\0') ++count;
    put(out, literal, count);
}

void putDecimal(OutputStream& out, std::int32_t value) {
    char digits[12];
    std::int32_t count = 0;
    std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        digits[sizeof digits - 1 - count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[sizeof digits - 1 - count++] = '-';
    put(out, digits + sizeof digits - count, count);
}

void endLine(OutputStream& out) {
    put(out, "\r\n", 2);
    flush(out);
}

}  // namespace

void reportFailure(const BoundedString& message) {
    OutputStream out{};
    put(out, "400");
    endLine(out);
    put(out, "Error: ");
    put(out, message.bytes, message.length);
    endLine(out);
    platform::exitProcess(0);
}

void reportVerdict(Int16 score, const BoundedString& message) {
    OutputStream out{};
    put(out, "200");
    endLine(out);
    put(out, "Score: ");
    putDecimal(out, score);
    endLine(out);
    put(out, "Error: ");
    put(out, message.bytes, message.length);
    endLine(out);
    platform::exitProcess(0);
}

void reportOutcome(const Outcome& outcome) {
    const BoundedString message = legacyMessage(outcome);
    if (isCheckerFailure(outcome.kind)) reportFailure(message);
    reportVerdict(legacyScore(outcome.kind), message);
}
