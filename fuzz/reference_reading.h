#pragma once
// A deliberately plain model of the reading rules, for the fuzz targets to judge the product code
// against. It shares no code with textio/: it works on a whole file held in a string, one byte at
// a time, with wide integers, and is meant to be checked by reading it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace reference {

constexpr unsigned char Cr = 13;
constexpr unsigned char Lf = 10;
constexpr unsigned char CtrlZ = 26;

// Blank: every byte up to 32.
inline bool isBlank(unsigned char b) { return b <= 32; }

// The value of a digit in any base up to 16, or -1.
inline int digitValue(unsigned char b) {
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    return -1;
}

struct Parsed {
    std::int64_t value;          // as a signed 32-bit number; 0 on failure
    std::int64_t errorPosition;  // 0 on success
};

// One token: an optional sign, an optional base prefix, leading zeros, digits. Decimal is limited
// to the int32 range (-2^31 with a minus sign), the other bases to 2^32 - 1, and a minus sign
// negates modulo 2^32. Positions are 1-based.
inline Parsed parse(const unsigned char* t, std::size_t length) {
    const auto L = static_cast<std::int64_t>(length);
    auto at = [&](std::int64_t position) { return t[position - 1]; };
    std::int64_t i = 1;
    bool negative = false;
    if (i <= L && at(i) == '+') {
        i += 1;
    } else if (i <= L && at(i) == '-') {
        negative = true;
        i += 1;
    }
    int base = 10;
    if (i <= L) {
        if (at(i) == '$') {
            base = 16;
            i += 1;
        } else if (at(i) == '%') {
            base = 2;
            i += 1;
        } else if (at(i) == '&') {
            base = 8;
            i += 1;
        } else if (at(i) == '0' && i < L && (at(i + 1) == 'x' || at(i + 1) == 'X')) {
            base = 16;
            i += 2;
        }
    }
    while (i < L && at(i) == '0') i += 1;
    if (i > L) return Parsed{0, i};

    const __int128 limit = base == 10 ? (negative ? (__int128{1} << 31) : (__int128{1} << 31) - 1)
                                      : (__int128{1} << 32) - 1;
    __int128 v = 0;
    for (; i <= L; ++i) {
        const int digit = digitValue(at(i));
        if (digit < 0 || digit >= base) return Parsed{0, i};
        v = v * base + digit;
        if (v > limit) return Parsed{0, i};
    }
    if (negative) v = -v;
    // Down to 32 bits, two's complement.
    __int128 wrapped = v % (__int128{1} << 32);
    if (wrapped < 0) wrapped += __int128{1} << 32;
    if (wrapped >= (__int128{1} << 31)) wrapped -= __int128{1} << 32;
    return Parsed{static_cast<std::int64_t>(wrapped), 0};
}

// The low 16 bits of a number, as a signed 16-bit value.
inline int low16(std::int64_t v) {
    std::int64_t r = v % 65536;
    if (r < 0) r += 65536;
    return r >= 32768 ? static_cast<int>(r - 65536) : static_cast<int>(r);
}

struct Number {
    bool missing;        // the file ended (or a Ctrl-Z came) before any token: reads as 0
    bool malformed;      // the token did not parse
    std::int64_t value;  // 0 when missing or malformed
};

// A cursor over a whole file with the line and number operations.
struct Cursor {
    const std::string& bytes;
    std::size_t pos = 0;

    bool atEnd() const { return pos >= bytes.size(); }
    unsigned char peek() const { return static_cast<unsigned char>(bytes[pos]); }

    // Up to `maxLength` bytes before the next CR or LF; the line end stays.
    std::string lineRest(std::size_t maxLength) {
        std::string line;
        while (!atEnd() && line.size() < maxLength && peek() != Cr && peek() != Lf) {
            line += bytes[pos++];
        }
        return line;
    }

    // Past the next LF, or CR with one LF after it; stops in front of a Ctrl-Z.
    void skipLine() {
        while (!atEnd() && peek() != CtrlZ) {
            const unsigned char b = peek();
            ++pos;
            if (b == Lf) return;
            if (b == Cr) {
                if (!atEnd() && peek() == Lf) ++pos;
                return;
            }
        }
    }

    // Skips spaces and tabs; true at CR, LF, Ctrl-Z or the end of the file.
    bool atLineEnd() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t')) ++pos;
        return atEnd() || peek() == Cr || peek() == Lf || peek() == CtrlZ;
    }

    // Skips blanks up to a Ctrl-Z, then takes a token of at most 255 non-blank bytes.
    Number number() {
        while (!atEnd() && isBlank(peek()) && peek() != CtrlZ) ++pos;
        if (atEnd() || peek() == CtrlZ) return Number{true, false, 0};
        const std::size_t start = pos;
        while (!atEnd() && pos - start < 255 && !isBlank(peek())) ++pos;
        const Parsed parsed =
            parse(reinterpret_cast<const unsigned char*>(bytes.data()) + start, pos - start);
        if (parsed.errorPosition != 0) return Number{false, true, 0};
        return Number{false, false, parsed.value};
    }
};

}  // namespace reference
