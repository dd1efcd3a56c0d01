// The as-read scan of jury files: tied to the checker's own reading (every case folder's jury
// file, the strict table and seeded messy files, each served in reads of many sizes), a table of
// the irregularities it notes with their places and warnings, and strict-valid files with none.

#include "juryfile/as_read.h"
#include "text/as_read_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "checker/run.h"
#include "tests/unit/jury_file_table.h"
#include "tests/unit/reader_script.h"
#include "textio/integer_reading.h"

namespace {

// The as-read scan of the file open on `reader`, from its read position.
void scanReader(TextReader& reader, const AsReadOptions& options, AsReadScan& scan) {
    ByteCursor bytes = startCursor(reader);
    scanAsRead(bytes, options, scan);
}

using namespace std::string_literals;
using Kind = AsReadIrregularity;

// The baseline the tests copy and then change a field or two of: LF line ends expected, no
// callback, no byte to locate and no value to stop after, so a scan runs on to the end of the
// file, a bad token or a failed read.
constexpr AsReadOptions Defaults = {false, 32767, 1000, 0, 0, nullptr, nullptr};

// One number as a reading reports it, in a form that the scan and the checker's reader can both
// fill. Position 0 is n and position i the i-th value. Equality takes in the offset too, so two
// readings that agree on a value but found it at different bytes do not match.
struct Number {
    std::int32_t position;
    bool missing;
    Int16 value;
    std::int64_t offset;  // 1-based; where the reading stopped when missing
    bool operator==(const Number& o) const {
        return position == o.position && missing == o.missing && value == o.value &&
               offset == o.offset;
    }
};

// Lets GoogleTest print the elements when two vectors of numbers differ. It has to stay in the
// namespace of Number to be found.
std::ostream& operator<<(std::ostream& out, const Number& n) {
    return out << "#" << n.position << (n.missing ? " missing" : "") << " value " << n.value
               << " at byte " << n.offset;
}

// The scan's onNumber callback. The context must point to a vector of Number, which is why
// scanServed sets the two options together; numbers are appended, so the caller passes an empty
// vector.
void collect(void* context, const ScannedNumber& number) {
    static_cast<std::vector<Number>*>(context)->push_back(
        Number{number.position, number.missing, number.value, number.place.offset});
}

// Serves `bytes` as "rk.sis" in reads of `chunk` bytes, a read failing at byte `failAt`.
void serve(const std::string& bytes, std::int32_t chunk, std::size_t failAt = SIZE_MAX) {
    reader_script::serveJuryFile(bytes, chunk, failAt);
}

// Scans the served file, the numbers it takes collected when `numbers` is given.
AsReadScan& scanServed(const AsReadOptions& base, std::vector<Number>* numbers = nullptr) {
    static AsReadScan scan;
    AsReadOptions options = base;
    if (numbers != nullptr) {
        options.onNumber = collect;
        options.context = numbers;
    }
    TextReader reader;
    assign(reader, "rk.sis");
    openForReading(reader);
    EXPECT_EQ(takeIoStatus(), 0);
    scanReader(reader, options, scan);
    EXPECT_EQ(IoStatus, 0) << "the scan leaves no status pending";
    close(reader);
    EXPECT_EQ(takeIoStatus(), 0) << "the scan leaves the reader open";
    return scan;
}

// The checker's own reading operations, in the order the analysis uses them: n and the rest of
// its line, then n values, the status taken after each, up to the first fault. The token's
// offset comes from the reader; a number is missing where that offset is a Ctrl-Z or the end of
// the file.
struct Reading {
    // Holds n first and then the values, so that the index of an element equals its position. The
    // number at which a fault was met is left out.
    std::vector<Number> numbers;
    bool fault;
};

// Builds the expected result from the reader itself rather than from the scan. It needs the file
// served beforehand under the name used here, and the same bytes as argument, since it looks up
// the byte at which each token started.
Reading checkersReading(const std::string& bytes) {
    Reading out{{}, false};
    TextReader reader;
    assign(reader, "rk.sis");
    openForReading(reader);
    EXPECT_EQ(takeIoStatus(), 0);
    const auto take = [&](std::int32_t position) {
        // Narrowing comes before n is used as a count, as in the checker: "65539" gives 3, so
        // three values are read.
        const Int16 value = toInt16(readInteger(reader));
        // Taken right after the number and before the rest of the line is skipped, so that it
        // belongs to this number. It counts from 0.
        const std::int64_t at = reader.tokenStart;
        if (position == 0) skipLine(reader);
        // For n this one check covers both the number and the skipping of its line. Returning here
        // also keeps the offset of a faulty token from being used as an index below.
        if (takeIoStatus() != 0) {
            out.fault = true;
            return value;
        }
        // The comparison with the size must come first, as it keeps the index in range. For "2\n1"
        // the second value stops at 3, the size of the file, and is missing; in "3\n1 2\x1a 3\n"
        // the third stops at 5, the Ctrl-Z.
        const bool missing = at == static_cast<std::int64_t>(bytes.size()) ||
                             bytes[static_cast<std::size_t>(at)] == '\x1a';
        // The scan counts bytes from 1, hence the added one: the missing second value of "2\n1" is
        // placed at byte 4.
        out.numbers.push_back(Number{position, missing, value, at + 1});
        return value;
    };
    // A zero or negative n gives no turn of the loop. The counter is wider than 16 bits, so it can
    // step past an n of 32767 without wrapping.
    const std::int32_t n = take(0);
    for (std::int32_t i = 1; i <= n && !out.fault; ++i) take(i);
    close(reader);
    takeIoStatus();
    return out;
}

// The scan takes the same numbers at the same bytes as the checker's reading, and ends where it
// ends with a fault; its counts are those of the checker's analysis, or the analysis fails where
// the scan leaves the tables.
void expectTiedToTheChecker(const std::string& bytes, std::int32_t chunk) {
    // The file is served again before each of the three passes, so that they start from the same
    // platform state and meet the same read sizes.
    serve(bytes, chunk);
    const Reading reading = checkersReading(bytes);
    std::vector<Number> numbers;
    serve(bytes, chunk);
    const AsReadScan& scan = scanServed(Defaults, &numbers);
    // A fatal check leaves this helper only; the calling test has to ask HasFatalFailure to stop
    // as well.
    ASSERT_EQ(numbers, reading.numbers);
    // No read failure is set up here, so the one fault expected is a token that does not parse.
    // After it the comparison ends with the numbers taken before the fault.
    ASSERT_EQ(scan.end == AsReadEnd::BadToken, reading.fault);
    if (reading.fault) return;
    ASSERT_EQ(scan.end, AsReadEnd::EndOfFile);

    serve(bytes, chunk);
    // Reused from call to call, so the fields compared below have to be set afresh by this
    // loadJury.
    static Judging run;
    const bool accepted = loadJury(run, "rk.sis");
    ASSERT_EQ(accepted, !scan.beyondTables) << "the analysis fails where the scan leaves the "
                                               "tables, and only there";
    ASSERT_EQ(scan.blockCount, run.analysis.blockCount);
    // A rejected file has no finished counts to compare. Instead the rejected number is looked up
    // by its position, which works because n is element 0. The bound is checked first; a negative
    // position would turn into a huge index and fail there too.
    if (!accepted) {
        ASSERT_EQ(run.outcome.kind, OutcomeKind::JuryOutOfRange);
        const std::size_t at = static_cast<std::size_t>(run.outcome.jury.position);
        ASSERT_LT(at, numbers.size());
        EXPECT_EQ(numbers[at].value, run.outcome.jury.value);
        return;
    }
    // Missing values count as taken, because they are read as 0: "4\n1 2\n" gives 4, not 2. With n
    // = -2 the block count stays -2 while no value is taken.
    ASSERT_EQ(scan.valuesTaken, scan.blockCount < 0 ? 0 : scan.blockCount);
    ASSERT_EQ(scan.total, run.analysis.electorTotal);
    for (std::int32_t k = 0; k < TableSize; ++k) {
        ASSERT_EQ(scan.valueCount[k], run.analysis.valueCount[k]) << "count of " << k;
    }
}

// Binary mode keeps CR bytes and Ctrl-Z as they stand. A file that cannot be opened yields an
// empty string, just as an empty file does.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The jury file of every case folder that has one (a symbolic link followed, a directory left
// out).
std::vector<std::pair<std::string, std::string>> caseJuryFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    const std::string root = CHECKER_CASES_DIR;
    DIR* dir = opendir(root.c_str());
    // GoogleTest's fatal checks cannot be used in a function that returns a value, so the failure
    // is recorded here and the return written out below.
    EXPECT_NE(dir, nullptr) << root;
    if (dir == nullptr) return files;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = root + "/" + name + "/rk.sis";
        // The rk.sis of a case may be described in its setup file instead of lying in the folder.
        // For "symlink rk.sis ../a/rk.sis" the target is resolved against the case folder, and an
        // absolute target is used as it is. For any other operation two words are consumed per
        // turn, as the third is read after "symlink" alone. Without a setup file the loop does not
        // run.
        std::ifstream setup(root + "/" + name + "/setup");
        for (std::string op, link, target; setup >> op >> link;) {
            if (op == "symlink" && setup >> target && link == "rk.sis") {
                path = target[0] == '/' ? target : root + "/" + name + "/" + target;
            }
        }
        // stat follows a link that really exists in the folder. A case with no jury file fails the
        // call and is passed over.
        struct stat info {};
        if (stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
            files.emplace_back(name, fileBytes(path));
        }
    }
    closedir(dir);
    // Guards against a wrong directory, with which the test would pass while checking hardly
    // anything.
    EXPECT_GT(files.size(), 40u) << "the case folders were found";
    return files;
}

