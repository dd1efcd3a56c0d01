#pragma once
// Jury files for the strict check and the tools built on it: a table of strict-valid files, a
// table of files that each break one rule of a valid baseline (with the place and message of the
// problem), and a seeded generator of strict-valid files. Shared by the unit tests and the tests
// that run the built tools.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "juryfile/strict_format.h"

namespace jury_file_table {

using namespace std::string_literals;

// Rows with these options expect LF line ends, so the default options must keep CR LF switched
// off. A CR LF in such a row is itself the problem reported.
constexpr StrictOptions LfFile = DefaultStrictOptions;
constexpr StrictOptions CrLfFile = {true, StrictLargestN, StrictLargestTotal};

// The line end flag comes last here, so that it can be left out, but first in StrictOptions.
// limits(3, 6) therefore gives {false, 3, 6}. Limits above the defaults are passed on unchanged:
// the rows with limits(40000, 5000) rely on the strict check itself to hold them to 32767 and
// 1000.
inline StrictOptions limits(std::int32_t maxN, std::int32_t maxTotal, bool crlf = false) {
    return StrictOptions{crlf, maxN, maxTotal};
}

// A count of 0 or less gives an empty string, as the loop then never runs.
inline std::string repeat(const std::string& part, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += part;
    return out;
}

// `line` with `byte` in place of its byte at `at`, or after its end when `at` is its size.
inline std::string withByteAt(std::string line, std::size_t at, char byte) {
    // The test also keeps the write inside the string: any position from the size upwards appends
    // the byte directly after the end, with no gap. With 'x', "1 2" becomes "1x2" at position 1
    // and "1 2x" at position 3. The line was taken by value, so the caller's string stays as it
    // was.
    if (at < line.size()) {
        line[at] = byte;
    } else {
        line += byte;
    }
    return line;
}

// The values joined by single spaces.
inline std::string joined(const std::vector<int>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The space goes before every value but the first, so the line neither starts nor ends
        // with a blank, both of which the strict check reports. {1, 2, 3} gives "1 2 3", one value
        // gives no space, and no values give an empty string.
        if (i > 0) out += ' ';
        out += std::to_string(values[i]);
    }
    return out;
}

// The options belong to the bytes: a row with CR LF line ends needs CrLfFile, or the same bytes
// would be invalid. The expected n is not kept apart, since it is the size of the values.
struct ValidRow {
    const char* name;
    std::string bytes;
    StrictOptions options;
    std::vector<int> values;
};

// Strict-valid files, with the values each holds.
inline std::vector<ValidRow> validRows() {
    // A thousand ones add up to exactly 1000, so this row reaches the limit on the total through
    // many blocks rather than through one large value.
    std::vector<int> ones(1000, 1);
    // Zeros add nothing to the total, which lets n go to its largest value. The row below writes
    // that n out as 32767, so the text and StrictLargestN have to agree.
    std::vector<int> zeros(StrictLargestN, 0);
    return {
        {"the baseline", "3\n1 2 3\n", LfFile, {1, 2, 3}},
        {"the baseline with CR LF", "3\r\n1 2 3\r\n", CrLfFile, {1, 2, 3}},
        {"n = 0 with an empty line 2", "0\n\n", LfFile, {}},
        {"n = 0 without line 2", "0\n", LfFile, {}},
        {"n = 0 with an empty line 2, CR LF", "0\r\n\r\n", CrLfFile, {}},
        {"n = 0 without line 2, CR LF", "0\r\n", CrLfFile, {}},
        {"zeros, 1000 and a total of exactly 1000", "4\n0 1000 0 0\n", LfFile, {0, 1000, 0, 0}},
        {"one block", "1\n7\n", LfFile, {7}},
        {"1000 blocks of 1", "1000\n" + joined(ones) + "\n", LfFile, ones},
        {"the largest n, all zeros", "32767\n" + joined(zeros) + "\n", LfFile, zeros},
        {"the limits tightened to this file", "3\n1 2 3\n", limits(3, 6), {1, 2, 3}},
        {"limits of 0", "0\n", limits(0, 0), {}},
        {"zeros under a total of 0", "2\n0 0\n", limits(2, 0), {0, 0}},
    };
}

struct InvalidRow {
    const char* name;
    // Held as a string with its own length, not as a C string, because one row has a NUL byte
    // inside; its literal carries the s suffix so that the bytes after the NUL are kept.
    std::string bytes;
    StrictOptions options;
    StrictProblem problem;
    std::int32_t line;
    std::int64_t column;
    // The whole message, compared as text. Bytes quoted from the file appear escaped, a line feed
    // as \x0a for instance, and a quote longer than 100 bytes is cut there and ends in three dots.
    std::string text;
};

