// The strict check of jury files: a table of files, each invalid one breaking one rule of a valid
// baseline, with the place and message of the problem; read failures at every byte; and a seeded
// generator of strict-valid files, each also checked against its limits and a few planted faults.
// Every file is served in reads of many sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "frontends/feedback.h"
#include "jury/strict_format.h"
#include "tests/unit/reader_script.h"

namespace {

using namespace std::string_literals;

constexpr StrictOptions LfFile = DefaultStrictOptions;
constexpr StrictOptions CrLfFile = {true, StrictLargestN, StrictLargestTotal};

StrictOptions limits(std::int32_t maxN, std::int32_t maxTotal, bool crlf = false) {
    return StrictOptions{crlf, maxN, maxTotal};
}

// Checks `bytes` served in reads of `chunk` bytes, a read failing from byte `failAt` on.
StrictResult checkBytes(const std::string& bytes, std::int32_t chunk, const StrictOptions& options,
                        std::size_t failAt = SIZE_MAX) {
    memory_platform::reset();
    IoStatus = 0;
    memory_platform::addFile("rk.sis", bytes, chunk);
    if (failAt != SIZE_MAX) {
        memory_platform::failReadAt("rk.sis", failAt, reader_script::SystemFault);
    }
    TextReader reader;
    assign(reader, "rk.sis");
    openForReading(reader);
    EXPECT_EQ(takeIoStatus(), 0);
    const StrictResult result = checkStrictJuryFile(reader, options);
    EXPECT_EQ(IoStatus, 0) << "the check leaves no status pending";
    close(reader);
    EXPECT_EQ(takeIoStatus(), 0) << "the check leaves the reader open";
    return result;
}

std::string message(const StrictResult& result) {
    char text[512];
    const std::int32_t length = renderStrictProblem(result, text, sizeof text);
    EXPECT_EQ(static_cast<std::size_t>(length), std::string(text).size());
    return text;
}

std::string repeat(const std::string& part, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += part;
    return out;
}

// The values joined by single spaces.
std::string joined(const std::vector<int>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ' ';
        out += std::to_string(values[i]);
    }
    return out;
}

// A strict-valid file must give n, the total and the count of every value.
void expectValid(const StrictResult& r, const std::vector<int>& values) {
    ASSERT_EQ(r.problem, StrictProblem::None) << message(r) << " at " << r.line << ":" << r.column;
    EXPECT_EQ(message(r), "");
    EXPECT_EQ(r.blockCount, static_cast<Int16>(values.size()));
    int total = 0;
    std::vector<int> counts(TableSize, 0);
    for (const int v : values) {
        total += v;
        ++counts[static_cast<std::size_t>(v)];
    }
    EXPECT_EQ(r.electorTotal, total);
    for (std::int32_t k = 0; k < TableSize; ++k) {
        ASSERT_EQ(r.valueCount[k], counts[static_cast<std::size_t>(k)]) << "count of " << k;
    }
}

struct ValidRow {
    const char* name;
    std::string bytes;
    StrictOptions options;
    std::vector<int> values;
};

TEST(StrictFormat, ValidFiles) {
    std::vector<int> ones(1000, 1);
    std::vector<int> zeros(StrictLargestN, 0);
    const ValidRow rows[] = {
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
    for (const ValidRow& row : rows) {
        for (const std::int32_t chunk : reader_script::ChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", reads of " + std::to_string(chunk));
            expectValid(checkBytes(row.bytes, chunk, row.options), row.values);
        }
    }
}

struct InvalidRow {
    const char* name;
    std::string bytes;
    StrictOptions options;
    StrictProblem problem;
    std::int32_t line;
    std::int64_t column;
    std::string text;
};

