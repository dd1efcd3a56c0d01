#pragma once
// File bytes made safe to show a person: printable ASCII as is, a backslash as "\\", every other
// byte as "\xNN" (lower-case hex), and after 100 bytes the rest cut and "..." following, so the
// text is plain ASCII with no control byte whatever the file holds.

#include <cstdint>

// The number of file bytes shown before the rest is cut.
constexpr std::int32_t EscapeShownBytes = 100;

// Writes `count` bytes escaped as above into `out`, NUL-terminated, cut at `capacity` - 1 bytes
// (nothing is written when `capacity` is 0). Returns the length written, without the NUL.
std::int32_t escapeBytes(const unsigned char* bytes, std::int32_t count, char* out,
                         std::int32_t capacity);
