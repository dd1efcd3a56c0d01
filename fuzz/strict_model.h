#pragma once
// A plain model of the strict form of a jury file, for fuzz_strict_format to judge the strict
// parser (juryfile/strict_format.cpp) against. Written from the form's rules as strict_format.h and
// the README state them, not from the parser: it holds the whole file in a string, looks at one
// byte at a time by its index, walks line 1, line 2 and the rest in that order, and reports the
// first problem it meets. It shares nothing with the product but the names of the bytes.
//
// The rules, as modelled:
// - An empty file, then a byte order mark at the start (EF BB BF, FF FE, FE FF).
// - Line 1 holds n alone, line 2 exactly n values separated by single spaces (for n = 0 line 2 is
//   empty or absent), nothing after line 2. Every line ends with LF (with crlf: CR LF).
// - A number starts with a digit: a sign is Sign, "$", "%", "&" and "0x" NonDecimal, a "0"
//   before a digit LeadingZero, anything else ExpectedN or ExpectedValue, each at that byte.
//   A number is judged when its digits end: above its limit (n: maxN; a value: 1000) at its first
//   digit; a value that lifts the total above maxTotal at its first digit.
// - A tab or a Ctrl-Z where a number, a separator or a line end could stand is that problem at
//   its byte.
// - A run of spaces is judged by the byte that ends it: a line end or the end of the file makes
//   it a trailing blank (at its first space); otherwise at the start of a line it is a leading
//   blank, after n text after n, between values (two or more spaces) a double blank at its second
//   space, after the last value text after the values, or, when one space is followed by a digit,
//   one value too many at that digit.
// - Line 2 ending after fewer than n values is TooFewValues where it ends; no line 2 at all for
//   n > 0 is LineTwoMissing; the end of the file where a line end should stand is MissingLf or
//   MissingCrLf there.
// - A line end of the other kind: an LF in a CR LF file, a CR LF in an LF file, a CR not followed
//   by LF, each at its first byte.
//
// A read fault can be set at a byte index: the first look at that byte, or past it, fails and is
// the problem, at that byte's place. Lines are counted at LF (the model stops at the first line
// end of any other kind). Places are 1-based.

#include <cstddef>
#include <cstdint>
#include <string>

#include "textio/byte_scan.h"

namespace strict_model {

// The kinds in the order strict_format.h lists them.
enum class Problem {
    None,
    ReadFailed,
    EmptyFile,
    ByteOrderMark,
    Tab,
    CtrlZ,
    LeadingBlank,
    TrailingBlank,
    DoubleBlank,
    Sign,
    NonDecimal,
    LeadingZero,
    ExpectedN,
    ExpectedValue,
    ExpectedSpace,
    NAboveLimit,
    ValueAboveLimit,
    TotalAboveLimit,
    TextAfterN,
    LineTwoMissing,
    TooFewValues,
    TooManyValues,
    TextAfterValues,
    CrLfInLfFile,
    LfInCrLfFile,
    LoneCr,
    MissingLf,
    MissingCrLf,
    TextAfterLine2,
};

struct Options {
    bool crlf;
    long maxN;      // limits outside 0..32767 and 0..1000 hold both to those
    long maxTotal;
};

struct Result {
    Problem problem = Problem::None;
    long line = 0;
    long column = 0;
    // A valid file: n, the total, and how many values equal each of 0..1000.
    long n = 0;
    long total = 0;
    long count[1001] = {};
};

constexpr int Eof = -1;

class Model {
public:
    Model(const std::string& bytes, const Options& options, std::size_t faultAt)
        : bytes_(bytes), faultAt_(faultAt), crlf_(options.crlf) {
        const bool usable = options.maxN >= 0 && options.maxN <= 32767 && options.maxTotal >= 0 &&
                            options.maxTotal <= 1000;
        maxN_ = usable ? options.maxN : 32767;
        maxTotal_ = usable ? options.maxTotal : 1000;
    }

    Result run() {
        wholeFile();
        return result_;
    }

private:
    const std::string& bytes_;
    std::size_t faultAt_;
    bool crlf_;
    long maxN_ = 0;
    long maxTotal_ = 0;
    bool decided_ = false;
    Result result_;