// Files that each break one rule, with where and how the strict check says so.
inline std::vector<InvalidRow> invalidRows() {
    using P = StrictProblem;
    // Far more digits than any built-in integer holds, so the number has to be refused and quoted
    // from its text. The expected messages show the first 100 digits and three dots.
    const std::string digits150 = repeat("1", 150);
    // Ten different letters repeated 15 times, so that a cut at the wrong place changes the
    // expected quote, which is the first 100 of the 150 bytes.
    const std::string letters150 = repeat("abcdefghij", 15);
    // Some files have more than one fault, and the row then fixes which is reported: "2\n1 1x y"
    // also lacks its last LF, yet the x is named. A total is placed at the value that takes it
    // over the limit: in "1 999 3" the sum is still 1000 after 999, so column 7, the 3, is
    // reported. Literals such as "\xEF\xBB" "3" are split because a hex escape would otherwise
    // take in the digit after it.
    return {
        // The whole file.
        {"empty file", "", LfFile, P::EmptyFile, 1, 1, "the file is empty"},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF" "3\n1 2 3\n", LfFile, P::ByteOrderMark, 1, 1,
         "a UTF-8 byte order mark"},
        {"UTF-16 byte order mark", "\xFF\xFE" "3\n1 2 3\n", LfFile, P::ByteOrderMark, 1, 1,
         "a UTF-16 byte order mark"},
        {"UTF-16 big-endian byte order mark", "\xFE\xFF" "3\n1 2 3\n", LfFile, P::ByteOrderMark,
         1, 1, "a UTF-16 byte order mark"},
        {"the start of a byte order mark only", "\xEF\xBB" "3\n1 2 3\n", LfFile, P::ExpectedN, 1,
         1, "expected n at the start of line 1, found \"\\xef\\xbb3\""},
        {"a tab between values", "3\n1\t2 3\n", LfFile, P::Tab, 2, 2, "a tab"},
        {"a tab after n", "3\t\n1 2 3\n", LfFile, P::Tab, 1, 2, "a tab"},
        {"a Ctrl-Z after a value", "3\n1 2\x1a 3\n", LfFile, P::CtrlZ, 2, 4, "a Ctrl-Z byte"},
        {"a Ctrl-Z at the end", "3\n1 2 3\n\x1a", LfFile, P::CtrlZ, 3, 1, "a Ctrl-Z byte"},
        {"a Ctrl-Z starting line 1", "\x1a" "3\n1 2 3\n", LfFile, P::CtrlZ, 1, 1,
         "a Ctrl-Z byte"},
        // Blanks.
        {"a blank before n", " 3\n1 2 3\n", LfFile, P::LeadingBlank, 1, 1,
         "a blank at the start of line 1"},
        {"a blank before the values", "3\n 1 2 3\n", LfFile, P::LeadingBlank, 2, 1,
         "a blank at the start of line 2"},
        {"a blank after n", "3 \n1 2 3\n", LfFile, P::TrailingBlank, 1, 2, "a trailing blank"},
        {"a blank after the values", "3\n1 2 3 \n", LfFile, P::TrailingBlank, 2, 6,
         "a trailing blank"},
        {"blanks after the values", "3\n1 2 3   \n", LfFile, P::TrailingBlank, 2, 6,
         "a trailing blank"},
        {"a blank after the values at the end of the file", "3\n1 2 3 ", LfFile,
         P::TrailingBlank, 2, 6, "a trailing blank"},
        {"a blank before a CR LF", "3\r\n1 2 3 \r\n", CrLfFile, P::TrailingBlank, 2, 6,
         "a trailing blank"},
        {"a line 1 of blanks", "   \n1 2 3\n", LfFile, P::TrailingBlank, 1, 1,
         "a trailing blank"},
        {"only blanks, to the end of the file", "   ", LfFile, P::TrailingBlank, 1, 1,
         "a trailing blank"},
        {"a line 2 of blanks at the end of the file", "3\n  ", LfFile, P::TrailingBlank, 2, 1,
         "a trailing blank"},
        {"a blank on line 2 for n = 0", "0\n \n", LfFile, P::TrailingBlank, 2, 1,
         "a trailing blank"},
        {"two spaces between values", "3\n1  2 3\n", LfFile, P::DoubleBlank, 2, 3,
         "more than one space between values"},
        // Numbers.
        {"a minus sign", "3\n1 -2 3\n", LfFile, P::Sign, 2, 3, "a sign before a number"},
        {"a plus sign before n", "+3\n1 2 3\n", LfFile, P::Sign, 1, 1, "a sign before a number"},
        {"hexadecimal 0x", "3\n1 0x2 3\n", LfFile, P::NonDecimal, 2, 3,
         "not a decimal number: \"0x2\""},
        {"hexadecimal $", "3\n1 $2 3\n", LfFile, P::NonDecimal, 2, 3,
         "not a decimal number: \"$2\""},
        {"binary %", "3\n1 2 %11\n", LfFile, P::NonDecimal, 2, 5,
         "not a decimal number: \"%11\""},
        {"octal & for n", "&3\n1 2 3\n", LfFile, P::NonDecimal, 1, 1,
         "not a decimal number: \"&3\""},
        {"a leading zero of n", "03\n1 2 3\n", LfFile, P::LeadingZero, 1, 1, "a leading zero"},
        {"a leading zero of a value", "3\n1 02 3\n", LfFile, P::LeadingZero, 2, 3,
         "a leading zero"},
        {"zero written twice", "3\n1 2 00\n", LfFile, P::LeadingZero, 2, 5, "a leading zero"},
        {"a letter for n", "x\n1 2 3\n", LfFile, P::ExpectedN, 1, 1,
         "expected n at the start of line 1, found \"x\""},
        {"an empty line 1", "\n3\n1 2 3\n", LfFile, P::ExpectedN, 1, 1,
         "expected n at the start of line 1, found \"\\x0a\""},
        {"a word for a value", "3\n1 two 3\n", LfFile, P::ExpectedValue, 2, 3,
         "expected a value, found \"two\""},
        {"a NUL byte for a value", "3\n1 \0 3\n"s, LfFile, P::ExpectedValue, 2, 3,
         "expected a value, found \"\\x00\""},
        {"commas between values", "3\n1,2,3\n", LfFile, P::ExpectedSpace, 2, 2,
         "expected a space after a value, found \",2,3\""},
        {"a decimal point", "3\n1 2.5 3\n", LfFile, P::ExpectedSpace, 2, 4,
         "expected a space after a value, found \".5\""},
        // Limits.
        {"n above 32767", "32768\n", LfFile, P::NAboveLimit, 1, 1, "n = 32768 is above 32767"},
        {"n above a tightened limit", "3\n1 2 3\n", limits(2, 1000), P::NAboveLimit, 1, 1,
         "n = 3 is above 2"},
        {"n of 150 digits", digits150 + "\n", LfFile, P::NAboveLimit, 1, 1,
         "n = " + repeat("1", 100) + "... is above 32767"},
        {"a value above 1000", "3\n1 1001 3\n", LfFile, P::ValueAboveLimit, 2, 3,
         "value 1001 is above 1000"},
        {"a value of 150 digits", "3\n1 " + digits150 + " 3\n", LfFile, P::ValueAboveLimit, 2,
         3, "value " + repeat("1", 100) + "... is above 1000"},
        {"the total above 1000", "3\n1 999 3\n", LfFile, P::TotalAboveLimit, 2, 7,
         "the total 1003 is above 1000"},
        {"the total above a tightened limit", "3\n1 2 3\n", limits(32767, 5), P::TotalAboveLimit,
         2, 5, "the total 6 is above 5"},
        {"limits above the defaults are held to them: n", "32768\n", limits(40000, 5000),
         P::NAboveLimit, 1, 1, "n = 32768 is above 32767"},
        {"limits above the defaults are held to them: the total", "3\n1 999 3\n",
         limits(40000, 5000), P::TotalAboveLimit, 2, 7, "the total 1003 is above 1000"},
        // The layout of the lines.
        {"words after n", "3 blocks\n1 2 3\n", LfFile, P::TextAfterN, 1, 2,
         "line 1 goes on after n: \" blocks\""},
        {"a letter right after n", "3x\n1 2 3\n", LfFile, P::TextAfterN, 1, 2,
         "line 1 goes on after n: \"x\""},
        {"the values on line 1", "3 1 2 3\n", LfFile, P::TextAfterN, 1, 2,
         "line 1 goes on after n: \" 1 2 3\""},
        {"no line 2", "3\n", LfFile, P::LineTwoMissing, 2, 1, "n is 3 but there is no line 2"},
        {"no line 2 for n = 1", "1\r\n", CrLfFile, P::LineTwoMissing, 2, 1,
         "n is 1 but there is no line 2"},
        {"too few values", "3\n1 2\n", LfFile, P::TooFewValues, 2, 4,
         "n is 3 but line 2 holds 2 values"},
        {"one value of 3", "3\n1\n", LfFile, P::TooFewValues, 2, 2,
         "n is 3 but line 2 holds 1 value"},
        {"an empty line 2", "3\n\n1 2 3\n", LfFile, P::TooFewValues, 2, 1,
         "n is 3 but line 2 holds 0 values"},
        {"too few values at the end of the file", "3\n1 2", LfFile, P::TooFewValues, 2, 4,
         "n is 3 but line 2 holds 2 values"},
        {"the values over two lines", "3\n1 2\n3\n", LfFile, P::TooFewValues, 2, 4,
         "n is 3 but line 2 holds 2 values"},
        {"too many values", "3\n1 2 3 4\n", LfFile, P::TooManyValues, 2, 7,
         "n is 3 but line 2 holds more than 3 values"},
        {"a value for n = 0", "0\n5\n", LfFile, P::TooManyValues, 2, 1,
         "n is 0 but line 2 holds more than 0 values"},
        {"two values for n = 1", "1\n5 6\n", LfFile, P::TooManyValues, 2, 3,
         "n is 1 but line 2 holds more than 1 value"},
        {"words after the values", "3\n1 2 3 end\n", LfFile, P::TextAfterValues, 2, 6,
         "line 2 goes on after its 3 values: \" end\""},
        {"a letter right after the last value", "3\n1 2 3x\n", LfFile, P::TextAfterValues, 2, 6,
         "line 2 goes on after its 3 values: \"x\""},
        {"a letter right after the last value, a space later", "2\n1 1x y", LfFile,
         P::TextAfterValues, 2, 4, "line 2 goes on after its 2 values: \"x y\""},
        {"a word on line 2 for n = 0", "0\nnone\n", LfFile, P::TextAfterValues, 2, 1,
         "line 2 goes on after its 0 values: \"none\""},
        {"a word after the value for n = 1", "1\n5 x\n", LfFile, P::TextAfterValues, 2, 2,
         "line 2 goes on after its 1 value: \" x\""},
        // Line ends.
        {"CR LF in a file of LF line ends", "3\r\n1 2 3\r\n", LfFile, P::CrLfInLfFile, 1, 2,
         "line ends are CR LF; give --crlf if that is meant"},
        {"one CR LF among LF line ends", "3\n1 2 3\r\n", LfFile, P::CrLfInLfFile, 2, 6,
         "CR LF line end in a file of LF line ends"},
        {"LF in a file of CR LF line ends", "3\n1 2 3\n", CrLfFile, P::LfInCrLfFile, 1, 2,
         "line ends are LF; leave out --crlf if that is meant"},
        {"one LF among CR LF line ends", "3\r\n1 2 3\n", CrLfFile, P::LfInCrLfFile, 2, 6,
         "LF line end in a file of CR LF line ends"},
        {"a CR line end", "3\r1 2 3\n", LfFile, P::LoneCr, 1, 2, "a CR without LF"},
        {"a CR line end among CR LF", "3\r\n1 2 3\r", CrLfFile, P::LoneCr, 2, 6,
         "a CR without LF"},
        {"LF CR for CR LF", "3\n\r1 2 3\n\r", CrLfFile, P::LfInCrLfFile, 1, 2,
         "line ends are LF; leave out --crlf if that is meant"},
        {"no LF at the end of line 2", "3\n1 2 3", LfFile, P::MissingLf, 2, 6,
         "expected LF at the end of line 2"},
        {"no LF at the end of line 1", "0", LfFile, P::MissingLf, 1, 2,
         "expected LF at the end of line 1"},
        {"no CR LF at the end of line 2", "3\r\n1 2 3", CrLfFile, P::MissingCrLf, 2, 6,
         "expected CR LF at the end of line 2"},
        // After line 2.
        {"an empty line 3", "3\n1 2 3\n\n", LfFile, P::TextAfterLine2, 3, 1,
         "text after line 2: \"\\x0a\""},
        {"an empty line 3 for n = 0", "0\n\n\n", LfFile, P::TextAfterLine2, 3, 1,
         "text after line 2: \"\\x0a\""},
        {"a line 3", "3\n1 2 3\n4\n", LfFile, P::TextAfterLine2, 3, 1,
         "text after line 2: \"4\""},
        {"a long line 3, cut", "3\n1 2 3\n" + letters150 + "\n", LfFile, P::TextAfterLine2, 3,
         1, "text after line 2: \"" + letters150.substr(0, 100) + "...\""},
        {"bytes escaped in a quote", "3\n1 2 3\nC:\\x \x01\xc3\xa9\"\n", LfFile,
         P::TextAfterLine2, 3, 1, "text after line 2: \"C:\\\\x \\x01\\xc3\\xa9\\\"\""},
        {"a quote stops at the line end", "3\n1 2 3\nab\r\ncd\n", LfFile, P::TextAfterLine2, 3,
         1, "text after line 2: \"ab\""},
    };
}