// Jury files in the notations and layouts legacy test data has: any blanks and line ends, signs,
// leading zeros, other bases, numbers beyond 16 bits, Ctrl-Z, tokens over 255 bytes, a bad token
// now and then, n that does not match the values.
std::string messyFile(std::mt19937& random) {
    // Draws from 0 to last, both included, so upTo(4) == 0 holds once in five. The draws share one
    // generator, so adding or removing one changes the rest of this file and the files after it.
    auto upTo = [&](int last) { return std::uniform_int_distribution<int>(0, last)(random); };
    static const char* const Blanks[] = {" ", " ", " ", "\n", "\r\n", "\r", "\t", "  ", "\x0c",
                                         "\0"};
    // The last entry needs its own branch: a string built from a char pointer ends at the first
    // NUL, so the NUL blank would come out empty. The repeated space in the table makes plain
    // spaces more frequent.
    auto blank = [&]() {
        const int i = upTo(9);
        return i == 9 ? std::string(1, '\0') : std::string(Blanks[i]);
    };
    // Seven of the 13 draws leave the number plain. Adding a multiple of 65536 narrows back to the
    // same value, and 250 to 260 zeros put tokens on both sides of the 255-byte limit. The octal
    // form may change the value, 9 becoming "&1"; that does no harm, since the test compares two
    // readings of the same text and not the value meant here.
    auto number = [&](int value) {
        switch (upTo(12)) {
        case 0: return "+" + std::to_string(value);
        case 1: return "00" + std::to_string(value);
        case 2: {
            std::ostringstream hex;
            hex << (upTo(1) == 0 ? "$" : "0x") << std::hex << value;
            return hex.str();
        }
        case 3: return value == 0 ? "-0"s : "&" + std::to_string(value % 8);
        case 4: return std::to_string(value + 65536 * (1 + upTo(3)));
        case 5: return std::string(250 + upTo(10), '0') + std::to_string(value);
        default: return std::to_string(value);
        }
    };
    const int count = upTo(12);
    // From two fewer to two more than the values written, so files with missing values, with
    // values left over and with a negative n all occur.
    int n = count + upTo(4) - 2;
    std::string text;
    if (upTo(5) == 0) text += blank() + blank();
    // One n in ten is written 65536 too low, which narrows back to n: 5 becomes "-65531".
    text += upTo(9) == 0 ? std::to_string(n - 65536) : number(n);
    if (upTo(3) == 0) text += " blocks" + blank();
    text += upTo(4) == 0 ? "\r" : "\n";
    // Keeps the sum of the ordinary values within 1000, the total in Defaults, so that many files
    // pass the analysis. The occasional 1001 to 1006 below is not charged to the budget and gives
    // files that go beyond it.
    int budget = 1000;
    for (int i = 0; i < count; ++i) {
        const int value = upTo(4) == 0 ? 0 : upTo(std::min(budget, 200));
        budget -= value;
        text += number(upTo(30) == 0 ? 1001 + upTo(5) : value) + blank();
        if (upTo(40) == 0) text += "\x1a";
        if (upTo(60) == 0) text += "1.5 ";
    }
    if (upTo(2) == 0) text += "tail " + std::to_string(upTo(9)) + "\n";
    return text;
}