TEST(StrictFormat, EachBrokenRuleGivesItsPlaceAndMessage) {
    using P = StrictProblem;
    const std::string digits150 = repeat("1", 150);
    const std::string letters150 = repeat("abcdefghij", 15);
    const InvalidRow rows[] = {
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
        {"words after the values", "3\n1 2 3 end\n", LfFile, P::TextAfterValues, 2, 6,
         "line 2 goes on after its 3 values: \" end\""},
        {"a letter right after the last value", "3\n1 2 3x\n", LfFile, P::TextAfterValues, 2, 6,
         "line 2 goes on after its 3 values: \"x\""},
        {"a word on line 2 for n = 0", "0\nnone\n", LfFile, P::TextAfterValues, 2, 1,
         "line 2 goes on after its 0 values: \"none\""},
        // Line ends.
        {"CR LF in a file of LF line ends", "3\r\n1 2 3\r\n", LfFile, P::CrLfInLfFile, 1, 2,
         "CR LF line end in a file of LF line ends"},
        {"one CR LF among LF line ends", "3\n1 2 3\r\n", LfFile, P::CrLfInLfFile, 2, 6,
         "CR LF line end in a file of LF line ends"},
        {"LF in a file of CR LF line ends", "3\n1 2 3\n", CrLfFile, P::LfInCrLfFile, 1, 2,
         "LF line end in a file of CR LF line ends"},
        {"one LF among CR LF line ends", "3\r\n1 2 3\n", CrLfFile, P::LfInCrLfFile, 2, 6,
         "LF line end in a file of CR LF line ends"},
        {"a CR line end", "3\r1 2 3\n", LfFile, P::LoneCr, 1, 2, "a CR without LF"},
        {"a CR line end among CR LF", "3\r\n1 2 3\r", CrLfFile, P::LoneCr, 2, 6,
         "a CR without LF"},
        {"LF CR for CR LF", "3\n\r1 2 3\n\r", CrLfFile, P::LfInCrLfFile, 1, 2,
         "LF line end in a file of CR LF line ends"},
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
         P::TextAfterLine2, 3, 1, "text after line 2: \"C:\\\\x \\x01\\xc3\\xa9\"\""},
        {"a quote stops at the line end", "3\n1 2 3\nab\r\ncd\n", LfFile, P::TextAfterLine2, 3,
         1, "text after line 2: \"ab\""},
    };
    for (const InvalidRow& row : rows) {
        for (const std::int32_t chunk : reader_script::ChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", reads of " + std::to_string(chunk));
            const StrictResult r = checkBytes(row.bytes, chunk, row.options);
            EXPECT_EQ(r.problem, row.problem);
            EXPECT_EQ(r.line, row.line);
            EXPECT_EQ(r.column, row.column);
            EXPECT_EQ(message(r), row.text);
            // Nothing of an invalid file is reported as if it were valid.
            EXPECT_EQ(r.blockCount, 0);
            EXPECT_EQ(r.electorTotal, 0);
        }
    }
}

// A line of 150 blanks and a letter after n: the quote holds 100 of them and "...".
TEST(StrictFormat, LongRunsOfBlanksAreQuotedAndCountedInColumns) {
    const std::string blanks(150, ' ');
    for (const std::int32_t chunk : reader_script::ChunkSizes) {
        SCOPED_TRACE("reads of " + std::to_string(chunk));
        StrictResult r = checkBytes("3" + blanks + "x\n1 2 3\n", chunk, LfFile);
        EXPECT_EQ(r.problem, StrictProblem::TextAfterN);
        EXPECT_EQ(r.column, 2);
        EXPECT_EQ(message(r), "line 1 goes on after n: \"" + blanks.substr(0, 100) + "...\"");
        r = checkBytes("3\n1 2 3" + blanks + "x\n", chunk, LfFile);
        EXPECT_EQ(r.problem, StrictProblem::TextAfterValues);
        EXPECT_EQ(r.column, 6);
        r = checkBytes("3\n1 2" + blanks + "3\n", chunk, LfFile);
        EXPECT_EQ(r.problem, StrictProblem::DoubleBlank);
        EXPECT_EQ(r.column, 5);
        r = checkBytes("3\n1 2 3" + blanks + "4\n", chunk, LfFile);
        EXPECT_EQ(r.problem, StrictProblem::DoubleBlank);
        r = checkBytes("3\n1 2 3 " + blanks + "\t\n", chunk, LfFile);
        EXPECT_EQ(r.problem, StrictProblem::TextAfterValues);
        r = checkBytes("3\n1 2 \t3\n", chunk, LfFile);
        EXPECT_EQ(r.problem, StrictProblem::Tab);
        EXPECT_EQ(r.column, 5);
        r = checkBytes("3\n1 2 3 4 5\n", chunk, LfFile);
        EXPECT_EQ(r.problem, StrictProblem::TooManyValues);
        EXPECT_EQ(r.column, 7);
        r = checkBytes("3\n" + blanks + "1 2 3\n", chunk, LfFile);
        EXPECT_EQ(r.problem, StrictProblem::LeadingBlank);
        EXPECT_EQ(r.column, 1);
        r = checkBytes("3\n1 2 3\n" + blanks + "\n", chunk, LfFile);
        EXPECT_EQ(r.problem, StrictProblem::TextAfterLine2);
        EXPECT_EQ(message(r), "text after line 2: \"" + blanks.substr(0, 100) + "...\"");
    }
}

