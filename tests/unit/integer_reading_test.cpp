// Integer tokens: the parse of one token, and readInteger's blank skipping and token cutting
// over files served in chunks of every size.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "tests/unit/reader_script.h"
#include "textio/integer_reading.h"

namespace {

using namespace std::string_literals;
using namespace reader_script;

BoundedString token(const std::string& bytes) {
    BoundedString text{};
    text.length = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(text.bytes, bytes.data(), bytes.size());
    return text;
}

struct ParseRow {
    std::string token;
    std::int32_t value;
    std::int32_t errorPosition;  // 1-based; one past the end when nothing was left to parse
};

TEST(ParseInteger, NotationsLimitsAndMalformedTokens) {
    const ParseRow rows[] = {
        // Decimal, one optional sign, leading zeros.
        {"0", 0, 0},
        {"42", 42, 0},
        {"+7", 7, 0},
        {"-7", -7, 0},
        {"-0", 0, 0},
        {"+0", 0, 0},
        {"000", 0, 0},
        {"007", 7, 0},
        {"-007", -7, 0},
        {"0000000000000000000042", 42, 0},
        {repeat('0', 254) + "5", 5, 0},
        // Decimal limits on both sides.
        {"2147483647", 2147483647, 0},
        {"+2147483647", 2147483647, 0},
        {"2147483648", 0, 10},
        {"+2147483648", 0, 11},
        {"-2147483648", INT_MIN, 0},
        {"-002147483648", INT_MIN, 0},
        {"-2147483649", 0, 11},
        {"4294967296", 0, 10},
        {"10000000000", 0, 11},  // fits the unsigned word until the eleventh digit
        {"99999999999", 0, 10},
        // "$" and "0x" hexadecimal, either case of letters and of the x.
        {"$1F", 31, 0},
        {"$1f", 31, 0},
        {"$abcdef", 0xABCDEF, 0},
        {"$ABCDEF", 0xABCDEF, 0},
        {"0x1f", 31, 0},
        {"0X1F", 31, 0},
        {"-0X10", -16, 0},
        {"+0x10", 16, 0},
        {"$0", 0, 0},
        {"$0000", 0, 0},
        {"0x0", 0, 0},
        {"0x0000", 0, 0},
        {"0x00001", 1, 0},
        {"-$1", -1, 0},
        {"$7FFFFFFF", INT_MAX, 0},
        {"$80000000", INT_MIN, 0},
        {"$FFFFFFFF", -1, 0},
        {"$ffffffff", -1, 0},
        {"0x00000000FFFFFFFF", -1, 0},
        {"-$FFFFFFFF", 1, 0},
        {"-$80000000", INT_MIN, 0},
        {"$100000000", 0, 10},
        {"$1FFFFFFFF", 0, 10},
        {"$FFFFFFFF0", 0, 10},
        // "%" binary.
        {"%101", 5, 0},
        {"%0", 0, 0},
        {"-%1", -1, 0},
        {"%" + repeat('1', 32), -1, 0},
        {"%0" + repeat('1', 32), -1, 0},
        {"%1" + repeat('0', 32), 0, 34},
        {"%1012", 0, 5},
        // "&" octal.
        {"&17", 15, 0},
        {"&017", 15, 0},
        {"-&17", -15, 0},
        {"&37777777777", -1, 0},
        {"&40000000000", 0, 12},
        // Nothing left to parse after the sign or the base.
        {"", 0, 1},
        {"+", 0, 2},
        {"-", 0, 2},
        {"$", 0, 2},
        {"%", 0, 2},
        {"&", 0, 2},
        {"-$", 0, 3},
        {"+%", 0, 3},
        {"0x", 0, 3},
        {"0X", 0, 3},
        {"-0x", 0, 4},
        // A byte that is no digit of the base.
        {"+-1", 0, 2},
        {"-+1", 0, 2},
        {"--1", 0, 2},
        {"$-1", 0, 2},
        {"%2", 0, 2},
        {"&8", 0, 2},
        {"12a", 0, 3},
        {"1.5", 0, 2},
        {"5,6", 0, 2},
        {"1e2", 0, 2},
        {"a", 0, 1},
        {"x1", 0, 1},
        {"$G", 0, 2},
        {"0xg", 0, 3},
        {"0x-1", 0, 3},
        {"00x1", 0, 3},   // only "0x" directly after the sign selects base 16
        {"$0x1", 0, 3},
        {"0x0x1", 0, 4},
        {"1\xB5", 0, 2},  // a byte above 127 is no digit either
    };
    for (const ParseRow& row : rows) {
        SCOPED_TRACE("token '" + visible(row.token) + "'");
        const ParsedInteger parsed = parseInteger(token(row.token));
        EXPECT_EQ(parsed.value, row.value);
        EXPECT_EQ(parsed.errorPosition, row.errorPosition);
    }
}

// A file of many small tokens, each after a different blank run, so that tokens and blanks
// start at every offset of the buffer and of an eight-byte word.
Case manyTokens() {
    const char* const blanks[] = {" ", "\t", "\r\n", "  ", "\n\n", "\r", "\f", "   \t ", "\x01"};
    Case c{"many tokens after mixed blanks", "", {}};
    for (std::int32_t i = 0; i < 300; ++i) {
        c.bytes += blanks[i % 9];
        c.bytes += std::to_string(i * 37 % 1000);
        c.steps.push_back(integer(i * 37 % 1000));
    }
    c.steps.push_back(integer(0));
    return c;
}

TEST(ReadInteger, BlanksTokensAndEndOfFile) {
    const std::string digits255 = repeat('0', 254) + "7";
    const std::vector<Case> cases = {
        {"the notations of a file",
         "42 +7 -0\t007\r\n$1F 0x1f -0X10 %101 &17\n2147483647 -2147483648 2147483648\r"
         "$FFFFFFFF $1FFFFFFFF 12a 1.5 + - $ 0x +-1 %2 &8",
         {integer(42), integer(7), integer(0), integer(7), integer(31), integer(31),
          integer(-16), integer(5), integer(15), integer(2147483647), integer(INT_MIN),
          integer(0, 106), integer(-1), integer(0, 106), integer(0, 106), integer(0, 106),
          integer(0, 106), integer(0, 106), integer(0, 106), integer(0, 106), integer(0, 106),
          integer(0, 106), integer(0, 106), integer(0)}},
        {"blanks and blank lines before the number, position left on the blank after it",
         "  \r\n\r\n  17 x", {integer(17), line(" x")}},
        {"form feed, NUL and other control bytes separate tokens",
         "1\f2\0"
         "3\x1f-4\x7f"s,
         {integer(1), integer(2), integer(3), integer(0, 106)}},  // byte 127 is no blank
        {"Ctrl-Z among blanks ends the file and stays",
         repeat(' ', 10) + "\x1a" + repeat(' ', 9) + "5",
         {integer(0), integer(0), atEnd(true), skip(), line("\x1a" + repeat(' ', 9) + "5")}},
        {"Ctrl-Z right after a token ends it",
         "12\x1a"
         "34",
         {integer(12), integer(0), integer(0), line("\x1a"
                                                    "34")}},
        {"end of file right after the last digit", "\r\n 99", {integer(99), integer(0)}},
        {"empty file", "", {integer(0), integer(0), line("")}},
        {"only blanks", "  \r\n\t\f \r\n  ", {integer(0), integer(0), line("")}},
        {"blanks longer than the buffer", repeat(' ', 300) + repeat('\n', 300) + "5",
         {integer(5), integer(0)}},
        {"a comma after a blank starts a token", "5 ,6", {integer(5), integer(0, 106), integer(0)}},
        {"a comma inside a token", "5,6 7", {integer(0, 106), integer(7)}},
        {"a 255-byte token leaves the rest to start the next one",
         "   " + digits255 + "5\r\n" + digits255 + "6",
         {integer(7), integer(5), integer(7), integer(6), integer(0)}},
        {"a 300-digit token overflows, and later calls wait until the status is taken",
         repeat('9', 255) + repeat('0', 43) + "42 8",
         {kept(integer(0, 106)), kept(integer(0, 106)), integer(0, 106), integer(42),
          integer(8)}},
        {"32-bit results, narrowing is left to the caller", "65536 -1 $FFFF -65536",
         {integer(65536), integer(-1), integer(65535), integer(-65536)}},
        {"a closed reader", "1", {integer(0, 103)}, SIZE_MAX, false, false},
        {"after close", "1 2", {integer(1), closeReader(), integer(0, 103)}},
        // Read failures: the status stays with the caller.
        {"read failure while skipping blanks", "  \r\n  5", {integer(0, SystemFault)}, 3},
        {"read failure inside a token ends it", "12345 6", {integer(123, SystemFault)}, 3},
        {"read failure right after the last digit", "42", {integer(42, SystemFault)}, 2},
        {"read failure is kept over a bad token", "9x", {integer(0, SystemFault)}, 2},
        {"read failure after a blank is not seen by the token before it", "42 ",
         {integer(42), integer(0, SystemFault)}, 3},
        manyTokens(),
    };
    runCases(cases);
}

}  // namespace