    // The byte at index i, Eof past the end; a look at or past the fault decides ReadFailed.
    int at(std::size_t i) {
        if (i >= faultAt_) {
            report(Problem::ReadFailed, faultAt_);
            return Eof;
        }
        return i < bytes_.size() ? static_cast<unsigned char>(bytes_[i]) : Eof;
    }

    // The first report stands; the walk returns right after it, or after a failed look.
    void report(Problem problem, std::size_t index) {
        if (decided_) return;
        decided_ = true;
        result_.problem = problem;
        result_.line = 1;
        result_.column = 1;
        for (std::size_t i = 0; i < index && i < bytes_.size(); ++i) {
            if (bytes_[i] == '\n') {
                ++result_.line;
                result_.column = 1;
            } else {
                ++result_.column;
            }
        }
        if (index > bytes_.size()) result_.column += static_cast<long>(index - bytes_.size());
    }

    static bool isDigit(int c) { return c >= '0' && c <= '9'; }
    static bool endsLine(int c) { return c == byte_scan::Lf || c == byte_scan::Cr || c == Eof; }

    // The index of the byte that ends a run of spaces starting at i.
    std::size_t runEnd(std::size_t i) {
        while (at(i) == ' ') ++i;
        return i;
    }

    // A line end at i, checked; the index after it, or 0 when a problem was reported (a line
    // end never ends at index 0).
    std::size_t lineEnd(std::size_t i) {
        const int c = at(i);
        if (c == byte_scan::Lf) {
            if (crlf_) {
                report(Problem::LfInCrLfFile, i);
                return 0;
            }
            return i + 1;
        }
        if (c == byte_scan::Cr) {
            const int next = at(i + 1);
            if (decided_) return 0;
            if (next != byte_scan::Lf) {
                report(Problem::LoneCr, i);
                return 0;
            }
            if (!crlf_) {
                report(Problem::CrLfInLfFile, i);
                return 0;
            }
            return i + 2;
        }
        report(crlf_ ? Problem::MissingCrLf : Problem::MissingLf, i);
        return 0;
    }

    // A tab or a Ctrl-Z at i is its own problem; true when one was (or a look failed).
    bool tabOrCtrlZ(std::size_t i) {
        const int c = at(i);
        if (c == byte_scan::Tab) report(Problem::Tab, i);
        if (c == byte_scan::CtrlZ) report(Problem::CtrlZ, i);
        return decided_;
    }

    // A number starting at i (n, or a value when `value`): its digits' end, or 0 on a problem;
    // its value in `number`, held at 10^9 once above.
    std::size_t number(std::size_t i, bool value, long& number) {
        if (tabOrCtrlZ(i)) return 0;
        const int c = at(i);
        if (c == '+' || c == '-') {
            report(Problem::Sign, i);
            return 0;
        }
        if (c == '$' || c == '%' || c == '&') {
            report(Problem::NonDecimal, i);
            return 0;
        }
        if (c == '0') {
            const int next = at(i + 1);
            if (next == 'x' || next == 'X') report(Problem::NonDecimal, i);
            if (isDigit(next)) report(Problem::LeadingZero, i);
            if (decided_) return 0;
        }
        if (!isDigit(c)) {
            report(value ? Problem::ExpectedValue : Problem::ExpectedN, i);
            return 0;
        }
        number = 0;
        std::size_t j = i;
        for (int d = at(j); isDigit(d); d = at(++j)) {
            number = number * 10 + (d - '0');
            if (number > 1000000000) number = 1000000000;
        }
        if (decided_) return 0;
        return j;
    }