// The line and column of byte `offset` of `bytes` (one past the end for the end of the file).
void placeOf(const std::string& bytes, std::size_t offset, std::int32_t& line,
             std::int64_t& column) {
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// A valid file is read to its end, so a read failure at any byte, or at the end, is reported
// where it happens with its code; a failure after the end is never met.
TEST(StrictFormat, ReadFailureAtEveryByte) {
    const std::pair<std::string, StrictOptions> files[] = {
        {"3\n1 2 30\n", LfFile}, {"3\r\n1 2 30\r\n", CrLfFile}, {"0\n", LfFile}};
    for (const auto& file : files) {
        const std::string& bytes = file.first;
        for (std::size_t offset = 0; offset <= bytes.size() + 1; ++offset) {
            for (const std::int32_t chunk : reader_script::ChunkSizes) {
                SCOPED_TRACE(reader_script::visible(bytes) + ", failing at " +
                             std::to_string(offset) + ", reads of " + std::to_string(chunk));
                const StrictResult r = checkBytes(bytes, chunk, file.second, offset);
                if (offset > bytes.size()) {
                    EXPECT_EQ(r.problem, StrictProblem::None);
                    continue;
                }
                std::int32_t line = 0;
                std::int64_t column = 0;
                placeOf(bytes, offset, line, column);
                EXPECT_EQ(r.problem, StrictProblem::ReadFailed);
                EXPECT_EQ(r.number, reader_script::SystemFault);
                EXPECT_EQ(r.line, line);
                EXPECT_EQ(r.column, column);
                EXPECT_EQ(message(r), "the file cannot be read (error " +
                                          std::to_string(reader_script::SystemFault) + ")");
            }
        }
    }
}

// A read failure while the bytes of a problem already found are quoted shortens the quote and
// leaves the problem as it is; one before the problem is found is the problem.
TEST(StrictFormat, ReadFailureWhileQuoting) {
    const std::string bytes = "3\n1 2 3\nabcdef\n";
    for (const std::int32_t chunk : reader_script::ChunkSizes) {
        SCOPED_TRACE("reads of " + std::to_string(chunk));
        StrictResult r = checkBytes(bytes, chunk, LfFile, bytes.find('c'));
        EXPECT_EQ(r.problem, StrictProblem::TextAfterLine2);
        EXPECT_EQ(message(r), "text after line 2: \"ab\"");
        r = checkBytes(bytes, chunk, LfFile, bytes.find('a'));
        EXPECT_EQ(r.problem, StrictProblem::ReadFailed);
        EXPECT_EQ(r.line, 3);
        EXPECT_EQ(r.column, 1);
    }
}

// A status pending on entry, and a reader that is not open, end the check at once.
TEST(StrictFormat, StatusPendingOrReaderClosed) {
    memory_platform::reset();
    memory_platform::addFile("rk.sis", "3\n1 2 3\n");
    TextReader reader;
    assign(reader, "rk.sis");
    IoStatus = 0;
    StrictResult r = checkStrictJuryFile(reader, LfFile);
    EXPECT_EQ(r.problem, StrictProblem::ReadFailed);
    EXPECT_EQ(r.number, StatusNotOpen);
    EXPECT_EQ(IoStatus, 0);
    openForReading(reader);
    ASSERT_EQ(takeIoStatus(), 0);
    IoStatus = 42;
    r = checkStrictJuryFile(reader, LfFile);
    EXPECT_EQ(r.problem, StrictProblem::ReadFailed);
    EXPECT_EQ(r.number, 42);
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.column, 1);
    EXPECT_EQ(IoStatus, 0);
    // The file was not touched: it checks as valid now.
    expectValid(checkStrictJuryFile(reader, LfFile), {1, 2, 3});
    close(reader);
    EXPECT_EQ(takeIoStatus(), 0);
}

