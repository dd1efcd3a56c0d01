#include "jury/byte_escape.h"

std::int32_t escapeBytes(const unsigned char* bytes, std::int32_t count, char* out,
                         std::int32_t capacity) {
    if (capacity <= 0) return 0;
    static const char Hex[] = "0123456789abcdef";
    std::int32_t length = 0;
    const auto put = [&](char c) {
        if (length < capacity - 1) out[length++] = c;
    };
    const bool cut = count > EscapeShownBytes;
    const std::int32_t shown = cut ? EscapeShownBytes : count;
    for (std::int32_t i = 0; i < shown; ++i) {
        const unsigned char b = bytes[i];
        if (b == '\\') {
            put('\\');
            put('\\');
        } else if (b >= 32 && b < 127) {
            put(static_cast<char>(b));
        } else {
            put('\\');
            put('x');
            put(Hex[b >> 4]);
            put(Hex[b & 15]);
        }
    }
    if (cut) {
        put('.');
        put('.');
        put('.');
    }
    out[length] = '\0';
    return length;
}
