#pragma once
// A deliberately plain model of the reading rules, for the fuzz targets to judge the product code
// against. It shares no code with textio/ but the names of the bytes CR, LF and Ctrl-Z: it works
// on a whole file held in a string, one byte at a time, with wide integers, and is meant to be
// checked by reading it. A token's offset is its index in that string plus one.

#include <cstddef>
#include <cstdint>
#include <string>

#include "textio/byte_scan.h"

namespace reference {

using byte_scan::Cr;
using byte_scan::CtrlZ;
using byte_scan::Lf;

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
    // 1-based offset of the token's first byte; for a missing number, of the byte where the
    // reading stopped (the Ctrl-Z, or one past the last byte of the file).
    std::size_t offset;
    std::string token;   // the token's bytes, at most 255; empty when missing
};

// The status a read leaves: none, a token that does not parse, or the injected read fault.
constexpr int NoStatus = 0;
constexpr int BadNumber = 106;

// A cursor over a whole file with the line and number operations, and the status word: the first
// failure stays, and every operation returns at once while it is set. A read fault can be set at
// a byte offset: the attempt to look at that byte (or, at the file's size, past the last byte)
// fails with `faultStatus`, and so does every later one.
struct Cursor {
    const std::string& bytes;
    std::size_t faultAt = std::string::npos;
    int faultStatus = 0;
    std::size_t pos = 0;
    int status = NoStatus;

    // The status, cleared.
    int take() {
        const int s = status;
        status = NoStatus;
        return s;
    }

    // True when a byte is at pos; false at the end of the file, and false with the fault's status
    // when the byte cannot be read.
    bool have() {
        if (status != NoStatus) return false;
        if (pos >= faultAt) {
            status = faultStatus;
            return false;
        }
        return pos < bytes.size();
    }
    unsigned char peek() const { return static_cast<unsigned char>(bytes[pos]); }

    // Up to `maxLength` bytes before the next CR or LF; the line end stays.
    std::string lineRest(std::size_t maxLength) {
        std::string line;
        while (line.size() < maxLength && have() && peek() != Cr && peek() != Lf) {
            line += bytes[pos++];
        }
        return line;
    }

    // Past the next LF, or CR with one LF after it; stops in front of a Ctrl-Z.
    void skipLine() {
        while (have() && peek() != CtrlZ) {
            const unsigned char b = peek();
            ++pos;
            if (b == Lf) return;
            if (b == Cr) {
                if (have() && peek() == Lf) ++pos;
                return;
            }
        }
    }

    // Skips spaces and tabs; true at CR, LF, Ctrl-Z or the end of the file (or when it fails).
    bool atLineEnd() {
        while (have() && (peek() == ' ' || peek() == '\t')) ++pos;
        return !have() || peek() == Cr || peek() == Lf || peek() == CtrlZ;
    }

    // Skips blanks up to a Ctrl-Z, then takes a token of at most 255 non-blank bytes. A token
    // that does not parse sets BadNumber, unless a read fault ended it.
    Number number() {
        while (have() && isBlank(peek()) && peek() != CtrlZ) ++pos;
        if (!have() || peek() == CtrlZ) return Number{true, false, 0, pos + 1, std::string()};
        const std::size_t start = pos;
        while (pos - start < 255 && have() && !isBlank(peek())) ++pos;
        std::string token = bytes.substr(start, pos - start);
        const Parsed parsed =
            parse(reinterpret_cast<const unsigned char*>(token.data()), token.size());
        if (parsed.errorPosition != 0) {
            if (status == NoStatus) status = BadNumber;
            return Number{false, true, 0, start + 1, token};
        }
        return Number{false, false, parsed.value, start + 1, token};
    }
};

}  // namespace reference
