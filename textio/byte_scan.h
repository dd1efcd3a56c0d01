#pragma once
// Scans of the reader's buffer for the first byte of interest: the line end, the end of a run
// of blanks, the next blank. Each steps over 32 bytes at a time while a quick test of their four
// words shows no such byte among them, then over 8 bytes at a time while a word holds none, then
// tests byte by byte, and returns the index of the first byte in [pos, end) that it stops at, or
// `end` when there is none. A scan reads no byte outside [pos, end).

#include <cstdint>
#include <cstring>

namespace byte_scan {

constexpr std::uint64_t Ones = 0x0101010101010101u;
constexpr std::uint64_t HighBits = 0x8080808080808080u;

inline std::uint64_t loadWord(const unsigned char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Nonzero when some byte of `word` is below `limit` (limit at most 128).
constexpr std::uint64_t bytesBelow(std::uint64_t word, unsigned limit) {
    return (word - Ones * limit) & ~word & HighBits;
}

// Nonzero when some byte of `word` is above `limit` (limit at most 127).
constexpr std::uint64_t bytesAbove(std::uint64_t word, unsigned limit) {
    return ((word + Ones * (127u - limit)) | word) & HighBits;
}

// Nonzero when some byte of `word` equals `value`.
constexpr std::uint64_t bytesEqual(std::uint64_t word, unsigned char value) {
    return bytesBelow(word ^ (Ones * value), 1);
}

// 0x80 in every byte of `word` that is 0, and 0 elsewhere (no false positives).
constexpr std::uint64_t zeroBytes(std::uint64_t word) {
    return ~(((word & ~HighBits) + ~HighBits) | word) & HighBits;
}

// The first index in [pos, end) whose byte satisfies `stopsAt`. `mayStop(word)` must be nonzero
// for every eight-byte word that holds such a byte; so must `blockMayStop(word)`, which tests the
// words of long stretches, 32 bytes a step, and may be a cheaper test with more false alarms.
template <typename BlockTest, typename WordTest, typename ByteTest>
inline std::int32_t scan(const unsigned char* buffer, std::int32_t pos, std::int32_t end,
                         BlockTest blockMayStop, WordTest mayStop, ByteTest stopsAt) {
    for (;;) {
        while (end - pos >= 32 &&
               (blockMayStop(loadWord(buffer + pos)) | blockMayStop(loadWord(buffer + pos + 8)) |
                blockMayStop(loadWord(buffer + pos + 16)) |
                blockMayStop(loadWord(buffer + pos + 24))) == 0) {
            pos += 32;
        }
        while (end - pos >= 8 && mayStop(loadWord(buffer + pos)) == 0) pos += 8;
        const std::int32_t stop = end - pos >= 8 ? pos + 8 : end;
        for (; pos < stop; ++pos) {
            if (stopsAt(buffer[pos])) return pos;
        }
        if (pos >= end) return end;
    }
}

template <typename WordTest, typename ByteTest>
inline std::int32_t scan(const unsigned char* buffer, std::int32_t pos, std::int32_t end,
                         WordTest mayStop, ByteTest stopsAt) {
    return scan(buffer, pos, end, mayStop, mayStop, stopsAt);
}

// The bytes the reading rules name, one definition for the reader and the jury tools' parsers.
constexpr unsigned char Tab = 9;
constexpr unsigned char Lf = 10;
constexpr unsigned char Cr = 13;
constexpr unsigned char CtrlZ = 26;
constexpr unsigned char Space = 32;

// Blank: any byte up to 32, control bytes included.
constexpr bool isBlank(unsigned char byte) { return byte <= Space; }

// The first CR or LF.
inline std::int32_t findLineEnd(const unsigned char* buffer, std::int32_t pos, std::int32_t end) {
    return scan(buffer, pos, end, [](std::uint64_t w) { return bytesBelow(w, 14); },
                [](unsigned char b) { return b == Cr || b == Lf; });
}

// The first CR, LF or Ctrl-Z.
inline std::int32_t findLineEndOrCtrlZ(const unsigned char* buffer, std::int32_t pos,
                                       std::int32_t end) {
    return scan(buffer, pos, end, [](std::uint64_t w) { return bytesBelow(w, 27); },
                [](unsigned char b) { return b == Cr || b == Lf || b == CtrlZ; });
}

// The first byte that is neither a space nor a tab. Long stretches of spaces alone take one
// compare a word; a word with tabs takes the exact test.
inline std::int32_t skipSpacesAndTabs(const unsigned char* buffer, std::int32_t pos,
                                      std::int32_t end) {
    return scan(
        buffer, pos, end, [](std::uint64_t w) { return w ^ (Ones * Space); },
        [](std::uint64_t w) {
            return ~(zeroBytes(w ^ (Ones * Space)) | zeroBytes(w ^ (Ones * Tab))) & HighBits;
        },
        [](unsigned char b) { return b != Space && b != Tab; });
}

// The first byte that is not a blank, or is Ctrl-Z.
inline std::int32_t skipBlanks(const unsigned char* buffer, std::int32_t pos, std::int32_t end) {
    return scan(buffer, pos, end,
                [](std::uint64_t w) { return bytesAbove(w, 32) | bytesEqual(w, CtrlZ); },
                [](unsigned char b) { return !isBlank(b) || b == CtrlZ; });
}

// The first blank (Ctrl-Z included).
inline std::int32_t findBlank(const unsigned char* buffer, std::int32_t pos, std::int32_t end) {
    return scan(buffer, pos, end, [](std::uint64_t w) { return bytesBelow(w, 33); },
                [](unsigned char b) { return isBlank(b); });
}

}  // namespace byte_scan