bool samePlace(const FilePlace& a, const FilePlace& b) {
    return a.offset == b.offset && a.line == b.line && a.column == b.column;
}

// Every field of two scans.
bool sameScan(const AsReadScan& a, const AsReadScan& b) {
    if (a.end != b.end || a.status != b.status || !samePlace(a.endPlace, b.endPlace) ||
        !samePlace(a.located, b.located) || a.blockCount != b.blockCount ||
        !samePlace(a.nPlace, b.nPlace) || a.tokensTaken != b.tokensTaken ||
        a.valuesTaken != b.valuesTaken || a.total != b.total || a.beyondTables != b.beyondTables) {
        return false;
    }
    for (std::int32_t v = 0; v < TableSize; ++v) {
        if (a.valueCount[v] != b.valueCount[v]) return false;
    }
    for (std::int32_t k = 0; k < AsReadIrregularityCount; ++k) {
        const AsReadNote& x = a.notes[k];
        const AsReadNote& y = b.notes[k];
        if (x.count != y.count || x.countStopped != y.countStopped ||
            !samePlace(x.first, y.first) || x.value != y.value || x.other != y.other ||
            std::string(x.quote.bytes, x.quote.bytes + x.quote.length) !=
                std::string(y.quote.bytes, y.quote.bytes + y.quote.length)) {
            return false;
        }
    }
    return true;
}

