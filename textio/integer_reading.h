#pragma once
// Whitespace-delimited integer tokens in decimal, "$" or "0x" hexadecimal, "%" binary and "&"
// octal notation, with one optional sign and any leading zeros.

#include <cstdint>
#include <cstring>
#include <type_traits>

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
// Eight bytes that hold only one-digit tokens and the blanks between them (the last token
// closed by the byte after them) are taken a word at a time, and 16 that hold only tokens "0"
// and blanks a vector at a time where the target has vectors (Blocks: byte_scan's kinds of
// block; the default is the target's).
template <typename Blocks = byte_scan::NativeBlocks, typename Take>
inline void readIntegerRun(TextReader& reader, Take take);

// readIntegerRun, with the values of 0 of a stretch of such words and vectors (given once they
// reach integer_reading::PendingZerosLimit, or before anything else) to `takeZeros(count)` at once:
// it must do what `count` calls of take(0) in a row would do, stopping at the first that returns
// false, and return how many of them return true.
template <typename Blocks = byte_scan::NativeBlocks, typename Take, typename TakeZeros>
inline void readIntegerRun(TextReader& reader, Take take, TakeZeros takeZeros);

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

// The most zeros readIntegerRun finds before it gives them to takeZeros.
constexpr std::int32_t PendingZerosLimit = 256;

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

// 0x80 in each byte of `word` that the skip before a token passes over, and 0 elsewhere.
constexpr std::uint64_t skippedBlankBytes(std::uint64_t word) {
    return byte_scan::bytesBelowExactly(word, byte_scan::Space + 1) &
           ~byte_scan::zeroBytes(word ^ (byte_scan::Ones * byte_scan::CtrlZ));
}

// 0x80 in each byte of `word` that is a decimal digit, and 0 elsewhere.
constexpr std::uint64_t digitBytes(std::uint64_t word) {
    return byte_scan::bytesBelowExactly(word, '9' + 1) & ~byte_scan::bytesBelowExactly(word, '0');
}

// The number of bytes marked in `mask` (0x80 or 0 in each byte).
constexpr std::int32_t markedBytes(std::uint64_t mask) {
    return static_cast<std::int32_t>(((mask >> 7) * byte_scan::Ones) >> 56);
}

// True when the eight bytes at `at`, whose skipped blanks are `blanks` and digits `digits`,
// hold nothing else, no two digits side by side (a shift finds them in either byte order), and
// the last of them, if a digit, has a blank after it at at[8].
inline bool isDigitWord(const unsigned char* at, std::uint64_t blanks, std::uint64_t digits) {
    return (blanks | digits) == byte_scan::HighBits && (digits & (digits << 8)) == 0 &&
           (byte_scan::isBlank(at[7]) || byte_scan::isBlank(at[8]));
}

// The number of tokens "0" in the 16 bytes at `at` when they hold only such tokens and the
// blanks the skip passes over, and the last of them, if a digit, has a blank after it at at[16];
// -1 for any other 16 bytes. Reads at[0..16].
inline std::int32_t zeroTokensInVector(const unsigned char* at) {
    byte_scan::ByteVector bytes;
    byte_scan::loadVector(bytes, at);
    const auto zeros = bytes == '0';
    const auto plain = zeros | ((bytes <= byte_scan::Space) & (bytes != byte_scan::CtrlZ));
    std::uint64_t plainHalves[2] = {0, 0};
    std::uint64_t zeroHalves[2] = {0, 0};
    std::memcpy(plainHalves, &plain, sizeof plainHalves);
    std::memcpy(zeroHalves, &zeros, sizeof zeroHalves);
    // Two zeros side by side inside a half, or across the halves' seam (at[7], at[8]), or at the
    // end, make a longer token.
    if ((plainHalves[0] & plainHalves[1]) != ~std::uint64_t{0} ||
        ((zeroHalves[0] & (zeroHalves[0] << 8)) | (zeroHalves[1] & (zeroHalves[1] << 8))) != 0 ||
        !(byte_scan::isBlank(at[7]) || byte_scan::isBlank(at[8])) ||
        !(byte_scan::isBlank(at[15]) || byte_scan::isBlank(at[16]))) {
        return -1;
    }
    const std::uint64_t perByte = (zeroHalves[0] & byte_scan::Ones) + (zeroHalves[1] & byte_scan::Ones);
    return static_cast<std::int32_t>((perByte * byte_scan::Ones) >> 56);
}

// The index just after the last token of the bytes at `at`, which hold one (a byte above 32).
inline std::int32_t afterLastToken(const unsigned char* at, std::int32_t size) {
    std::int32_t i = size - 1;
    while (at[i] <= byte_scan::Space) --i;
    return i + 1;
}