// A seeded generator of strict-valid jury files: n up to a few thousand, many zeros, totals up
// to 1000, LF and CR LF line ends, n = 0 with and without line 2.
struct Generated {
    std::vector<int> values;
    bool crlf;
    bool lineTwo;  // line 2 is present (always when n > 0)
    std::string lineOne() const { return std::to_string(values.size()); }
    std::string lineTwoText() const { return joined(values); }
    std::string bytes() const {
        const std::string end = crlf ? "\r\n" : "\n";
        return lineOne() + end + (lineTwo ? lineTwoText() + end : "");
    }
    // Adds up the values anew on each call, so it stays right if a test changes them. For
    // generated files the sum is at most 1000.
    int total() const {
        int sum = 0;
        for (const int v : values) sum += v;
        return sum;
    }
};

// The index matters only for 0 and 1, which give fixed values at the limit; later ones are fully
// random. The standard leaves the algorithm of uniform_int_distribution to each library, so one
// seed can give different files on different platforms.
inline Generated generate(std::mt19937& random, int index) {
    // Draws from 0 to last, both included. The argument must not be negative, since the
    // distribution needs its lower bound to be no greater than its upper one.
    auto upTo = [&](int last) { return std::uniform_int_distribution<int>(0, last)(random); };
    Generated g;
    // Drawn before the fixed cases below, so they too come with either line end and use up one
    // draw of the engine.
    g.crlf = upTo(1) == 1;
    g.lineTwo = true;
    // The two fixed cases reach the total of 1000 in opposite ways, through a thousand blocks of 1
    // and through a single block of 1000, so a run that starts at index 0 has both whatever the
    // seed.
    if (index == 0) {
        g.values.assign(1000, 1);
        return g;
    }
    if (index == 1) {
        g.values.assign(1, 1000);
        return g;
    }
    const int kind = upTo(9);
    // Of ten equally likely kinds, one gives n = 0, three give 1 to 10, four give 1 to 500 and two
    // give 500 to 4000. Kind 5 with a draw of 20, for example, gives n = 21.
    const int n = kind == 0 ? 0 : kind <= 3 ? 1 + upTo(9) : kind <= 7 ? 1 + upTo(499)
                                                                      : 500 + upTo(3500);
    g.values.assign(static_cast<std::size_t>(n), 0);
    // Has to return here: with no values there is no index to draw below, and upTo(n - 1) would be
    // called with -1.
    if (n == 0) {
        g.lineTwo = upTo(1) == 1;
        return g;
    }
    const int pick = upTo(4);
    // The budget is the total the file will have. One file in five is all zeros and one in five is
    // aimed at exactly 1000, two edges that an even draw from 0 to 1000 would seldom hit.
    int budget = pick == 0 ? 0 : pick == 1 ? 1000 : upTo(1000);
    if (budget > n * 1000) budget = n * 1000;
    // What is added to a value is taken off the budget, so the sum of the values and the budget
    // left stays constant, and the total ends exactly at the starting budget. Blocks that are
    // never picked stay 0, which is why a large n yields many zeros.
    while (budget > 0) {
        int& v = g.values[static_cast<std::size_t>(upTo(n - 1))];
        const int room = std::min(budget, 1000 - v);
        if (room == 0) continue;
        // Half of the steps may take anything up to the whole room, the others at most 10, which
        // mixes large and small values. With a room of 300 the step is 1 to 300 or 1 to 10; with a
        // room of 4 it is 1 to 4 either way. The 1 added in front makes every step use up some
        // budget, so the loop ends.
        const int add = 1 + upTo(upTo(1) == 0 ? room - 1 : std::min(room - 1, 9));
        v += add;
        budget -= add;
    }
    return g;
}

}  // namespace jury_file_table
