#pragma once
// Whitespace-delimited integer tokens in decimal, "$" or "0x" hexadecimal, "%" binary and "&"
// octal notation, with one optional sign and any leading zeros.

#include <cstdint>

#include "textio/basic_types.h"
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
// consumed, sets StatusBadNumber and yields 0. A read failure inside a token ends it there: its
// status stays, and the bytes before it are parsed as the token.
std::int32_t readInteger(TextReader& reader);