// The scan of the same bytes read whole, where values of one digit after single spaces are taken
// four at a time, and in reads of one byte, where each goes byte by byte: every byte of a few
// layouts of the values replaced in turn by one that bends or breaks the layout, with the place
// of every offset asked for, the scan stopped after every value, and a small total limit, gives
// the same scan and the same numbers.
TEST(AsRead, ValuesTakenFourAtATimeAgreeWithBytes) {
    using jury_file_table::repeat;
    const std::string layouts[] = {
        repeat("0 ", 20) + "0", repeat("1 0 2 0 9 0 0 0 ", 3) + "0",
        "0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 17 0 0 0 0 0 0 0 0 0",
    };
    const std::string planted = "059 \t\r\n\x1a\x01x-/:!"s;
    int failures = 0;
    for (const std::string& layout : layouts) {
        const std::int32_t values = 1 + static_cast<std::int32_t>(
            std::count_if(layout.begin(), layout.end(), [](char c) { return c <= ' '; }));
        for (std::size_t at = 0; at <= layout.size(); ++at) {
            for (const char byte : planted) {
                std::string line = layout;
                if (at < line.size()) {
                    line[at] = byte;
                } else {
                    line += byte;
                }
                const std::string file = std::to_string(values - 1) + "\n" + line + "\n";
                const auto offsets = static_cast<std::int64_t>(file.size()) + 1;
                // Each run asks for one place and stops after one value (0: neither), in turn.
                for (std::int64_t k = 0; k <= std::max<std::int64_t>(offsets, values); ++k) {
                    AsReadOptions options = Defaults;
                    options.maxTotal = 12;
                    options.locateOffset = k <= offsets ? k : 0;
                    options.stopAfterValue = k <= values ? static_cast<std::int32_t>(k) : 0;
                    std::vector<Number> wholeNumbers;
                    std::vector<Number> byteNumbers;
                    serve(file, 0);
                    const AsReadScan whole = scanServed(options, &wholeNumbers);
                    serve(file, 1);
                    const AsReadScan bytes = scanServed(options, &byteNumbers);
                    if ((!sameScan(whole, bytes) || wholeNumbers != byteNumbers) &&
                        ++failures <= 5) {
                        ADD_FAILURE() << "\"" << reader_script::visible(file) << "\", place of "
                                      << options.locateOffset << ", stop after "
                                      << options.stopAfterValue << ": the scans differ";
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// The two readings are compared on every file in every read size, as a number or a line end may be
// split between two reads at any byte.
TEST(AsRead, TiedToTheCheckersReading) {
    std::vector<std::pair<std::string, std::string>> files = caseJuryFiles();
    for (const auto& row : jury_file_table::validRows()) files.emplace_back(row.name, row.bytes);
    for (const auto& row : jury_file_table::invalidRows()) files.emplace_back(row.name, row.bytes);
    // A fixed seed lets a failing "messy" file be produced again. The mapping of
    // uniform_int_distribution is left to the library, so another standard library may make other
    // files under the same names.
    std::mt19937 random(20240614);
    for (int i = 0; i < 400; ++i) {
        files.emplace_back("messy " + std::to_string(i), messyFile(random));
    }
    for (const auto& file : files) {
        for (const std::int32_t chunk : reader_script::ChunkSizes) {
            SCOPED_TRACE(file.first + " (" + reader_script::visible(file.second.substr(0, 60)) +
                         "), reads of " + std::to_string(chunk));
            expectTiedToTheChecker(file.second, chunk);
            // Ends at the first mismatch, whose trace names the file, its first 60 bytes and the
            // read size; going on could repeat the same failure for many sizes.
            if (HasFatalFailure()) return;
        }
    }
}

// The scan of the bytes a run kept (scanJuryCopy) is the scan of the file read once more: the
// same end, place, counts and notes, whether the file fits the copy or overflows it (then read
// again from its start), whether the checker's reading stopped early (the rest read at its close)
// or a read fails on the way. Only a copy that overflowed and then met a failed read is not
// scanned, with that read's status.
TEST(AsRead, TheScanOfTheKeptBytesIsTheScanOfTheFile) {
    std::vector<std::pair<std::string, std::string>> files = caseJuryFiles();
    for (const auto& row : jury_file_table::invalidRows()) files.emplace_back(row.name, row.bytes);
    std::mt19937 random(20240615);
    for (int i = 0; i < 60; ++i) files.emplace_back("messy " + std::to_string(i), messyFile(random));
    static Judging run;
    static ReadCopy copy;
    static unsigned char storage[1 << 16];
    static TextReader scanReader;
    static AsReadScan kept;
    int overflowed = 0;
    int failed = 0;
    for (const auto& file : files) {
        const std::size_t size = file.second.size();
        for (const std::size_t failAt : {SIZE_MAX, size / 2, size > 0 ? size - 1 : 0}) {
            for (const std::int64_t capacity : {std::int64_t{sizeof storage}, std::int64_t{5}}) {
                SCOPED_TRACE(file.first + ", capacity " + std::to_string(capacity) +
                             ", a read failing at " + std::to_string(failAt));
                serve(file.second, 7, failAt);
                const AsReadScan direct = scanServed(Defaults);
                serve(file.second, 7, failAt);
                run = Judging{};
                startCopy(copy, storage, capacity);
                run.juryCopy = &copy;
                static_cast<void>(loadJury(run, "rk.sis"));
                finishRun(run);
                EXPECT_EQ(takeIoStatus(), 0);
                const bool fits = !copy.overflowed;
                overflowed += fits ? 0 : 1;
                const std::uint16_t code = scanJuryCopy(scanReader, copy, Defaults, kept);
                EXPECT_EQ(IoStatus, 0);
                if (!fits && copy.failure != 0) {
                    EXPECT_EQ(code, reader_script::SystemFault);
                    ++failed;
                    continue;
                }
                ASSERT_EQ(code, 0);
                if (fits) {
                    EXPECT_EQ(copy.length, static_cast<std::int64_t>(std::min(size, failAt)));
                }
                EXPECT_EQ(kept.end, direct.end);
                EXPECT_EQ(kept.status, direct.status);
                EXPECT_EQ(kept.endPlace.offset, direct.endPlace.offset);
                EXPECT_EQ(kept.blockCount, direct.blockCount);
                EXPECT_EQ(kept.valuesTaken, direct.valuesTaken);
                EXPECT_EQ(kept.total, direct.total);
                for (std::int32_t k = 0; k < AsReadIrregularityCount; ++k) {
                    EXPECT_EQ(kept.notes[k].count, direct.notes[k].count) << "kind " << k;
                    EXPECT_EQ(kept.notes[k].first.offset, direct.notes[k].first.offset)
                        << "kind " << k;
                }
                if (HasFailure()) return;
            }
        }
    }
    EXPECT_GT(overflowed, 100) << "files longer than a copy of 5 bytes";
    EXPECT_GT(failed, 10) << "overflowed copies whose file then failed";
}

// The text has to start out empty, as the warning is appended to it, and it is copied by its
// length rather than up to a NUL.
std::string warning(const AsReadScan& scan, Kind kind) {
    Utf8Text text{};
    appendAsReadWarning(text, scan, kind);
    return std::string(text.bytes, text.length);
}

struct Expected {
    Kind kind;
    std::int64_t line;
    std::int64_t column;
    std::string text;
};

struct WarningRow {
    const char* name;
    std::string bytes;
    AsReadOptions options;
    std::vector<Expected> warnings;  // every irregularity the scan must note, and no other
    std::size_t failAt = SIZE_MAX;   // the 0-based byte whose read fails: the scan ends there
};

// The scan noted exactly the irregularities of `warnings`, each first where it says, with its
// warning.
void expectNotes(const AsReadScan& scan, const std::vector<Expected>& warnings) {
    // Goes through the kinds rather than the expected list, so that a note no row asked for fails
    // as well. A row should list a kind once; of two entries the later would be used.
    for (std::int32_t k = 0; k < AsReadIrregularityCount; ++k) {
        const auto kind = static_cast<Kind>(k);
        const Expected* expected = nullptr;
        for (const Expected& e : warnings) {
            if (e.kind == kind) expected = &e;
        }
        const AsReadNote& note = noteOf(scan, kind);
        if (expected == nullptr) {
            EXPECT_EQ(note.count, 0) << "kind " << k << ": " << warning(scan, kind);
            continue;
        }
        // The exact count is not compared here. It shows in the warning where the text carries it,
        // as in "(2 numbers in all)".
        EXPECT_GT(note.count, 0) << "kind " << k;
        EXPECT_EQ(note.first.line, expected->line) << "kind " << k;
        EXPECT_EQ(note.first.column, expected->column) << "kind " << k;
        EXPECT_EQ(warning(scan, kind), expected->text);
    }
}

TEST(AsRead, EachIrregularityIsNotedWhereItFirstOccurs) {
    const std::string zeros254 = std::string(254, '0');
    AsReadOptions crlf = Defaults;
    crlf.crlf = true;
    AsReadOptions tight = Defaults;
    tight.maxN = 2;
    tight.maxTotal = 5;
    const WarningRow rows[] = {
        {"a strict-valid file", "3\n1 2 3\n", Defaults, {}},
        {"CR LF where CR LF is expected", "3\r\n1 2 3\r\n", crlf, {}},
        {"an empty file", "", Defaults,
         {{Kind::NoNumber, 1, 1, "the file holds no number: n is read as 0"}}},
        {"blanks only", " \n\t", Defaults,
         {{Kind::NoNumber, 2, 2, "the file holds no number: n is read as 0"},
          {Kind::OtherBlank, 2, 1, "a tab taken as a blank between numbers"}}},
        {"n after blank lines", "\n\n3\n1 2 3\n", Defaults,
         {{Kind::NNotOnLineOne, 3, 1, "n stands on line 3, after blank lines"}}},
        {"words after n", "3 blocks follow\n1 2 3\n", Defaults,
         {{Kind::TextAfterN, 1, 3,
           "the line of n goes on after it, and the rest is skipped: \"blocks follow\""}}},
        {"a negative n", "-2\n1 2\n", Defaults,
         {{Kind::NegativeN, 1, 1, "n is -2: no value is read"},
          {Kind::TextAfterValues, 2, 1,
           "2 tokens after the values are never read, the first \"1\""}}},
        {"two values missing", "4\n1 2\n", Defaults,
         {{Kind::MissingValues, 3, 1,
           "n is 4 but the file holds 2 values: the missing 2 are read as 0"}}},
        {"one value missing", "2\n1", Defaults,
         {{Kind::MissingValues, 2, 2,
           "n is 2 but the file holds 1 value: the missing one is read as 0"}}},
        {"values over two lines", "3\n1 2\n3\n", Defaults,
         {{Kind::ValuesOffLine, 3, 1, "the values are spread over lines 2 to 3"}}},
        {"values after an empty line", "3\n\n1 2 3\n", Defaults,
         {{Kind::ValuesOffLine, 3, 1, "the values stand on line 3, not on the line after n"}}},
        {"tokens after the values", "3\n1 2 3 4 x\n", Defaults,
         {{Kind::TextAfterValues, 2, 7,
           "2 tokens after the values are never read, the first \"4\""}}},
        {"one token on a later line", "1\n5\nend\n", Defaults,
         {{Kind::TextAfterValues, 3, 1, "1 token after the values is never read: \"end\""}}},
        {"other bases", "3\n1 $2 0x3\n", Defaults,
         {{Kind::Notation, 2, 3, "\"$2\" is not plain decimal: read as 2 (2 numbers in all)"}}},
        {"a sign, leading zeros, minus zero", "3\n+1 007 -0\n", Defaults,
         {{Kind::Notation, 2, 1, "\"+1\" is not plain decimal: read as 1 (3 numbers in all)"}}},
        {"binary and octal n", "%11\n1 2 &3\n", Defaults,
         {{Kind::Notation, 1, 1, "\"%11\" is not plain decimal: read as 3 (2 numbers in all)"}}},
        {"n beyond 16 bits", "65539\n1 2 3\n", Defaults,
         {{Kind::Narrowed, 1, 1, "\"65539\" does not fit in 16 bits: kept as 3"}}},
        {"a value beyond 16 bits", "3\n1 2 -65533\n", Defaults,
         {{Kind::Narrowed, 2, 5, "\"-65533\" does not fit in 16 bits: kept as 3"}}},
        {"two values beyond 16 bits", "3\n65539 2 -65533\n", Defaults,
         {{Kind::Narrowed, 2, 1,
           "\"65539\" does not fit in 16 bits: kept as 3 (2 numbers in all)"}}},
        {"a token of more than 255 bytes", "2\n" + zeros254 + "15\n", Defaults,
         {{Kind::SplitToken, 2, 1,
           "a token longer than 255 bytes is read as two: \"" + std::string(100, '0') +
               "...\""},
          {Kind::Notation, 2, 1,
           "\"" + std::string(100, '0') + "...\" is not plain decimal: read as 1"}}},
        {"two tokens of more than 255 bytes", "4\n" + zeros254 + "15 " + zeros254 + "16\n",
         Defaults,
         {{Kind::SplitToken, 2, 1,
           "a token longer than 255 bytes is read as two: \"" + std::string(100, '0') +
               "...\" (2 tokens in all)"},
          {Kind::Notation, 2, 1,
           "\"" + std::string(100, '0') + "...\" is not plain decimal: read as 1 (2 numbers in "
                                          "all)"}}},
        {"a Ctrl-Z among the values", "3\n1 2\x1a 3\n", Defaults,
         {{Kind::CtrlZ, 2, 4, "a Ctrl-Z byte: the reading ends here"},
          {Kind::MissingValues, 2, 4,
           "n is 3 but the file holds 2 values: the missing one is read as 0"},
          {Kind::TextAfterValues, 2, 6, "1 token after the values is never read: \"3\""}}},
        {"a Ctrl-Z on the line of n", "2 \x1a\n1 2\n\x1a", Defaults,
         {{Kind::CtrlZ, 1, 3, "a Ctrl-Z byte: the reading ends here (2 Ctrl-Z bytes in all)"},
          {Kind::MissingValues, 1, 3,
           "n is 2 but the file holds 0 values: the missing 2 are read as 0"},
          {Kind::TextAfterValues, 2, 1,
           "2 tokens after the values are never read, the first \"1\""}}},
        {"a Ctrl-Z on the line of n = 0", "0 \x1a\n1\n", Defaults,
         {{Kind::CtrlZ, 1, 3, "a Ctrl-Z byte: the reading ends here"},
          {Kind::TextAfterValues, 2, 1, "1 token after the values is never read: \"1\""}}},
        {"a Ctrl-Z before n", "\n\x1a" "3\n", Defaults,
         {{Kind::NoNumber, 2, 1, "the file holds no number: n is read as 0"},
          {Kind::CtrlZ, 2, 1, "a Ctrl-Z byte: the reading ends here"},
          {Kind::TextAfterValues, 2, 2, "1 token after the values is never read: \"3\""}}},
        {"a Ctrl-Z after the values", "3\n1 2 3\n\x1a", Defaults,
         {{Kind::CtrlZ, 3, 1, "a Ctrl-Z byte after the values"}}},
        // The first line end of the other kind: the option is most likely the wrong one.
        {"CR LF where LF is expected, from line 1 on", "3\r\n1 2 3\r\n", Defaults,
         {{Kind::LineEnd, 1, 2,
           "line ends are CR LF; give --crlf if that is meant (2 line ends of another kind in "
           "all)"}}},
        {"LF where CR LF is expected, from line 1 on", "3\n1 2 3\n", crlf,
         {{Kind::LineEnd, 1, 2, "line ends are LF; leave out --crlf if that is meant (2 line "
                                "ends of another kind in all)"}}},
        {"CR LF where LF is expected, on line 2", "3\n1 2 3\r\n", Defaults,
         {{Kind::LineEnd, 2, 6, "a CR LF line end in a file of LF line ends"}}},
        {"LF where CR LF is expected", "3\r\n1 2 3\n", crlf,
         {{Kind::LineEnd, 2, 6, "an LF line end in a file of CR LF line ends"}}},
        {"CR line ends", "3\r1 2 3\r", Defaults,
         {{Kind::LineEnd, 1, 2,
           "a CR line end in a file of LF line ends (2 line ends of another kind in all)"}}},
        {"LF CR is two line ends", "3\n\r1 2 3\n", Defaults,
         {{Kind::LineEnd, 2, 1, "a CR line end in a file of LF line ends"},
          {Kind::ValuesOffLine, 3, 1, "the values stand on line 3, not on the line after n"}}},
        {"a tab and a form feed between values", "3\n1\t2\x0c" "3\n", Defaults,
         {{Kind::OtherBlank, 2, 2, "a tab taken as a blank between numbers (2 such bytes in "
                                   "all)"}}},
        {"a NUL byte between values", "3\n1\0002 3\n"s, Defaults,
         {{Kind::OtherBlank, 2, 2, "a control byte \\x00 taken as a blank between numbers"}}},
        {"n and the total above the test set's limits", "3\n1 2 3\n", tight,
         {{Kind::NAboveLimit, 1, 1, "n = 3 is above the limit 2"},
          {Kind::TotalAboveLimit, 2, 5, "the total 6 is above the limit 5"}}},
        // The reading takes 255 bytes without looking at the next one: a read failing on it
        // ends the reading there, and the token's rest is never read as a token of its own.
        {"a read failing right after 255 bytes of a token", "2\r\n" + zeros254 + "15\r\n", crlf,
         {{Kind::Notation, 2, 1,
           "\"" + std::string(100, '0') + "...\" is not plain decimal: read as 1"}},
         3 + 255},
        {"a read failing on the byte after a token's rest", "2\r\n" + zeros254 + "15\r\n",
         crlf,
         {{Kind::SplitToken, 2, 1,
           "a token longer than 255 bytes is read as two: \"" + std::string(100, '0') +
               "...\""},
          {Kind::Notation, 2, 1,
           "\"" + std::string(100, '0') + "...\" is not plain decimal: read as 1"}},
         3 + 256},
    };
    for (const WarningRow& row : rows) {
        for (const std::int32_t chunk : reader_script::ChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", reads of " + std::to_string(chunk));
            serve(row.bytes, chunk, row.failAt);
            const AsReadScan& scan = scanServed(row.options);
            const bool fails = row.failAt != SIZE_MAX;
            EXPECT_EQ(scan.end, fails ? AsReadEnd::ReadFailed : AsReadEnd::EndOfFile);
            if (fails) {
                EXPECT_EQ(scan.endPlace.offset, static_cast<std::int64_t>(row.failAt) + 1);
            }
            EXPECT_EQ(memory_platform::readCount("rk.sis"),
                      reader_script::readsThrough(fails ? row.failAt : row.bytes.size(), chunk))
                << "each byte is read once";
            expectNotes(scan, row.warnings);
        }
    }
}

// The scan ends at a token that does not parse, at a failed read, or once the value asked for is
// taken, with the place of each; the place of a chosen byte is found on the way.
TEST(AsRead, EndsWhereTheReadingEndsOrWhereAsked) {
    const std::string bytes = "3\n1 2\r\n\r\n 30x 4\n";
    for (const std::int32_t chunk : reader_script::ChunkSizes) {
        SCOPED_TRACE("reads of " + std::to_string(chunk));
        AsReadOptions options = Defaults;
        // The place of a byte: a line end's CR and LF, the LF of a line end alone, a token's.
        const struct {
            std::int64_t offset, line, column;
        } located[] = {{6, 2, 4}, {7, 2, 5}, {9, 3, 2}, {2, 1, 2}, {11, 4, 2}};
        for (const auto& place : located) {
            options.locateOffset = place.offset;
            serve(bytes, chunk);
            const AsReadScan& found = scanServed(options);
            EXPECT_EQ(found.located.offset, place.offset);
            EXPECT_EQ(found.located.line, place.line) << "byte " << place.offset;
            EXPECT_EQ(found.located.column, place.column) << "byte " << place.offset;
        }
        options.locateOffset = 11;  // the "3" of "30x"
        serve(bytes, chunk);
        AsReadScan scan = scanServed(options);
        EXPECT_EQ(scan.end, AsReadEnd::BadToken);
        EXPECT_EQ(scan.endPlace.offset, 11);
        EXPECT_EQ(scan.endPlace.line, 4);
        EXPECT_EQ(scan.endPlace.column, 2);
        EXPECT_EQ(scan.located.offset, 11);
        EXPECT_EQ(scan.located.line, 4);
        EXPECT_EQ(scan.located.column, 2);
        EXPECT_EQ(scan.valuesTaken, 2);
        // The reading stops at the token: the one after it is not "after the values".
        expectNotes(scan, {{Kind::LineEnd, 2, 4,
                            "a CR LF line end in a file of LF line ends (2 line ends of another "
                            "kind in all)"}});

        options.stopAfterValue = 2;
        serve(bytes, chunk);
        scan = scanServed(options);
        EXPECT_EQ(scan.end, AsReadEnd::StoppedAtValue);
        EXPECT_EQ(scan.endPlace.line, 2);
        EXPECT_EQ(scan.endPlace.column, 3);
        EXPECT_EQ(scan.located.offset, 0) << "not reached";

        serve(bytes, chunk, 5);
        scan = scanServed(Defaults);
        EXPECT_EQ(memory_platform::readCount("rk.sis"), reader_script::readsThrough(5, chunk))
            << "no read after the failed one";
        EXPECT_EQ(scan.end, AsReadEnd::ReadFailed);
        EXPECT_EQ(scan.status, reader_script::SystemFault);
        EXPECT_EQ(scan.endPlace.offset, 6);
        EXPECT_EQ(scan.endPlace.line, 2);
        EXPECT_EQ(scan.endPlace.column, 4);
    }
    // A status pending on entry ends the scan at once, and is taken.
    serve(bytes, 0);
    TextReader reader;
    assign(reader, "rk.sis");
    openForReading(reader);
    ASSERT_EQ(takeIoStatus(), 0);
    IoStatus = 42;
    static AsReadScan scan;
    scanReader(reader, Defaults, scan);
    EXPECT_EQ(scan.end, AsReadEnd::ReadFailed);
    EXPECT_EQ(scan.status, 42);
    EXPECT_EQ(IoStatus, 0);
    close(reader);
    takeIoStatus();
    assign(reader, "rk.sis");
    scanReader(reader, Defaults, scan);
    EXPECT_EQ(scan.status, StatusNotOpen);
}

// A strict-valid file is read exactly as the strict check reads it, with nothing to note.
TEST(AsRead, StrictValidFilesHaveNoIrregularity) {
    std::mt19937 random(20240615);
    for (int index = 0; index < 200; ++index) {
        const jury_file_table::Generated g = jury_file_table::generate(random, index);
        SCOPED_TRACE("file " + std::to_string(index));
        AsReadOptions options = Defaults;
        options.crlf = g.crlf;
        std::vector<Number> numbers;
        // Each file is served in one read size, the sizes taken in turn; the index relies on the
        // table having at least nine of them.
        serve(g.bytes(), reader_script::ChunkSizes[index % 9]);
        const AsReadScan& scan = scanServed(options, &numbers);
        EXPECT_EQ(scan.end, AsReadEnd::EndOfFile);
        for (std::int32_t k = 0; k < AsReadIrregularityCount; ++k) {
            EXPECT_EQ(scan.notes[k].count, 0) << warning(scan, static_cast<Kind>(k));
        }
        // The numbers are n and then the values, hence one more than the generated values and the
        // shift by one below. The size check is fatal because the loop indexes by the generated
        // count.
        ASSERT_EQ(numbers.size(), g.values.size() + 1);
        EXPECT_EQ(numbers[0].value, static_cast<Int16>(g.values.size()));
        for (std::size_t i = 0; i < g.values.size(); ++i) {
            ASSERT_EQ(numbers[i + 1].value, g.values[i]) << "value " << i + 1;
            ASSERT_FALSE(numbers[i + 1].missing);
        }
        EXPECT_EQ(scan.total, g.total());
    }
}

}  // namespace

// Places and the lines the warnings name are counted in 64 bits: a scan from a cursor that stands
// on line 2^31 - 2 (as after that many lines of a longer file) names the lines past 2^31 as they
// are.
TEST(AsRead, LinesPast32BitsAreNamedAsTheyAre) {
    serve("\n2\n\n\n5\n6\n", 3);
    TextReader reader;
    assign(reader, "rk.sis");
    openForReading(reader);
    ASSERT_EQ(takeIoStatus(), 0);
    ByteCursor bytes = startCursor(reader);
    bytes.place = FilePlace{INT64_C(3000000000), INT32_MAX - 1, 1};
    static AsReadScan scan;
    scanAsRead(bytes, Defaults, scan);
    close(reader);
    takeIoStatus();
    EXPECT_EQ(scan.end, AsReadEnd::EndOfFile);
    EXPECT_EQ(scan.nPlace.line, INT64_C(2147483647));
    EXPECT_EQ(scan.nPlace.offset, INT64_C(3000000001));
    expectNotes(scan, {{Kind::NNotOnLineOne, INT64_C(2147483647), 1,
                        "n stands on line 2147483647, after blank lines"},
                       {Kind::ValuesOffLine, INT64_C(2147483650), 1,
                        "the values are spread over lines 2147483650 to 2147483651"}});
}

// A count that stopped at its limit is said to be at least the limit, never exactly it.
TEST(AsRead, CountsThatStoppedAreAtLeastTheirLimit) {
    struct Row {
        Kind kind;
        bool stopped;
        std::string text;
    };
    const Row rows[] = {
        {Kind::OtherBlank, true,
         "a control byte \\x00 taken as a blank between numbers (at least 2147483647 such bytes "
         "in all)"},
        {Kind::OtherBlank, false,
         "a control byte \\x00 taken as a blank between numbers (2147483647 such bytes in all)"},
        {Kind::TextAfterValues, true,
         "at least 2147483647 tokens after the values are never read, the first \"x\""},
        {Kind::CtrlZ, true,
         "a Ctrl-Z byte after the values (at least 2147483647 Ctrl-Z bytes in all)"},
    };
    for (const Row& row : rows) {
        static AsReadScan scan;
        scan = AsReadScan{};
        AsReadNote& note = scan.notes[static_cast<std::int32_t>(row.kind)];
        note.count = AsReadCountLimit;
        note.countStopped = row.stopped;
        note.first = FilePlace{3, 2, 1};
        quoteByte(note.quote, 'x');
        EXPECT_EQ(warning(scan, row.kind), row.text);
    }
}