    void wholeFile() {
        const int first = at(0);
        if (decided_) return;
        if (first == Eof) return report(Problem::EmptyFile, 0);
        if ((first == 0xEF && at(1) == 0xBB && at(2) == 0xBF) ||
            (first == 0xFF && at(1) == 0xFE) || (first == 0xFE && at(1) == 0xFF)) {
            report(Problem::ByteOrderMark, 0);
        }
        if (decided_) return;

        // Line 1.
        if (at(0) == ' ') {
            const std::size_t e = runEnd(0);
            return report(endsLine(at(e)) ? Problem::TrailingBlank : Problem::LeadingBlank, 0);
        }
        long n = 0;
        const std::size_t nEnd = number(0, false, n);
        if (nEnd == 0) return;
        if (n > maxN_) return report(Problem::NAboveLimit, 0);
        if (tabOrCtrlZ(nEnd)) return;
        const int afterN = at(nEnd);
        if (afterN == ' ') {
            const std::size_t e = runEnd(nEnd);
            return report(endsLine(at(e)) ? Problem::TrailingBlank : Problem::TextAfterN, nEnd);
        }
        if (!endsLine(afterN)) return report(Problem::TextAfterN, nEnd);
        const std::size_t lineTwo = lineEnd(nEnd);
        if (lineTwo == 0) return;

        // Line 2.
        const int start = at(lineTwo);
        if (decided_) return;
        if (start == Eof) {
            if (n > 0) report(Problem::LineTwoMissing, lineTwo);
            return valid(n);
        }
        if (tabOrCtrlZ(lineTwo)) return;
        if (start == ' ') {
            const std::size_t e = runEnd(lineTwo);
            return report(endsLine(at(e)) ? Problem::TrailingBlank : Problem::LeadingBlank,
                          lineTwo);
        }
        std::size_t lineEndAt = lineTwo;
        if (n == 0) {
            if (isDigit(start)) return report(Problem::TooManyValues, lineTwo);
            if (!endsLine(start)) return report(Problem::TextAfterValues, lineTwo);
        } else if (endsLine(start)) {
            return report(Problem::TooFewValues, lineTwo);
        } else {
            lineEndAt = values(lineTwo, n);
            if (lineEndAt == 0) return;
        }
        const std::size_t lineThree = lineEnd(lineEndAt);
        if (lineThree == 0) return;

        // After line 2.
        if (at(lineThree) == Eof) return valid(n);
        if (tabOrCtrlZ(lineThree)) return;
        report(Problem::TextAfterLine2, lineThree);
    }

    // The n values of line 2 from i, n > 0; the index of the line end after them, or 0 on a
    // problem.
    std::size_t values(std::size_t i, long n) {
        long total = 0;
        for (long count = 1;; ++count) {
            long v = 0;
            const std::size_t j = number(i, true, v);
            if (j == 0) return 0;
            if (v > 1000) {
                report(Problem::ValueAboveLimit, i);
                return 0;
            }
            total += v;
            if (total > maxTotal_) {
                report(Problem::TotalAboveLimit, i);
                return 0;
            }
            ++result_.count[v];
            if (tabOrCtrlZ(j)) return 0;
            const int c = at(j);
            if (count == n) {
                result_.total = total;
                if (endsLine(c)) return j;
                if (c == ' ') {
                    const std::size_t e = runEnd(j);
                    const int ender = at(e);
                    if (endsLine(ender)) {
                        report(Problem::TrailingBlank, j);
                    } else if (isDigit(ender)) {
                        report(e == j + 1 ? Problem::TooManyValues : Problem::DoubleBlank,
                               e == j + 1 ? e : j + 1);
                    } else {
                        report(Problem::TextAfterValues, j);
                    }
                    return 0;
                }
                report(Problem::TextAfterValues, j);
                return 0;
            }
            if (endsLine(c)) {
                report(Problem::TooFewValues, j);
                return 0;
            }
            if (c != ' ') {
                report(Problem::ExpectedSpace, j);
                return 0;
            }
            const std::size_t e = runEnd(j);
            if (endsLine(at(e))) {
                report(Problem::TrailingBlank, j);
                return 0;
            }
            if (e > j + 1) {
                report(Problem::DoubleBlank, j + 1);
                return 0;
            }
            i = e;
        }
    }

    void valid(long n) {
        if (decided_) return;
        result_.n = n;
    }
};

inline Result check(const std::string& bytes, const Options& options,
                    std::size_t faultAt = std::string::npos) {
    return Model(bytes, options, faultAt).run();
}

}  // namespace strict_model
