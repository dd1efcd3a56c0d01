#pragma once
// The strict form of a jury file, for new test data: checked byte by byte by a parser of its own,
// which stops at the first problem and says where it is and what it is.
//
// A strict jury file: line 1 holds n alone; line 2 holds exactly n values separated by single
// spaces (for n = 0 line 2 is empty, and may be absent); every number is plain decimal with no
// sign and no leading zero (but "0" itself); 0 <= n <= maxN (at most 32767); every value in
// 0..1000; the total at most maxTotal (at most 1000); every line, the last included, ends with
// LF (with the crlf option: with CR LF, and never with a bare LF); nothing after line 2; no byte
// order mark, no Ctrl-Z, no tab, no trailing blank.
//
// The file is read from the start and the first problem met is reported. A number is judged when
// its digits end (one above its limit is placed at its first digit), a run of spaces by the byte
// that ends it (a trailing blank when that ends the line or the file), and the end of line 2
// after fewer than n values as a count.

#include <cstdint>

#include "checker/jury_analysis.h"
#include "textio/basic_types.h"
#include "textio/byte_cursor.h"

constexpr std::int32_t StrictLargestN = 32767;
constexpr std::int32_t StrictLargestTotal = ValueLimit;

struct StrictOptions {
    bool crlf;              // every line ends with CR LF instead of LF
    std::int32_t maxN;      // the largest n allowed, 0..StrictLargestN
    std::int32_t maxTotal;  // the largest total allowed, 0..StrictLargestTotal
};

constexpr StrictOptions DefaultStrictOptions = {false, StrictLargestN, StrictLargestTotal};

enum class StrictOptionsProblem : std::uint8_t {
    None,
    MaxNOutOfRange,      // maxN below 0 or above StrictLargestN
    MaxTotalOutOfRange,  // maxTotal below 0 or above StrictLargestTotal
};

// Whether the options may be used: limits above the defaults are the caller's usage error.
StrictOptionsProblem checkStrictOptions(const StrictOptions& options);

// What is wrong with a jury file. The message of each kind, with the figures it shows, is its row
// in the table of text/strict_format_text.cpp.
enum class StrictProblem : std::uint8_t {
    None,             // the file is strict-valid
    ReadFailed,       // number: the reader's status code
    EmptyFile,
    ByteOrderMark,
    Tab,
    CtrlZ,
    LeadingBlank,
    TrailingBlank,
    DoubleBlank,      // placed at the second space
    Sign,
    NonDecimal,       // "$", "%", "&" or "0x" notation
    LeadingZero,
    ExpectedN,
    ExpectedValue,
    ExpectedSpace,
    NAboveLimit,
    ValueAboveLimit,
    TotalAboveLimit,  // placed at the value that passes the limit
    TextAfterN,
    LineTwoMissing,
    TooFewValues,     // placed where line 2 ends
    TooManyValues,
    TextAfterValues,
    CrLfInLfFile,
    LfInCrLfFile,
    LoneCr,
    MissingLf,        // placed where the file ends
    MissingCrLf,      // placed where the file ends
    TextAfterLine2,
    Count,            // no problem: the number of kinds
};

struct StrictResult {
    StrictProblem problem;     // None when the file is strict-valid
    // The first problem:
    std::int64_t line;         // 1-based line
    std::int64_t column;       // 1-based column, counted in bytes
    std::int32_t number;       // the figure the message names; a number above its limit
                               // keeps growing only up to about 10^9
    std::int32_t bound;        // the limit or count it is held against
    ByteQuote quote;           // the file bytes the message shows
    // A strict-valid file:
    Int16 blockCount;              // n
    Int16 electorTotal;            // the total of the values
    Int16 valueCount[TableSize];   // the number of values equal to each index
};

// Checks the jury file from the read position of `bytes`, which is taken as line 1, column 1, to
// its end, or to the first problem; the reader is left open, its position after the bytes
// examined. A failed cursor (a read failure, or a cursor started on a status pending or on a
// reader that is not open: StatusNotOpen) ends the check with ReadFailed and the cursor's status;
// a read failure while quoting bytes for a problem found before it only shortens the quote.
// IoStatus is 0 on return. Options that checkStrictOptions refuses are held to the defaults.
StrictResult checkStrictJuryFile(ByteCursor& bytes, const StrictOptions& options);
