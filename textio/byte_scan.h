#pragma once
// Scans of the reader's buffer for the first byte of interest: the line end, the end of a run
// of blanks, the next blank. Each tests its first word, then steps over a block at a time while
// a quick test of the block shows no such byte in it: 128 bytes, tested as eight 16-byte vectors,
// where the target has instructions for them (SSE2, NEON), then 32 bytes, tested as four words;
// then over 8 bytes at a time while a word holds none, then tests byte by byte. Each returns the
// index of the first byte in [pos, end) that it stops at, or `end` when there is none. A scan
// reads no byte outside [pos, end), and every load is a memcpy, at any alignment.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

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

// 0x80 in every byte of `word` that is below `limit`, and 0 elsewhere (limit 1 to 128; no false
// positives).
constexpr std::uint64_t bytesBelowExactly(std::uint64_t word, unsigned limit) {
    return ~((word & ~HighBits) + Ones * (128u - limit)) & ~word & HighBits;
}

// 16 bytes operated on at once: the compiler's portable vector type.
using ByteVector __attribute__((vector_size(16))) = unsigned char;
constexpr std::int32_t VectorBytes = 16;

#if defined(__SSE2__) || defined(__ARM_NEON)
constexpr bool NativeVectors = true;
#else
constexpr bool NativeVectors = false;  // vectors would be lowered to single bytes: use words
#endif

inline void loadVector(ByteVector& vector, const unsigned char* bytes) {
    std::memcpy(&vector, bytes, sizeof vector);
}