TEST(StrictFormat, OptionsBeyondTheDefaultsAreRefused) {
    struct Row {
        std::int32_t maxN;
        std::int32_t maxTotal;
        StrictOptionsProblem expected;
    };
    const Row rows[] = {
        {StrictLargestN, StrictLargestTotal, StrictOptionsProblem::None},
        {0, 0, StrictOptionsProblem::None},
        {StrictLargestN + 1, 0, StrictOptionsProblem::MaxNOutOfRange},
        {-1, 0, StrictOptionsProblem::MaxNOutOfRange},
        {0, StrictLargestTotal + 1, StrictOptionsProblem::MaxTotalOutOfRange},
        {0, -1, StrictOptionsProblem::MaxTotalOutOfRange},
    };
    for (const Row& row : rows) {
        for (const bool crlf : {false, true}) {
            EXPECT_EQ(checkStrictOptions(StrictOptions{crlf, row.maxN, row.maxTotal}),
                      row.expected)
                << "maxN " << row.maxN << ", maxTotal " << row.maxTotal;
        }
    }
}

TEST(StrictFormat, MessagesAreCutToTheCallersBuffer) {
    const StrictResult r = checkBytes("3\n1 1001 3\n", 0, LfFile);
    ASSERT_EQ(message(r), "value 1001 is above 1000");
    char text[8];
    EXPECT_EQ(renderStrictProblem(r, text, sizeof text), 7);
    EXPECT_EQ(std::string(text), "value 1");
    const StrictResult quoted = checkBytes("3\n1 2 3\n\x01\x02\n", 0, LfFile);
    char small[25];
    EXPECT_EQ(renderStrictProblem(quoted, small, sizeof small), 24);
    EXPECT_EQ(std::string(small), "text after line 2: \"\\x01");
    text[0] = 'x';
    EXPECT_EQ(renderStrictProblem(r, text, 0), 0);
    EXPECT_EQ(text[0], 'x');
}

// Quoted file bytes are escaped as the front ends escape them.
TEST(StrictFormat, QuotedBytesEscapedAsInFeedback) {
    struct Row {
        std::string bytes;
        std::string text;
    };
    const std::string hundred = repeat("0123456789", 10);
    const Row rows[] = {
        {"", ""},
        {"abc XYZ ~!", "abc XYZ ~!"},
        {"a\\b", "a\\\\b"},
        {"\x00\x09\x0a\x1f"s, "\\x00\\x09\\x0a\\x1f"},
        {"\x7f\x80\xc3\xa9\xff", "\\x7f\\x80\\xc3\\xa9\\xff"},
        {"\"'", "\"'"},
        {hundred, hundred},
        {hundred + "x", hundred + "..."},
        {repeat("\x01", 101), repeat("\\x01", 100) + "..."},
    };
    for (const Row& row : rows) {
        StrictResult r{};
        r.problem = StrictProblem::TextAfterLine2;
        r.quoteLength = static_cast<std::int32_t>(row.bytes.size());
        std::copy(row.bytes.begin(), row.bytes.end(), r.quote);
        EXPECT_EQ(message(r), "text after line 2: \"" + row.text + "\"")
            << reader_script::visible(row.bytes);
    }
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
    int total() const {
        int sum = 0;
        for (const int v : values) sum += v;
        return sum;
    }
};

Generated generate(std::mt19937& random, int index) {
    auto upTo = [&](int last) { return std::uniform_int_distribution<int>(0, last)(random); };
    Generated g;
    g.crlf = upTo(1) == 1;
    g.lineTwo = true;
    if (index == 0) {
        g.values.assign(1000, 1);
        return g;
    }
    if (index == 1) {
        g.values.assign(1, 1000);
        return g;
    }
    const int kind = upTo(9);
    const int n = kind == 0 ? 0 : kind <= 3 ? 1 + upTo(9) : kind <= 7 ? 1 + upTo(499)
                                                                      : 500 + upTo(3500);
    g.values.assign(static_cast<std::size_t>(n), 0);
    if (n == 0) {
        g.lineTwo = upTo(1) == 1;
        return g;
    }
    const int pick = upTo(4);
    int budget = pick == 0 ? 0 : pick == 1 ? 1000 : upTo(1000);
    if (budget > n * 1000) budget = n * 1000;
    while (budget > 0) {
        int& v = g.values[static_cast<std::size_t>(upTo(n - 1))];
        const int room = std::min(budget, 1000 - v);
        if (room == 0) continue;
        const int add = 1 + upTo(upTo(1) == 0 ? room - 1 : std::min(room - 1, 9));
        v += add;
        budget -= add;
    }
    return g;
}

