#include "juryfile/strict_format.h"

#include <algorithm>
#include <iterator>

#include "textio/byte_scan.h"
#include "textio/integer_reading.h"

namespace {

// Digits past this value no longer grow a number: it is far above every limit already.
constexpr std::int32_t SaturatedNumber = 100000000;

enum class Role : std::uint8_t { N, Value };

struct Parse {
    ByteCursor& bytes;
    StrictResult& result;
    bool crlf;
    std::int32_t maxN;
    std::int32_t maxTotal;
};

bool isDigit(int b) { return b >= '0' && b <= '9'; }
bool isLineEnd(int b) { return b == byte_scan::Cr || b == byte_scan::Lf; }
bool isSpaceOrTab(int b) { return b == byte_scan::Space || b == byte_scan::Tab; }

// The byte at the read position, EndOfFile, or ReadFault with the failure in the cursor.
int peek(Parse& p) { return peekByte(p.bytes); }

// Moves past the byte at the read position, which peek has delivered, within its line.
void advance(Parse& p) { takeByte(p.bytes); }

// The column of the byte at the read position.
std::int64_t columnHere(const Parse& p) { return p.bytes.place.column; }

// Records the first problem; always false, for the callers to return.
bool fail(Parse& p, StrictProblem problem, std::int64_t column, std::int32_t number = 0,
          std::int32_t bound = 0) {
    StrictResult& r = p.result;
    r.problem = problem;
    r.line = p.bytes.place.line;
    r.column = column;
    r.number = number;
    r.bound = bound;
    return false;
}

// A problem at the line end that starts at `at`, once the cursor has moved past it.
bool failAtLineEnd(Parse& p, StrictProblem problem, const FilePlace& at) {
    fail(p, problem, at.column);
    p.result.line = at.line;
    return false;
}

// A read failure at the read position, with the status it left.
bool readFailed(Parse& p) {
    return fail(p, StrictProblem::ReadFailed, columnHere(p), p.bytes.status);
}

// Records a read fault, a tab or a Ctrl-Z at the read position; true when `b` is one of them.
bool byteProblem(Parse& p, int b) {
    if (b == ReadFault) {
        readFailed(p);
    } else if (b == byte_scan::Tab) {
        fail(p, StrictProblem::Tab, columnHere(p));
    } else if (b == byte_scan::CtrlZ) {
        fail(p, StrictProblem::CtrlZ, columnHere(p));
    } else {
        return false;
    }
    return true;
}

// Appends `count` spaces to the quote, as far as it has room.
void quoteSpaces(Parse& p, std::int64_t count) {
    StrictResult& r = p.result;
    for (; count > 0 && r.quote.length < ByteQuoteCapacity; --count) {
        quoteByte(r.quote, byte_scan::Space);
    }
}

// Appends the bytes from the read position to the quote, until it is full, the file ends, a read
// fails (its status is dropped) or a line end comes; a line end that comes first is quoted alone.
// In a token, a space or tab ends the quote too.
void quoteOn(Parse& p, bool token) {
    StrictResult& r = p.result;
    bool first = r.quote.length == 0;
    while (r.quote.length < ByteQuoteCapacity) {
        const int b = peek(p);
        if (b == ReadFault || b == EndOfFile) return;
        if (!first && (isLineEnd(b) || (token && isSpaceOrTab(b)))) return;
        quoteByte(r.quote, b);
        advance(p);
        if (isLineEnd(b)) return;
        first = false;
    }
}

// A problem at the read position whose message quotes the bytes from there on.
bool failQuoting(Parse& p, StrictProblem problem, bool token, std::int32_t bound = 0) {
    p.result.quote.length = 0;
    fail(p, problem, columnHere(p), 0, bound);
    quoteOn(p, token);
    return false;
}

// Moves past the run of spaces at the read position; gives the byte after it and the run length.
int skipSpaces(Parse& p, std::int64_t& length) {
    length = 0;
    int b = byte_scan::Space;
    while (b == byte_scan::Space) {
        advance(p);
        ++length;
        b = peek(p);
    }
    return b;
}

// At the first byte of a number, `first`, which is no blank, line end, tab or Ctrl-Z: reads a
// plain decimal number up to `limit` into `value`, leaving the read position after its digits.
bool readNumber(Parse& p, int first, Role role, std::int32_t limit, std::int32_t& value) {
    StrictResult& r = p.result;
    const std::int64_t start = columnHere(p);
    if (first == '+' || first == '-') return fail(p, StrictProblem::Sign, start);
    if (first == '$' || first == '%' || first == '&') {
        return failQuoting(p, StrictProblem::NonDecimal, true);
    }
    if (!isDigit(first)) {
        return failQuoting(p, role == Role::N ? StrictProblem::ExpectedN
                                              : StrictProblem::ExpectedValue, true);
    }
    r.quote.length = 0;
    if (first == '0') {
        advance(p);
        const int next = peek(p);
        if (next == ReadFault) return readFailed(p);
        if (isDigit(next)) return fail(p, StrictProblem::LeadingZero, start);
        if (next == 'x' || next == 'X') {
            fail(p, StrictProblem::NonDecimal, start);
            quoteByte(r.quote, '0');
            quoteOn(p, true);
            return false;
        }
        value = 0;
        return true;
    }
    std::int32_t v = 0;
    int b = first;
    for (;;) {
        quoteByte(r.quote, b);
        if (v <= SaturatedNumber) v = v * 10 + (b - '0');
        advance(p);
        b = peek(p);
        if (b == ReadFault) return readFailed(p);
        if (!isDigit(b)) break;
    }
    if (v > limit) {
        return fail(p, role == Role::N ? StrictProblem::NAboveLimit
                                       : StrictProblem::ValueAboveLimit, start, v, limit);
    }
    value = v;
    return true;
}

// At a CR or LF, `b`: moves past the line end of the current line.
bool endLine(Parse& p, int b) {
    const FilePlace at = p.bytes.place;
    if (b == byte_scan::Lf && p.crlf) return fail(p, StrictProblem::LfInCrLfFile, at.column);
    const LineEndKind kind = takeLineEnd(p.bytes, b);
    if (kind == LineEndKind::None) return readFailed(p);
    if (kind == LineEndKind::LoneCr) return failAtLineEnd(p, StrictProblem::LoneCr, at);
    if (kind == LineEndKind::CrLf && !p.crlf) {
        return failAtLineEnd(p, StrictProblem::CrLfInLfFile, at);
    }
    return true;
}

// The file ends where line `line` should have its line end.
bool missingLineEnd(Parse& p) {
    return fail(p, p.crlf ? StrictProblem::MissingCrLf : StrictProblem::MissingLf, columnHere(p),
                static_cast<std::int32_t>(p.bytes.place.line));
}

// At the first byte of a line, a space: the run of spaces it starts is a trailing blank when it
// reaches the end of the line, else a leading blank.
bool blankAtLineStart(Parse& p) {
    std::int64_t length = 0;
    const int e = skipSpaces(p, length);
    if (e == ReadFault) return readFailed(p);
    if (e == EndOfFile || isLineEnd(e)) return fail(p, StrictProblem::TrailingBlank, 1);
    return fail(p, StrictProblem::LeadingBlank, 1, static_cast<std::int32_t>(p.bytes.place.line));
}

// Line 1, from its first byte `b` (already known not to be a read fault or the end of the file),
// through its line end; sets `n`.
bool lineOne(Parse& p, int b, std::int32_t& n) {
    if (byteProblem(p, b)) return false;
    if (b == byte_scan::Space) return blankAtLineStart(p);
    if (isLineEnd(b)) return failQuoting(p, StrictProblem::ExpectedN, true);
    if (!readNumber(p, b, Role::N, p.maxN, n)) return false;
    b = peek(p);
    if (isLineEnd(b)) return endLine(p, b);
    if (b == EndOfFile) return missingLineEnd(p);
    if (byteProblem(p, b)) return false;
    if (b != byte_scan::Space) return failQuoting(p, StrictProblem::TextAfterN, false);
    const std::int64_t start = columnHere(p);
    std::int64_t length = 0;
    const int e = skipSpaces(p, length);
    if (e == ReadFault) return readFailed(p);
    if (e == EndOfFile || isLineEnd(e)) return fail(p, StrictProblem::TrailingBlank, start);
    fail(p, StrictProblem::TextAfterN, start);
    p.result.quote.length = 0;
    quoteSpaces(p, length);
    quoteOn(p, false);
    return false;
}

// At the first byte of a value, `b`: takes four values at once where the eight bytes from there
// are a digit and a space in turn and the ninth a digit, the next value's first, and none of the
// four is the n-th value or lifts the total above its limit; the byte path's checks all pass for
// such values, and it leaves the same counts, total and place (the quote it leaves is made anew
// by the n-th value at the latest). Leaves `b` on the ninth byte. False, with nothing taken, for
// any other bytes.
bool takeFourValues(Parse& p, std::int32_t n, std::int32_t& count, std::int32_t& total, int& b) {
    static const unsigned char Spaces[8] = {0, ' ', 0, ' ', 0, ' ', 0, ' '};
    static const unsigned char SpaceLanes[8] = {0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF};
    const unsigned char* at = nullptr;
    if (count + 4 >= n || bufferedBytes(p.bytes, at) < 9 || !isDigit(at[8])) return false;
    const std::uint64_t word = byte_scan::loadWord(at);
    const std::uint64_t spaceLanes = byte_scan::loadWord(SpaceLanes);
    if ((word & spaceLanes) != byte_scan::loadWord(Spaces) ||
        (integer_reading::digitBytes(word) | (spaceLanes & byte_scan::HighBits)) !=
            byte_scan::HighBits) {
        return false;
    }
    const std::int32_t sum = at[0] + at[2] + at[4] + at[6] - 4 * '0';
    if (total + sum > p.maxTotal) return false;
    StrictResult& r = p.result;
    for (std::int32_t i = 0; i < 8; i += 2) ++r.valueCount[at[i] - '0'];
    count += 4;
    total += sum;
    b = at[8];
    takeBytes(p.bytes, 8);
    return true;
}

// Line 2 with its `n` values, through its line end, or to the end of the file when n is 0 and
// line 2 is absent.
bool lineTwo(Parse& p, std::int32_t n) {
    StrictResult& r = p.result;
    int b = peek(p);
    if (b == ReadFault) return readFailed(p);
    if (b == EndOfFile) {
        return n == 0 || fail(p, StrictProblem::LineTwoMissing, columnHere(p), 0, n);
    }
    if (isLineEnd(b)) {
        return n == 0 ? endLine(p, b) : fail(p, StrictProblem::TooFewValues, columnHere(p), 0, n);
    }
    if (byteProblem(p, b)) return false;
    if (b == byte_scan::Space) return blankAtLineStart(p);
    if (n == 0) {
        if (isDigit(b)) return fail(p, StrictProblem::TooManyValues, columnHere(p), 0, n);
        return failQuoting(p, StrictProblem::TextAfterValues, false, n);
    }
    std::int32_t count = 0;
    std::int32_t total = 0;
    for (;;) {
        // b: the first byte of a value, no blank, line end, tab or Ctrl-Z.
        if (takeFourValues(p, n, count, total, b)) continue;
        const std::int64_t start = columnHere(p);
        std::int32_t value = 0;
        if (!readNumber(p, b, Role::Value, ValueLimit, value)) return false;
        total += value;
        if (total > p.maxTotal) {
            return fail(p, StrictProblem::TotalAboveLimit, start, total, p.maxTotal);
        }
        ++r.valueCount[value];
        ++count;
        b = peek(p);
        if (b == ReadFault) return readFailed(p);
        if (count < n && (b == EndOfFile || isLineEnd(b))) {
            return fail(p, StrictProblem::TooFewValues, columnHere(p), count, n);
        }
        if (isLineEnd(b)) break;
        if (b == EndOfFile) return missingLineEnd(p);
        if (byteProblem(p, b)) return false;
        if (b != byte_scan::Space) {
            if (count == n) return failQuoting(p, StrictProblem::TextAfterValues, false, n);
            return failQuoting(p, StrictProblem::ExpectedSpace, true);
        }
        const std::int64_t runStart = columnHere(p);
        std::int64_t length = 0;
        b = skipSpaces(p, length);
        if (b == ReadFault) return readFailed(p);
        if (b == EndOfFile || isLineEnd(b)) {
            return fail(p, StrictProblem::TrailingBlank, runStart);
        }
        if (count == n && !isDigit(b)) {
            fail(p, StrictProblem::TextAfterValues, runStart, 0, n);
            r.quote.length = 0;
            quoteSpaces(p, length);
            quoteOn(p, false);
            return false;
        }
        if (length > 1) return fail(p, StrictProblem::DoubleBlank, runStart + 1);
        if (byteProblem(p, b)) return false;
        if (count == n) return fail(p, StrictProblem::TooManyValues, columnHere(p), 0, n);
    }
    r.blockCount = static_cast<Int16>(n);
    r.electorTotal = static_cast<Int16>(total);
    return endLine(p, b);
}

// After line 2: the file must end.
bool fileEnd(Parse& p) {
    const int b = peek(p);
    if (b == EndOfFile) return true;
    if (byteProblem(p, b)) return false;
    return failQuoting(p, StrictProblem::TextAfterLine2, false);
}

// At the first byte of the file, 0xEF, 0xFE or 0xFF: a byte order mark when the bytes after it
// complete one, else a byte that cannot start n.
bool byteOrderMark(Parse& p, int first) {
    StrictResult& r = p.result;
    static const unsigned char Utf8[] = {0xEF, 0xBB, 0xBF};
    static const unsigned char Utf16Le[] = {0xFF, 0xFE};
    static const unsigned char Utf16Be[] = {0xFE, 0xFF};
    const unsigned char* mark = first == 0xEF ? Utf8 : first == 0xFF ? Utf16Le : Utf16Be;
    const std::int32_t length = first == 0xEF ? 3 : 2;
    r.quote.length = 0;
    for (std::int32_t i = 0; i < length; ++i) {
        const int b = peek(p);
        if (b == ReadFault) return readFailed(p);
        if (b != mark[i]) break;
        quoteByte(r.quote, b);
        advance(p);
    }
    if (r.quote.length == length) {
        return fail(p, StrictProblem::ByteOrderMark, 1, length == 3 ? 8 : 16);
    }
    fail(p, StrictProblem::ExpectedN, 1);
    quoteOn(p, true);
    return false;
}

bool parseFile(Parse& p) {
    const int b = peek(p);
    if (b == ReadFault) return readFailed(p);
    if (b == EndOfFile) return fail(p, StrictProblem::EmptyFile, 1);
    if (b == 0xEF || b == 0xFE || b == 0xFF) return byteOrderMark(p, b);
    std::int32_t n = 0;
    return lineOne(p, b, n) && lineTwo(p, n) && fileEnd(p);
}

}  // namespace

StrictOptionsProblem checkStrictOptions(const StrictOptions& options) {
    if (options.maxN < 0 || options.maxN > StrictLargestN) {
        return StrictOptionsProblem::MaxNOutOfRange;
    }
    if (options.maxTotal < 0 || options.maxTotal > StrictLargestTotal) {
        return StrictOptionsProblem::MaxTotalOutOfRange;
    }
    return StrictOptionsProblem::None;
}

StrictResult checkStrictJuryFile(ByteCursor& bytes, const StrictOptions& options) {
    StrictResult result{};
    result.problem = StrictProblem::None;
    const bool usable = checkStrictOptions(options) == StrictOptionsProblem::None;
    Parse p{bytes, result, options.crlf, usable ? options.maxN : StrictLargestN,
            usable ? options.maxTotal : StrictLargestTotal};
    parseFile(p);
    if (result.problem != StrictProblem::None) {
        result.blockCount = 0;
        result.electorTotal = 0;
        std::fill(std::begin(result.valueCount), std::end(result.valueCount), Int16{0});
    }
    return result;
}

