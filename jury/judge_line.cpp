#include "jury/judge_line.h"

#include "checker/legacy_message.h"

void appendReportBytes(Utf8Text& text, const char* bytes, std::int32_t count) {
    constexpr char Hex[] = "0123456789abcdef";
    for (std::int32_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\\') {
            appendText(text, "\\\\");
        } else if (byte >= 0x20 && byte <= 0x7E) {
            const char shown[2] = {static_cast<char>(byte), '\0'};
            appendText(text, shown);
        } else {
            const char escaped[5] = {'\\', 'x', Hex[byte >> 4], Hex[byte & 0x0F], '\0'};
            appendText(text, escaped);
        }
    }
}

void appendJudgedLine(Utf8Text& text, std::int32_t number, const Outcome& outcome) {
    appendDecimal(text, number);
    if (isCheckerFailure(outcome.kind)) {
        appendText(text, " 400 - ");
    } else {
        appendText(text, " 200 ");
        appendDecimal(text, legacyScore(outcome.kind));
        appendText(text, " ");
    }
    const BoundedString message = legacyMessage(outcome);
    appendReportBytes(text, message.bytes, message.length);
    appendText(text, "\n");
}
