#include "text/utf8_text.h"

namespace {

// U+FFFD, written for a byte that is not UTF-8 and, as a reference, for a character XML refuses.
constexpr char ReplacementCharacter[] = "\xEF\xBF\xBD";
constexpr std::uint32_t ReplacementCodePoint = 0xFFFD;

// Appends `count` bytes as one piece: all of them, or none and the text is full from then on.
void appendPiece(Utf8Text& text, const char* bytes, std::int32_t count) {
    if (text.full || text.length < 0 || text.length > Utf8TextCapacity) {
        text.full = true;
        return;
    }
    if (count > Utf8TextCapacity - text.length) {
        text.full = true;
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) text.bytes[text.length + i] = bytes[i];
    text.length += count;
}

// Writes `magnitude` in decimal so that it ends just before `end`; returns its first digit.
char* writeDecimal(char* end, std::uint64_t magnitude) {
    char* first = end;
    do {
        *--first = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    return first;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

// The length of the well-formed UTF-8 sequence that starts `bytes` (`count` of them readable),
// with its code point in `codePoint`; 0 when none starts there (a stray or overlong byte, a
// surrogate, a code point above U+10FFFF, a sequence cut short).
std::int32_t decodeUtf8(const unsigned char* bytes, std::int32_t count, std::uint32_t& codePoint) {
    const unsigned char lead = bytes[0];
    if (lead < 0x80u) {
        codePoint = lead;
        return 1;
    }
    std::int32_t length = 0;
    unsigned char low = 0x80u;   // the range of the second byte
    unsigned char high = 0xBFu;
    if (lead >= 0xC2u && lead <= 0xDFu) {
        length = 2;
    } else if (lead >= 0xE0u && lead <= 0xEFu) {
        length = 3;
        if (lead == 0xE0u) low = 0xA0u;   // overlong
        if (lead == 0xEDu) high = 0x9Fu;  // surrogates
    } else if (lead >= 0xF0u && lead <= 0xF4u) {
        length = 4;
        if (lead == 0xF0u) low = 0x90u;   // overlong
        if (lead == 0xF4u) high = 0x8Fu;  // above U+10FFFF
    } else {
        return 0;
    }
    if (count < length || bytes[1] < low || bytes[1] > high) return 0;
    std::uint32_t value = lead & (0x7Fu >> length);
    for (std::int32_t i = 1; i < length; ++i) {
        if (!isContinuation(bytes[i])) return 0;
        value = (value << 6) | (bytes[i] & 0x3Fu);
    }
    codePoint = value;
    return length;
}

// Appends `count` bytes a character at a time, each whole; a byte that starts no well-formed
// UTF-8 sequence as U+FFFD, and with `percentEscaped` each '%' as "\x25".
void appendCharacters(Utf8Text& text, const char* bytes, std::int32_t count,
                      bool percentEscaped) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    std::int32_t done = 0;
    while (done < count) {
        std::uint32_t codePoint = 0;
        const std::int32_t length = decodeUtf8(at + done, count - done, codePoint);
        if (length == 0) {
            appendPiece(text, ReplacementCharacter, 3);
            ++done;
        } else if (percentEscaped && codePoint == '%') {
            appendPiece(text, "\\x25", 4);
            ++done;
        } else {
            appendPiece(text, bytes + done, length);
            done += length;
        }
    }
}

// The bytes escaped and cut, and a double quote written "\"" when `quoted`.
void appendEscapedBytes(Utf8Text& text, const char* bytes, std::int32_t count, bool quoted) {
    constexpr char Hex[] = "0123456789abcdef";
    const std::int32_t shown = count < EscapedByteLimit ? count : EscapedByteLimit;
    for (std::int32_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\\' || (quoted && byte == '"')) {
            const char escape[] = {'\\', bytes[i]};
            appendPiece(text, escape, 2);
        } else if (byte >= 0x20u && byte <= 0x7Eu) {
            appendPiece(text, bytes + i, 1);
        } else {
            const char escape[] = {'\\', 'x', Hex[byte >> 4], Hex[byte & 0x0Fu]};
            appendPiece(text, escape, 4);
        }
    }
    if (count > EscapedByteLimit) appendPiece(text, "...", 3);
}

}  // namespace

void clearText(Utf8Text& text) {
    text.length = 0;
    text.full = false;
}

