#include "checker/report.h"

#include "checker/answer_verification.h"
#include "checker/jury_analysis.h"
#include "platform/platform.h"
#include "textio/text_reader.h"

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

void reportFailure(const char* message) { reportFailure(boundedString(message)); }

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

void reportVerdict(Int16 score, const char* message) {
    reportVerdict(score, boundedString(message));
}

void runChecker() {
    TextReader reader{};
    assign(reader, "rk.sis");
    openForReading(reader);
    if (takeIoStatus() != 0) reportFailure(message::JuryOpen);

    JuryAnalysis analysis = analyseJuryFile(reader);

    assign(reader, "rk.val");
    openForReading(reader);
    if (takeIoStatus() != 0) reportFailure(message::AnswerOpen);

    verifyAnswer(reader, analysis);

    close(reader);
    if (takeIoStatus() != 0) reportFailure(message::AnswerClose);
    reportVerdict(100, message::Accepted);
}
