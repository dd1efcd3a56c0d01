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

#include "text/outcome_text.h"
#include "juryfile/strict_format.h"
#include "text/strict_format_text.h"
#include "tests/unit/jury_file_table.h"
#include "tests/unit/reader_script.h"

namespace {

// The strict check of the file open on `reader`, from its read position.
StrictResult checkReader(TextReader& reader, const StrictOptions& options) {
    ByteCursor bytes = startCursor(reader);
    return checkStrictJuryFile(bytes, options);
}

using namespace std::string_literals;
using namespace jury_file_table;

// Checks `bytes` served in reads of `chunk` bytes, a read failing from byte `failAt` on.
StrictResult checkBytes(const std::string& bytes, std::int32_t chunk, const StrictOptions& options,
                        std::size_t failAt = SIZE_MAX) {
    reader_script::serveJuryFile(bytes, chunk, failAt);
    TextReader reader;
    assign(reader, "rk.sis");
    openForReading(reader);
    EXPECT_EQ(takeIoStatus(), 0);
    const StrictResult result = checkReader(reader, options);
    EXPECT_EQ(IoStatus, 0) << "the check leaves no status pending";
    close(reader);
    EXPECT_EQ(takeIoStatus(), 0) << "the check leaves the reader open";
    return result;
}

std::string message(const StrictResult& result) {
    Utf8Text text{};
    appendStrictProblem(text, result);
    return std::string(text.bytes, static_cast<std::size_t>(text.length));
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

// A valid file is read to its end, each byte once.
TEST(StrictFormat, ValidFiles) {
    const std::vector<ValidRow> rows = jury_file_table::validRows();
    for (const ValidRow& row : rows) {
        for (const std::int32_t chunk : reader_script::ChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", reads of " + std::to_string(chunk));
            expectValid(checkBytes(row.bytes, chunk, row.options), row.values);
            EXPECT_EQ(memory_platform::readCount("rk.sis"),
                      reader_script::readsThrough(row.bytes.size(), chunk));
        }
    }
}

TEST(StrictFormat, EachBrokenRuleGivesItsPlaceAndMessage) {
    const std::vector<InvalidRow> rows = jury_file_table::invalidRows();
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

// The check in reads of one byte, where every value is taken byte by byte, against the same
// bytes read whole, where line 2's values of one digit are taken four at a time: every byte of a
// few layouts of line 2 replaced in turn by one that bends or breaks the layout, n the layout's
// count of values and one less and one more, under the default limits and a small total limit,
// must give the same result to the last field.
TEST(StrictFormat, ValuesTakenFourAtATimeAgreeWithBytes) {
    const std::string layouts[] = {
        repeat("0 ", 23) + "0", repeat("1 0 2 0 9 0 0 0 ", 3), "0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0",
        repeat("0 ", 15) + "0 1000 " + repeat("0 ", 6) + "0",
    };
    const std::string planted = "059 \t\r\n\x1ax-/:"s;
    int failures = 0;
    for (const std::string& layout : layouts) {
        const std::int32_t values =
            static_cast<std::int32_t>(std::count(layout.begin(), layout.end(), ' ')) + 1;
        for (std::int32_t n = values - 1; n <= values + 1; ++n) {
            for (const StrictOptions& options : {LfFile, limits(StrictLargestN, 12)}) {
                for (std::size_t at = 0; at <= layout.size(); ++at) {
                    for (const char byte : planted) {
                        std::string line = layout;
                        if (at < line.size()) {
                            line[at] = byte;
                        } else {
                            line += byte;
                        }
                        const std::string file = std::to_string(n) + "\n" + line + "\n";
                        const StrictResult whole = checkBytes(file, 0, options);
                        const StrictResult bytes = checkBytes(file, 1, options);
                        const bool same =
                            whole.problem == bytes.problem && whole.line == bytes.line &&
                            whole.column == bytes.column && whole.number == bytes.number &&
                            whole.bound == bytes.bound &&
                            std::string(whole.quote.bytes,
                                        whole.quote.bytes + whole.quote.length) ==
                                std::string(bytes.quote.bytes,
                                            bytes.quote.bytes + bytes.quote.length) &&
                            whole.blockCount == bytes.blockCount &&
                            whole.electorTotal == bytes.electorTotal &&
                            std::equal(std::begin(whole.valueCount), std::end(whole.valueCount),
                                       std::begin(bytes.valueCount));
                        if (!same && ++failures <= 5) {
                            ADD_FAILURE() << "\"" << file << "\", max total " << options.maxTotal
                                          << ": read whole " << message(whole) << " at "
                                          << whole.line << ":" << whole.column
                                          << "; byte by byte " << message(bytes) << " at "
                                          << bytes.line << ":" << bytes.column;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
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
// where it happens with its code, and no read follows it; a failure after the end is never met.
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
                EXPECT_EQ(memory_platform::readCount("rk.sis"),
                          reader_script::readsThrough(std::min(offset, bytes.size()), chunk));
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

// The first problem met: a read failure at any byte up to the one that decides a problem (the
// byte after a number's digits, the byte that ends a run of spaces, the byte after a CR, a byte
// order mark's last byte) is the failure, at its place; a failure after that byte leaves the
// problem as it is.
TEST(StrictFormat, ReadFailureUpToTheByteThatDecides) {
    using P = StrictProblem;
    struct Row {
        const char* name;
        std::string bytes;
        std::size_t decidedAt;  // the index of the byte that decides the problem
        StrictProblem problem;
        std::int32_t line;
        std::int64_t column;
    };
    const std::string digits150 = repeat("1", 150);
    const Row rows[] = {
        // A number above its limit is judged where its digits end, however many there are.
        {"n of 150 digits", digits150 + "\n", 150, P::NAboveLimit, 1, 1},
        {"a value of 150 digits", "3\n1 " + digits150 + " 3\n", 154, P::ValueAboveLimit, 2, 3},
        {"a trailing blank", "3 \n1 2 3\n", 2, P::TrailingBlank, 1, 2},
        {"two spaces between values", "3\n1  2 3\n", 5, P::DoubleBlank, 2, 3},
        {"a CR line end", "3\r1 2 3\n", 2, P::LoneCr, 1, 2},
        {"a leading zero", "3\n1 02 3\n", 5, P::LeadingZero, 2, 3},
        {"a sign, at once", "3\n1 -2 3\n", 4, P::Sign, 2, 3},
        // A byte order mark is judged at its last byte: the read after it is never needed.
        {"only a UTF-8 byte order mark", "\xEF\xBB\xBF", 2, P::ByteOrderMark, 1, 1},
        {"a UTF-16 byte order mark", "\xFF\xFE" "3\n1 2 3\n", 1, P::ByteOrderMark, 1, 1},
    };
    for (const Row& row : rows) {
        for (std::size_t offset = 0; offset <= row.bytes.size() + 1; ++offset) {
            for (const std::int32_t chunk : reader_script::ChunkSizes) {
                SCOPED_TRACE(std::string(row.name) + ", failing at " + std::to_string(offset) +
                             ", reads of " + std::to_string(chunk));
                const StrictResult r = checkBytes(row.bytes, chunk, LfFile, offset);
                if (offset > row.decidedAt) {
                    EXPECT_EQ(r.problem, row.problem);
                    EXPECT_EQ(r.line, row.line);
                    EXPECT_EQ(r.column, row.column);
                    continue;
                }
                std::int32_t line = 0;
                std::int64_t column = 0;
                placeOf(row.bytes, offset, line, column);
                EXPECT_EQ(r.problem, StrictProblem::ReadFailed);
                EXPECT_EQ(r.line, line);
                EXPECT_EQ(r.column, column);
            }
        }
    }
}

// A status pending on entry, and a reader that is not open, end the check at once.
TEST(StrictFormat, StatusPendingOrReaderClosed) {
    memory_platform::reset();
    memory_platform::addFile("rk.sis", "3\n1 2 3\n");
    TextReader reader;
    assign(reader, "rk.sis");
    IoStatus = 0;
    StrictResult r = checkReader(reader, LfFile);
    EXPECT_EQ(r.problem, StrictProblem::ReadFailed);
    EXPECT_EQ(r.number, StatusNotOpen);
    EXPECT_EQ(IoStatus, 0);
    openForReading(reader);
    ASSERT_EQ(takeIoStatus(), 0);
    IoStatus = 42;
    r = checkReader(reader, LfFile);
    EXPECT_EQ(r.problem, StrictProblem::ReadFailed);
    EXPECT_EQ(r.number, 42);
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.column, 1);
    EXPECT_EQ(IoStatus, 0);
    // The file was not touched: it checks as valid now.
    expectValid(checkReader(reader, LfFile), {1, 2, 3});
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

// The message goes after what the text holds, and a text that fills up keeps a clean prefix of
// it: whole escapes only.
TEST(StrictFormat, MessagesAreAppendedToTheCallersText) {
    const StrictResult r = checkBytes("3\n1 1001 3\n", 0, LfFile);
    Utf8Text text{};
    appendText(text, "2:3: ");
    appendStrictProblem(text, r);
    EXPECT_EQ(std::string(text.bytes, static_cast<std::size_t>(text.length)),
              "2:3: value 1001 is above 1000");
    const StrictResult quoted = checkBytes("3\n1 2 3\n\x01\x02\n", 0, LfFile);
    const std::string filler(Utf8TextCapacity - 24, 'x');
    clearText(text);
    appendText(text, filler.c_str());
    appendStrictProblem(text, quoted);
    EXPECT_TRUE(text.full);
    EXPECT_EQ(std::string(text.bytes + filler.size(), text.bytes + text.length),
              "text after line 2: \"\\x01");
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
        {"\"'", "\\\"'"},  // a double quote inside the quotes after a backslash
        {hundred, hundred},
        {hundred + "x", hundred + "..."},
        {repeat("\x01", 101), repeat("\\x01", 100) + "..."},
    };
    for (const Row& row : rows) {
        StrictResult r{};
        r.problem = StrictProblem::TextAfterLine2;
        r.quote.length = static_cast<std::int32_t>(row.bytes.size());
        std::copy(row.bytes.begin(), row.bytes.end(), r.quote.bytes);
        EXPECT_EQ(message(r), "text after line 2: \"" + row.text + "\"")
            << reader_script::visible(row.bytes);
    }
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