void appendText(Utf8Text& text, const char* literal) {
    std::int32_t count = 0;
    while (literal[count] != '\0') ++count;
    appendText(text, literal, count);
}

void appendText(Utf8Text& text, const char* bytes, std::int32_t count) {
    appendCharacters(text, bytes, count, false);
}

void appendDecimal(Utf8Text& text, std::int64_t value) {
    char digits[21];  // a sign and 20 digits
    char* const end = digits + sizeof digits;
    // The magnitude in unsigned arithmetic, so that the most negative value has one too.
    const std::uint64_t magnitude = value < 0 ? 0u - static_cast<std::uint64_t>(value)
                                              : static_cast<std::uint64_t>(value);
    char* first = writeDecimal(end, magnitude);
    if (value < 0) *--first = '-';
    appendPiece(text, first, static_cast<std::int32_t>(end - first));
}

void appendOrdinal(Utf8Text& text, std::int64_t value) {
    appendDecimal(text, value);
    const std::int64_t lastTwo = (value < 0 ? -(value % 100) : value % 100);
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (lastTwo % 10 == 1) suffix = "st";
        if (lastTwo % 10 == 2) suffix = "nd";
        if (lastTwo % 10 == 3) suffix = "rd";
    }
    appendPiece(text, suffix, 2);
}

void appendEscaped(Utf8Text& text, const char* bytes, std::int32_t count) {
    appendEscapedBytes(text, bytes, count, false);
}

void appendQuoted(Utf8Text& text, const char* bytes, std::int32_t count) {
    appendPiece(text, "\"", 1);
    appendEscapedBytes(text, bytes, count, true);
    appendPiece(text, "\"", 1);
}

void appendSystemError(Utf8Text& text, std::uint16_t code, const char* systemText) {
    appendText(text, "error ");
    appendDecimal(text, code);
    if (systemText == nullptr) return;
    std::int32_t length = 0;
    while (length <= EscapedByteLimit && systemText[length] != '\0') ++length;
    appendText(text, " (");
    appendEscaped(text, systemText, length);
    appendText(text, ")");
}

void appendLegacyText(Utf8Text& text, const char* literal) {
    for (const char* at = literal; *at != '\0'; ++at) {
        if (*at == '\x84') {
            appendPiece(text, "\xC3\xA4", 2);
        } else {
            appendPiece(text, at, 1);
        }
    }
}

void appendXmlEscaped(Utf8Text& text, const Utf8Text& source) {
    const auto* at = reinterpret_cast<const unsigned char*>(source.bytes);
    const std::int32_t count = source.length;
    std::int32_t done = 0;
    while (done < count) {
        std::uint32_t codePoint = ReplacementCodePoint;
        const std::int32_t length = decodeUtf8(at + done, count - done, codePoint);
        done += length == 0 ? 1 : length;
        if (length == 0) codePoint = ReplacementCodePoint;
        switch (codePoint) {
        case '<': appendPiece(text, "&lt;", 4); continue;
        case '>': appendPiece(text, "&gt;", 4); continue;
        case '&': appendPiece(text, "&amp;", 5); continue;
        case '"': appendPiece(text, "&quot;", 6); continue;
        default: break;
        }
        if (codePoint >= 0x20u && codePoint <= 0x7Eu) {
            const char byte = static_cast<char>(codePoint);
            appendPiece(text, &byte, 1);
            continue;
        }
        // The characters XML allows: tab, LF, CR, and the rest of Unicode but the C0 controls,
        // the surrogates (never decoded) and U+FFFE, U+FFFF.
        const bool allowed = codePoint == 0x09u || codePoint == 0x0Au || codePoint == 0x0Du ||
                             (codePoint >= 0x20u && codePoint != 0xFFFEu && codePoint != 0xFFFFu);
        if (!allowed) codePoint = ReplacementCodePoint;
        char reference[10];  // "&#1114111;" at most
        char* const end = reference + sizeof reference;
        end[-1] = ';';
        char* first = writeDecimal(end - 1, codePoint);
        *--first = '#';
        *--first = '&';
        appendPiece(text, first, static_cast<std::int32_t>(end - first));
    }
}

void appendPercentEscaped(Utf8Text& text, const Utf8Text& source) {
    appendCharacters(text, source.bytes, source.length, true);
}

bool sameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
