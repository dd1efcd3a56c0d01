#include "textio/integer_reading.h"

#include "textio/byte_scan.h"

namespace {

constexpr std::uint8_t NotADigit = 0xFF;

struct DigitTable {
    std::uint8_t value[256];
};

constexpr DigitTable makeDigitTable() {
    DigitTable table{};
    for (int b = 0; b < 256; ++b) table.value[b] = NotADigit;
    for (int d = 0; d < 10; ++d) table.value['0' + d] = static_cast<std::uint8_t>(d);
    for (int d = 0; d < 6; ++d) {
        table.value['A' + d] = static_cast<std::uint8_t>(10 + d);
        table.value['a' + d] = static_cast<std::uint8_t>(10 + d);
    }
    return table;
}

constexpr DigitTable Digits = makeDigitTable();

// The value of a token, or 0 with StatusBadNumber and the token kept in reader.badToken when it
// does not parse. A read failure that ended the token is already in IoStatus and stays there.
std::int32_t finishToken(TextReader& reader, const unsigned char* token, std::int32_t length) {
    const ParsedInteger parsed = parseInteger(token, length);
    if (parsed.errorPosition != 0) {
        if (IoStatus == 0) {
            IoStatus = StatusBadNumber;
            reader.badToken.length = 0;
            appendToBounded(reader.badToken, reinterpret_cast<const char*>(token), length);
        }
        return 0;
    }
    return parsed.value;
}

}  // namespace

ParsedInteger parseInteger(const unsigned char* token, std::int32_t length) {
    // Positions are 1-based: byte i is token[i - 1].
    std::int32_t i = 1;
    bool negative = false;
    if (length >= 1 && token[0] == '+') {
        i = 2;
    } else if (length >= 1 && token[0] == '-') {
        negative = true;
        i = 2;
    }
    std::uint32_t base = 10;
    if (i <= length) {
        const unsigned char first = token[i - 1];
        if (first == '$') {
            base = 16;
            i += 1;
        } else if (first == '%') {
            base = 2;
            i += 1;
        } else if (first == '&') {
            base = 8;
            i += 1;
        } else if (first == '0' && i < length && (token[i] == 'x' || token[i] == 'X')) {
            base = 16;
            i += 2;
        }
    }
    while (i < length && token[i - 1] == '0') ++i;
    if (i > length) return ParsedInteger{0, i};

    const std::uint64_t limit =
        base == 10 ? (negative ? 2147483648u : 2147483647u) : 4294967295u;
    std::uint64_t value = 0;
    for (; i <= length; ++i) {
        const std::uint32_t digit = Digits.value[token[i - 1]];
        if (digit >= base) return ParsedInteger{0, i};
        value = value * base + digit;  // value <= 2^32 before, so this cannot wrap
        if (value > limit) return ParsedInteger{0, i};
    }
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative) bits = 0u - bits;
    return ParsedInteger{toInt32(bits), 0};
}

ParsedInteger parseInteger(const BoundedString& token) {
    return parseInteger(reinterpret_cast<const unsigned char*>(token.bytes), token.length);
}

std::int32_t integer_reading::detail::readAnyInteger(TextReader& reader) {
    // The usual token near the end of the buffer, parsed from a copy of the bytes left, padded
    // with a byte that is neither a blank nor a digit: a token that runs on to the end of the
    // buffer is then left to the general path, as it may go on after the next refill.
    const std::int32_t left = reader.bufEnd - reader.bufPos;
    if (left > 0 && left < integer_reading::UsualTokenSpan) {
        unsigned char tail[integer_reading::UsualTokenSpan];
        for (std::int32_t i = 0; i < integer_reading::UsualTokenSpan; ++i) {
            tail[i] = i < left ? reader.buffer[reader.bufPos + i] : 'x';
        }
        const unsigned char* at = tail;
        std::uint32_t value = 0;
        const unsigned char* first = tail;
        if (integer_reading::parseUsualToken(at, value, first)) {
            reader.tokenStart = reader.bufferStart + reader.bufPos + (first - tail);
            reader.bufPos += static_cast<std::int32_t>(at - tail);
            return static_cast<std::int32_t>(value);
        }
    }

    // A missing number (the end of the file, or a Ctrl-Z) lies where the reading stopped.
    for (;;) {
        if (reader.bufPos >= reader.bufEnd && !refill(reader)) {
            reader.tokenStart = reader.bufferStart;
            return 0;
        }
        reader.bufPos = byte_scan::skipBlanks(reader.buffer, reader.bufPos, reader.bufEnd);
        if (reader.bufPos < reader.bufEnd) break;
    }
    if (reader.buffer[reader.bufPos] == byte_scan::CtrlZ) {
        reader.tokenStart = reader.bufferStart + reader.bufPos;
        return 0;
    }

    // A token that lies wholly in the buffer is parsed where it stands.
    const std::int32_t start = reader.bufPos;
    reader.tokenStart = reader.bufferStart + start;
    std::int32_t limit = start + BoundedStringCapacity;
    if (limit > reader.bufEnd) limit = reader.bufEnd;
    std::int32_t stop = byte_scan::findBlank(reader.buffer, start + 1, limit);
    reader.bufPos = stop;
    if (stop < reader.bufEnd || stop - start == BoundedStringCapacity) {
        return finishToken(reader, reader.buffer + start, stop - start);
    }

    // The token runs on past the buffer: collect it across refills.
    BoundedString token = emptyBoundedString();
    appendToBounded(token, reinterpret_cast<const char*>(reader.buffer + start), stop - start);
    while (token.length < BoundedStringCapacity && refill(reader)) {
        limit = BoundedStringCapacity - token.length;
        if (limit > reader.bufEnd) limit = reader.bufEnd;
        stop = byte_scan::findBlank(reader.buffer, 0, limit);
        appendToBounded(token, reinterpret_cast<const char*>(reader.buffer), stop);
        reader.bufPos = stop;
        if (stop < reader.bufEnd) break;
    }
    return finishToken(reader, reinterpret_cast<const unsigned char*>(token.bytes), token.length);
}
