#pragma once
// Whitespace-delimited integer tokens in decimal, "$" or "0x" hexadecimal, "%" binary and "&"
// octal notation, with one optional sign and any leading zeros.

#include <cstdint>

#include "textio/basic_types.h"
#include "textio/byte_scan.h"
#include "textio/text_reader.h"

struct ParsedInteger {
    std::int32_t value;          // 0 on failure
    std::int32_t errorPosition;  // 0 on success, else the 1-based position of the offending byte,
                                 // or one past the end when nothing was left to parse
};

// Parses a whole token. Decimal accepts -2147483648..2147483647; the other bases accept up to
// 4294967295, taken as a 32-bit two's-complement value (so "$FFFFFFFF" is -1), and a minus sign
// negates modulo 2^32.
ParsedInteger parseInteger(const BoundedString& token);
ParsedInteger parseInteger(const unsigned char* token, std::int32_t length);

// Skips blanks (every byte up to 32, line ends included) and reads the token up to the next blank
// or Ctrl-Z, at most 255 bytes; the read position is left on the byte after it. The end of the
// file or a Ctrl-Z before any token yields 0 without a status. A token that does not parse is
// consumed, sets StatusBadNumber, is kept in reader.badToken and yields 0. A read failure inside a
// token ends it there: its status stays, and the bytes before it are parsed as the token. The
// offset of the token's first byte is left in reader.tokenStart.
inline std::int32_t readInteger(TextReader& reader);

// readInteger called again and again, each value passed to `take(value)`, which returns whether
// to read on, for as long as the next token is a usual one (see below) and lies well inside the
// buffer. Returns when the next token is another kind, or lies near the end of the buffer (then
// readInteger takes it), or `take` says stop; `take` must not use the reader. None of these
// tokens can set a status, and nothing is read while IoStatus is nonzero. The read
// position stays in a register meanwhile and is stored once at the end, which keeps a long run
// of small tokens from chaining every step through memory. reader.tokenStart is not kept.
template <typename Take>
inline void readIntegerRun(TextReader& reader, Take take);

namespace integer_reading {

namespace detail {
// readInteger for every token, called by the inline readInteger for all but the usual token. The
// reader must be open and IoStatus 0.
std::int32_t readAnyInteger(TextReader& reader);
}  // namespace detail

// The usual token is at most two blanks (a space, a line end, CR LF), one to nine decimal digits
// (too few to overflow), and a blank; UsualTokenSpan bytes hold the longest.
constexpr std::int32_t UsualBlanks = 2;
constexpr std::int32_t UsualDigits = 9;
constexpr std::int32_t UsualTokenSpan = UsualBlanks + UsualDigits + 1;

// A blank that the skip before a token passes over: any but Ctrl-Z, which ends the file.
constexpr bool isSkippedBlank(unsigned char byte) {
    return byte_scan::isBlank(byte) && byte != byte_scan::CtrlZ;
}

// Parses the usual token at `at`, which must have UsualTokenSpan readable bytes. On success
// returns true, sets `value` and `first` (the token's first digit) and moves `at` to the blank
// after the token; otherwise leaves all three.
inline bool parseUsualToken(const unsigned char*& at, std::uint32_t& value,
                            const unsigned char*& first) {
    const unsigned char* next = at;
    for (std::int32_t i = 0; i < UsualBlanks; ++i) {
        // A branch, not a table step: the usual layout is predictable, and the branch keeps the
        // next load off the chain of this one.
        if (isSkippedBlank(*next)) ++next;
    }
    std::uint32_t parsed = static_cast<std::uint32_t>(*next) - '0';
    if (parsed >= 10) return false;
    const unsigned char* const start = next++;
    std::uint32_t digit = 0;
    while (next - start < UsualDigits && (digit = static_cast<std::uint32_t>(*next) - '0') < 10) {
        parsed = parsed * 10 + digit;
        ++next;
    }
    if (!byte_scan::isBlank(*next)) return false;
    at = next;
    value = parsed;
    first = start;
    return true;
}

}  // namespace integer_reading

inline std::int32_t readInteger(TextReader& reader) {
    if (IoStatus != 0) return 0;
    if (reader.mode != ReaderMode::Reading) {
        IoStatus = StatusNotOpen;
        return 0;
    }
    // The usual token where it lies far enough from the end of the buffer that no byte test needs
    // a bound; anything else goes to readAnyInteger, from the same read position.
    if (reader.bufEnd - reader.bufPos >= integer_reading::UsualTokenSpan) {
        const unsigned char* at = reader.buffer + reader.bufPos;
        std::uint32_t value = 0;
        const unsigned char* first = at;
        if (integer_reading::parseUsualToken(at, value, first)) {
            reader.bufPos = static_cast<std::int32_t>(at - reader.buffer);
            reader.tokenStart = reader.bufferStart + (first - reader.buffer);
            return static_cast<std::int32_t>(value);
        }
    }
    return integer_reading::detail::readAnyInteger(reader);
}

template <typename Take>
inline void readIntegerRun(TextReader& reader, Take take) {
    if (IoStatus != 0 || reader.mode != ReaderMode::Reading) return;
    const unsigned char* const buffer = reader.buffer;
    const std::int32_t lastStart = reader.bufEnd - integer_reading::UsualTokenSpan;
    std::int32_t pos = reader.bufPos;
    std::uint32_t value = 0;
    for (;;) {
        if (pos > lastStart) break;
        const unsigned char* at = buffer + pos;
        const unsigned char* first = at;
        if (!integer_reading::parseUsualToken(at, value, first)) break;
        pos = static_cast<std::int32_t>(at - buffer);
        if (!take(static_cast<std::int32_t>(value))) break;
    }
    reader.bufPos = pos;
}