// The index just after the token "0" numbered `index` (from 0) among those at `at`.
inline std::int32_t afterZeroToken(const unsigned char* at, std::int32_t index) {
    std::int32_t i = 0;
    for (;; ++i) {
        if (at[i] == '0' && index-- == 0) break;
    }
    return i + 1;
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

template <typename Blocks, typename Take, typename TakeZeros>
inline void readIntegerRun(TextReader& reader, Take take, TakeZeros takeZeros) {
    if (IoStatus != 0 || reader.mode != ReaderMode::Reading) return;
    const unsigned char* const buffer = reader.buffer;
    const std::int32_t lastStart = reader.bufEnd - integer_reading::UsualTokenSpan;
    std::int32_t pos = reader.bufPos;
    // Just after the last token taken: where the run leaves the reader when the next token is
    // not one it takes, as readInteger would (the blanks after it stay unread). After a word or
    // vector taken whole, `settled` is its start and `settledSpan` its size, and the end of its
    // last token is looked for only when the run ends there; otherwise `settledSpan` is 0.
    std::int32_t settled = pos;
    std::int32_t settledSpan = 0;
    // Zeros found in the words and vectors since `pendingStart`, which hold only tokens "0" and
    // blanks, and not yet given to takeZeros: one call for a stretch of them. `flush` gives them,
    // and when takeZeros stops short leaves the reader after the last zero taken and says so.
    std::int32_t pendingZeros = 0;
    std::int32_t pendingStart = pos;
    const auto flush = [&]() {
        if (pendingZeros == 0) return true;
        const std::int32_t count = pendingZeros;
        pendingZeros = 0;
        const std::int32_t taken = takeZeros(count);
        if (taken < count) {
            reader.bufPos = pendingStart + integer_reading::afterZeroToken(buffer + pendingStart, taken);
            return false;
        }
        return true;
    };
    const auto addZeros = [&](std::int32_t count, std::int32_t span) {
        if (pendingZeros == 0) pendingStart = pos;
        pendingZeros += count;
        settled = pos;
        settledSpan = span;
        // Given now and then, so that a caller that wants few values is not made to wait for
        // the scan of the whole buffer.
        return pendingZeros < integer_reading::PendingZerosLimit || flush();
    };
    std::uint32_t value = 0;
    for (;;) {
        if (pos > lastStart) break;
        const unsigned char* at = buffer + pos;
        // The common run of a long jury file: tokens "0" and blanks, a vector at a time.
        if constexpr (std::is_same_v<Blocks, byte_scan::VectorBlocks>) {
            if (reader.bufEnd - pos > byte_scan::VectorBytes) {
                if (const std::int32_t count = integer_reading::zeroTokensInVector(at); count >= 0) {
                    if (count > 0 && !addZeros(count, byte_scan::VectorBytes)) return;
                    pos += byte_scan::VectorBytes;
                    continue;
                }
            }
        }
        // A word of one-digit tokens: first the usual kind, where every digit is 0.
        const std::uint64_t word = byte_scan::loadWord(at);
        const std::uint64_t blanks = integer_reading::skippedBlankBytes(word);
        const std::uint64_t zeros = byte_scan::zeroBytes(word ^ (byte_scan::Ones * '0'));
        if (integer_reading::isDigitWord(at, blanks, zeros)) {
            // Only where the reading stops needs the bytes.
            if (const std::int32_t count = integer_reading::markedBytes(zeros);
                count > 0 && !addZeros(count, 8)) {
                return;
            }
            pos += 8;
            continue;
        }
        if (integer_reading::isDigitWord(at, blanks, integer_reading::digitBytes(word))) {
            if (!flush()) return;
            for (std::int32_t i = 0; i < 8; ++i) {
                if (at[i] > byte_scan::Space) {
                    settled = pos + i + 1;
                    settledSpan = 0;
                    if (!take(at[i] - '0')) {
                        reader.bufPos = settled;
                        return;
                    }
                }
            }
            pos += 8;
            continue;
        }
        const unsigned char* first = at;
        if (!integer_reading::parseUsualToken(at, value, first)) break;
        if (!flush()) return;
        pos = static_cast<std::int32_t>(at - buffer);
        settled = pos;
        settledSpan = 0;
        if (!take(static_cast<std::int32_t>(value))) break;
    }
    if (!flush()) return;
    if (settledSpan != 0) settled += integer_reading::afterLastToken(buffer + settled, settledSpan);
    reader.bufPos = settled;
}

template <typename Blocks, typename Take>
inline void readIntegerRun(TextReader& reader, Take take) {
    readIntegerRun<Blocks>(reader, take, [&take](std::int32_t count) {
        std::int32_t taken = 0;
        while (taken < count && take(0)) ++taken;
        return taken;
    });
}