// Every generated file is strict-valid with its own n and total as the limits, and exactly one
// over them is refused where the limit is passed; a missing final line end, a trailing blank and
// a line end of the other kind are each found where they were planted.
TEST(StrictFormat, GeneratedFilesAreValidAndPlantedFaultsAreFound) {
    std::mt19937 random(20240613);
    const std::vector<std::int32_t> chunks(std::begin(reader_script::ChunkSizes),
                                           std::end(reader_script::ChunkSizes));
    auto anyChunk = [&]() {
        return chunks[std::uniform_int_distribution<std::size_t>(0, chunks.size() - 1)(random)];
    };
    for (int index = 0; index < 300; ++index) {
        const Generated g = generate(random, index);
        const std::string bytes = g.bytes();
        const int n = static_cast<int>(g.values.size());
        const int total = g.total();
        const std::string end = g.crlf ? "\r\n" : "\n";
        const StrictOptions options = limits(StrictLargestN, StrictLargestTotal, g.crlf);
        SCOPED_TRACE("file " + std::to_string(index) + ": n = " + std::to_string(n) +
                     ", total " + std::to_string(total) + (g.crlf ? ", CR LF" : ", LF"));

        expectValid(checkBytes(bytes, anyChunk(), options), g.values);
        expectValid(checkBytes(bytes, anyChunk(), limits(n, total, g.crlf)), g.values);

        StrictResult r;
        if (n > 0) {
            r = checkBytes(bytes, anyChunk(), limits(n - 1, StrictLargestTotal, g.crlf));
            EXPECT_EQ(r.problem, StrictProblem::NAboveLimit);
            EXPECT_EQ(r.bound, n - 1);
            EXPECT_EQ(message(r), "n = " + std::to_string(n) + " is above " +
                                      std::to_string(n - 1));
        }
        if (total > 0) {
            // The first value whose running total passes total - 1, and its column.
            std::int64_t column = 1;
            int sum = 0;
            for (const int v : g.values) {
                sum += v;
                if (sum == total) break;
                column += static_cast<std::int64_t>(std::to_string(v).size()) + 1;
            }
            r = checkBytes(bytes, anyChunk(), limits(StrictLargestN, total - 1, g.crlf));
            EXPECT_EQ(r.problem, StrictProblem::TotalAboveLimit);
            EXPECT_EQ(r.line, 2);
            EXPECT_EQ(r.column, column);
            EXPECT_EQ(r.number, total);
        }

        // The last line of the file and its length.
        const std::int32_t lastLine = g.lineTwo ? 2 : 1;
        const std::string last = g.lineTwo ? g.lineTwoText() : g.lineOne();
        const auto lastEnd = static_cast<std::int64_t>(last.size()) + 1;
        const std::string head = bytes.substr(0, bytes.size() - end.size());
        if (n > 0) {
            r = checkBytes(head, anyChunk(), options);
            EXPECT_EQ(r.problem, g.crlf ? StrictProblem::MissingCrLf : StrictProblem::MissingLf);
            EXPECT_EQ(r.line, lastLine);
            EXPECT_EQ(r.column, lastEnd);
        }
        r = checkBytes(head + " " + end, anyChunk(), options);
        EXPECT_EQ(r.problem, StrictProblem::TrailingBlank);
        EXPECT_EQ(r.line, lastLine);
        EXPECT_EQ(r.column, lastEnd);

        r = checkBytes(head + (g.crlf ? "\n" : "\r\n"), anyChunk(), options);
        EXPECT_EQ(r.problem, g.crlf ? StrictProblem::LfInCrLfFile : StrictProblem::CrLfInLfFile);
        EXPECT_EQ(r.line, lastLine);
        EXPECT_EQ(r.column, lastEnd);
    }
}

}  // namespace