// True when some byte of `vector` (16 bytes: a ByteVector, or a mask a compare gives) is
// nonzero.
template <typename Vector>
inline bool anyByteSet(const Vector& vector) {
    static_assert(sizeof vector == VectorBytes, "a vector of 16 bytes");
    std::uint64_t halves[2] = {0, 0};
    std::memcpy(halves, &vector, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// How a scan steps over long stretches: four words a block, or first eight vectors a block.
struct WordBlocks {
    static constexpr std::int32_t Size = 32;
};
struct VectorBlocks {
    static constexpr std::int32_t Size = 8 * VectorBytes;
};
using NativeBlocks = std::conditional_t<NativeVectors, VectorBlocks, WordBlocks>;

// The eight vectors of the 128 bytes at `block`, each changed in place by `prepare`, folded
// into `result` by `fold(into, other)` (an associative, commutative operation).
template <typename Prepare, typename Fold>
inline void foldBlock(ByteVector& result, const unsigned char* block, Prepare prepare, Fold fold) {
    ByteVector v1;
    ByteVector v2;
    ByteVector v3;
    ByteVector v4;
    ByteVector v5;
    ByteVector v6;
    ByteVector v7;
    constexpr std::ptrdiff_t Lane = VectorBytes;
    loadVector(result, block);
    loadVector(v1, block + Lane);
    loadVector(v2, block + 2 * Lane);
    loadVector(v3, block + 3 * Lane);
    loadVector(v4, block + 4 * Lane);
    loadVector(v5, block + 5 * Lane);
    loadVector(v6, block + 6 * Lane);
    loadVector(v7, block + 7 * Lane);
    prepare(result);
    prepare(v1);
    prepare(v2);
    prepare(v3);
    prepare(v4);
    prepare(v5);
    prepare(v6);
    prepare(v7);
    fold(result, v1);
    fold(v2, v3);
    fold(v4, v5);
    fold(v6, v7);
    fold(result, v2);
    fold(v4, v6);
    fold(result, v4);
}

constexpr auto Unchanged = [](ByteVector&) {};
constexpr auto KeepLeast = [](ByteVector& into, const ByteVector& other) {
    into = other < into ? other : into;
};
constexpr auto KeepGreatest = [](ByteVector& into, const ByteVector& other) {
    into = other > into ? other : into;
};
constexpr auto KeepAny = [](ByteVector& into, const ByteVector& other) { into |= other; };

// True when some byte of the 128 at `block` is below `limit`.
inline bool blockHasByteBelow(const unsigned char* block, unsigned char limit) {
    ByteVector least;
    foldBlock(least, block, Unchanged, KeepLeast);
    return anyByteSet(least < limit);
}

// True when some byte of the 128 at `block` is not `value`.
inline bool blockHasByteOtherThan(const unsigned char* block, unsigned char value) {
    ByteVector differences;
    foldBlock(
        differences, block, [value](ByteVector& v) { v ^= value; }, KeepAny);
    return anyByteSet(differences);
}

// True when some byte of the 128 at `block` is above `limit` or is `marked`.
inline bool blockHasByteAboveOrEqual(const unsigned char* block, unsigned char limit,
                                     unsigned char marked) {
    ByteVector greatest;
    // A marked byte becomes 255, which is above any limit.
    foldBlock(
        greatest, block,
        [marked](ByteVector& v) {
            constexpr ByteVector AllSet = ByteVector{} - 1;
            v = v == marked ? AllSet : v;
        },
        KeepGreatest);
    return anyByteSet(greatest > limit);
}

// The first index in [pos, end) whose byte satisfies `stopsAt`. `mayStop(word)` must be nonzero
// for every eight-byte word that holds such a byte; so must `wordBlockMayStop(word)` for the
// words of a 32-byte block, which may be a cheaper test with more false alarms, and
// `vectorBlockMayStop(block)` for the 128 bytes at `block`.
template <typename Blocks, typename WordBlockTest, typename VectorBlockTest, typename WordTest,
          typename ByteTest>
inline std::int32_t scan(const unsigned char* buffer, std::int32_t pos, std::int32_t end,
                         WordBlockTest wordBlockMayStop, VectorBlockTest vectorBlockMayStop,
                         WordTest mayStop, ByteTest stopsAt) {
    for (;;) {
        // A short run ends in its first word: that word is tested before any block.
        if (end - pos < 8 || mayStop(loadWord(buffer + pos)) != 0) {
            const std::int32_t stop = end - pos >= 8 ? pos + 8 : end;
            for (; pos < stop; ++pos) {
                if (stopsAt(buffer[pos])) return pos;
            }
            if (pos >= end) return end;
            continue;
        }
        // The blocks start at the same word, which keeps a small buffer's stretches whole blocks.
        if constexpr (std::is_same_v<Blocks, VectorBlocks>) {
            while (end - pos >= VectorBlocks::Size && !vectorBlockMayStop(buffer + pos)) {
                pos += VectorBlocks::Size;
            }
        }
        // Word blocks also take what vector blocks leave of a stretch, as the end of a small
        // buffer.
        while (end - pos >= WordBlocks::Size &&
               (wordBlockMayStop(loadWord(buffer + pos)) |
                wordBlockMayStop(loadWord(buffer + pos + 8)) |
                wordBlockMayStop(loadWord(buffer + pos + 16)) |
                wordBlockMayStop(loadWord(buffer + pos + 24))) == 0) {
            pos += WordBlocks::Size;
        }
        while (end - pos >= 8 && mayStop(loadWord(buffer + pos)) == 0) pos += 8;
    }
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
template <typename Blocks = NativeBlocks>
inline std::int32_t findLineEnd(const unsigned char* buffer, std::int32_t pos, std::int32_t end) {
    return scan<Blocks>(
        buffer, pos, end, [](std::uint64_t w) { return bytesBelow(w, 14); },
        [](const unsigned char* block) { return blockHasByteBelow(block, 14); },
        [](std::uint64_t w) { return bytesBelow(w, 14); },
        [](unsigned char b) { return b == Cr || b == Lf; });
}

// The first CR, LF or Ctrl-Z.
template <typename Blocks = NativeBlocks>
inline std::int32_t findLineEndOrCtrlZ(const unsigned char* buffer, std::int32_t pos,
                                       std::int32_t end) {
    return scan<Blocks>(
        buffer, pos, end, [](std::uint64_t w) { return bytesBelow(w, 27); },
        [](const unsigned char* block) { return blockHasByteBelow(block, 27); },
        [](std::uint64_t w) { return bytesBelow(w, 27); },
        [](unsigned char b) { return b == Cr || b == Lf || b == CtrlZ; });
}

// The first byte that is neither a space nor a tab. Long stretches of spaces alone take one
// compare a word or vector; a word with tabs takes the exact test.
template <typename Blocks = NativeBlocks>
inline std::int32_t skipSpacesAndTabs(const unsigned char* buffer, std::int32_t pos,
                                      std::int32_t end) {
    return scan<Blocks>(
        buffer, pos, end, [](std::uint64_t w) { return w ^ (Ones * Space); },
        [](const unsigned char* block) { return blockHasByteOtherThan(block, Space); },
        [](std::uint64_t w) {
            return ~(zeroBytes(w ^ (Ones * Space)) | zeroBytes(w ^ (Ones * Tab))) & HighBits;
        },
        [](unsigned char b) { return b != Space && b != Tab; });
}

// The first byte that is not a blank, or is Ctrl-Z.
template <typename Blocks = NativeBlocks>
inline std::int32_t skipBlanks(const unsigned char* buffer, std::int32_t pos, std::int32_t end) {
    return scan<Blocks>(
        buffer, pos, end, [](std::uint64_t w) { return bytesAbove(w, 32) | bytesEqual(w, CtrlZ); },
        [](const unsigned char* block) { return blockHasByteAboveOrEqual(block, Space, CtrlZ); },
        [](std::uint64_t w) { return bytesAbove(w, 32) | bytesEqual(w, CtrlZ); },
        [](unsigned char b) { return !isBlank(b) || b == CtrlZ; });
}

// The first blank (Ctrl-Z included).
template <typename Blocks = NativeBlocks>
inline std::int32_t findBlank(const unsigned char* buffer, std::int32_t pos, std::int32_t end) {
    return scan<Blocks>(
        buffer, pos, end, [](std::uint64_t w) { return bytesBelow(w, 33); },
        [](const unsigned char* block) { return blockHasByteBelow(block, 33); },
        [](std::uint64_t w) { return bytesBelow(w, 33); }, [](unsigned char b) { return isBlank(b); });
}

}  // namespace byte_scan
