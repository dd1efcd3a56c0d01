#pragma once
// The checker's two value types: a wrapping 16-bit integer and a short byte string.

#include <cstdint>

// Every count, total and value the checker keeps. Plain C++ arithmetic on it is done in int and
// does not wrap: toInt16 and addInt16 are what narrow a result to 16 bits, modulo 2^16.
using Int16 = std::int16_t;

// The low 16 bits of `value`, as a two's-complement number.
constexpr Int16 toInt16(std::int32_t value) {
    const auto low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value));
    return static_cast<Int16>(low >= 0x8000u ? static_cast<std::int32_t>(low) - 0x10000
                                             : static_cast<std::int32_t>(low));
}

// a + b, wrapped to 16 bits.
constexpr Int16 addInt16(Int16 a, Int16 b) {
    return toInt16(static_cast<std::int32_t>(a) + static_cast<std::int32_t>(b));
}

// `value` as a 32-bit two's-complement number.
constexpr std::int32_t toInt32(std::uint32_t value) {
    return value <= 0x7FFFFFFFu ? static_cast<std::int32_t>(value)
                                : -static_cast<std::int32_t>(~value) - 1;
}

constexpr int BoundedStringCapacity = 255;

// A byte string of 0 to 255 bytes with an explicit length; bytes past `length` are unused.
struct BoundedString {
    std::uint8_t length;
    char bytes[BoundedStringCapacity];
};

// An empty string.
constexpr BoundedString emptyBoundedString() { return BoundedString{0, {}}; }

// Appends `count` bytes, keeping at most 255 in all.
inline void appendToBounded(BoundedString& text, const char* bytes, std::int32_t count) {
    std::int32_t length = text.length;
    for (std::int32_t i = 0; i < count && length < BoundedStringCapacity; ++i) {
        text.bytes[length++] = bytes[i];
    }
    text.length = static_cast<std::uint8_t>(length);
}

// Appends a NUL-terminated text, keeping at most 255 bytes in all.
inline void appendToBounded(BoundedString& text, const char* literal) {
    std::int32_t count = 0;
    while (count < BoundedStringCapacity && literal[count] != '\0') ++count;
    appendToBounded(text, literal, count);
}

inline void appendToBounded(BoundedString& text, const BoundedString& tail) {
    appendToBounded(text, tail.bytes, tail.length);
}

// The first 255 bytes of a NUL-terminated text.
inline BoundedString boundedString(const char* literal) {
    BoundedString text = emptyBoundedString();
    appendToBounded(text, literal);
    return text;
}

// Byte-exact equality; the lengths must be equal too.
inline bool operator==(const BoundedString& a, const BoundedString& b) {
    if (a.length != b.length) return false;
    for (std::int32_t i = 0; i < a.length; ++i) {
        if (a.bytes[i] != b.bytes[i]) return false;
    }
    return true;
}

inline bool operator!=(const BoundedString& a, const BoundedString& b) { return !(a == b); }
