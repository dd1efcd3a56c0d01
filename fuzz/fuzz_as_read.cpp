// The as-read scan of jury files (scanAsRead) over arbitrary bytes, through the in-memory
// platform, against the checker's own reading of the same bytes served the same way.
//
// Input: the header of jury_header.h (6 bytes: the read size, --crlf, a read fault, the limits,
// a value to stop after, an offset to locate), then the jury file.
//
// The checker's analysis (loadJury in checker/run.h) is the judge of what the scan takes:
// - accepted: the scan's n, total and count of each value are the analysis's, every value taken;
// - a token that does not parse: the scan ends there, at the offset the outcome gives
//   (fault.tokenOffset), having taken the numbers before it;
// - a failed read: the scan ends with the same status, at the byte that failed;
// - a value beyond the tables: the scan leaves the tables at that value (jury.position, value and
//   the total before it).
// Every number the scan takes (options.onNumber) is the one the plain reading model of
// reference_reading.h takes, with its value and offset, in order.
//
// Every place the scan gives lies in the file (or one past its end), with the line and column of
// its offset (lines end at LF, CR LF and a CR alone), and on a byte its note names: a Ctrl-Z
// note's place holds byte 26, a line end note's the CR or LF of a line end of the kind it names,
// OtherBlank's the byte it names, n's notes n's token, the token notes a byte that is no blank,
// and every quote is the file's bytes from its place.
//
// Which notes the scan meets, how often, and where first, is worked out from the model's reading
// and the bytes: n's notes from n's token, the token notes from the tokens taken (split: the
// byte after the 255th is read and is no blank), a missing value and the total's limit from the
// values, other blanks from the blanks skipped before each number, text after n from the rest of
// its line; and when the scan reads the whole file, the tokens after the reading's end, every
// byte 26 and every line end of the other kind.
//
// The scan leaves no status pending and the reader open.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "juryfile/as_read.h"
#include "checker/run.h"
#include "fuzz/jury_header.h"
#include "fuzz/reference_reading.h"
#include "fuzz/served_jury_file.h"
#include "platform/memory_platform.h"
#include "textio/text_reader.h"

namespace {

using served_jury_file::ReadFaultCode;
using served_jury_file::serve;
using served_jury_file::Served;

using Kind = AsReadIrregularity;

const char* const KindNames[] = {
    "NoNumber", "NNotOnLineOne", "TextAfterN", "NegativeN", "MissingValues", "ValuesOffLine",
    "TextAfterValues", "Notation", "Narrowed", "SplitToken", "CtrlZ", "LineEnd", "OtherBlank",
    "NAboveLimit", "TotalAboveLimit"};
static_assert(sizeof KindNames / sizeof KindNames[0] ==
              static_cast<std::size_t>(AsReadIrregularityCount));

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// The message is made only when the check fails: the checks run for every number of a file.
void expectNumber(const char* what, std::int64_t expected, std::int64_t got,
                  std::int64_t index = -1) {
    if (expected != got) {
        fail(std::string(what) + (index >= 0 ? " " + std::to_string(index) : "") +
             ": expected " + std::to_string(expected) + ", got " + std::to_string(got));
    }
}

void expect(bool holds, const char* what) {
    if (!holds) fail(what);
}

// The same, for the few checks of each input whose message names more.
void expectNumber(const std::string& what, std::int64_t expected, std::int64_t got) {
    expectNumber(what.c_str(), expected, got);
}

void expect(bool holds, const std::string& what) {
    if (!holds) fail(what);
}

// The byte at a 1-based offset, or -1 one past the end.
int byteAt(const std::string& bytes, std::int64_t offset) {
    return offset <= static_cast<std::int64_t>(bytes.size())
               ? static_cast<unsigned char>(bytes[static_cast<std::size_t>(offset - 1)])
               : -1;
}

// The line end that starts at index i, as a LineEndKind (0: none). An LF right after a CR is
// part of that CR's line end.
int lineEndAt(const std::string& bytes, std::size_t i) {
    if (bytes[i] == '\n') {
        return i > 0 && bytes[i - 1] == '\r' ? 0 : static_cast<int>(LineEndKind::Lf);
    }
    if (bytes[i] != '\r') return 0;
    return static_cast<int>(i + 1 < bytes.size() && bytes[i + 1] == '\n' ? LineEndKind::CrLf
                                                                          : LineEndKind::LoneCr);
}

// The line and column of every 1-based offset of a file, one past its end included: lines end
// at LF, CR LF and a CR alone.
struct Places {
    std::vector<std::int32_t> line;
    std::vector<std::int64_t> column;
};

void findPlaces(const std::string& bytes, Places& places) {
    places.line.assign(bytes.size() + 2, 0);
    places.column.assign(bytes.size() + 2, 0);
    std::int32_t line = 1;
    std::int64_t column = 1;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        places.line[i + 1] = line;
        places.column[i + 1] = column;
        if (i == bytes.size()) break;
        const bool ends = bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() ||
                                                                    bytes[i + 1] != '\n'));
        if (ends) {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// Checks that `place` (of `what`, number `index` when not -1) is its offset's, within the file
// or one past its end.
void expectPlace(const Places& places, const FilePlace& place, const char* what,
                 std::int64_t index = -1) {
    const auto last = static_cast<std::int64_t>(places.line.size()) - 1;
    const bool inFile = place.offset >= 1 && place.offset <= last;
    const auto at = static_cast<std::size_t>(inFile ? place.offset : 0);
    if (inFile && places.line[at] == place.line && places.column[at] == place.column) return;
    fail(std::string(what) + (index >= 0 ? " " + std::to_string(index) : "") + ": offset " +
         std::to_string(place.offset) + " at " + std::to_string(place.line) + ":" +
         std::to_string(place.column) +
         (inFile ? ", which is at " + std::to_string(places.line[at]) + ":" +
                       std::to_string(places.column[at])
                 : ", outside the file of " + std::to_string(last - 1) + " bytes"));
}

struct Number {
    std::int32_t position;
    bool missing;
    std::int32_t read;
    Int16 value;
    std::int64_t offset;
    FilePlace place;       // as the scan gives it
    // By the reading model only:
    std::string token;     // the token's bytes (at most 255)
    std::size_t blanksAt;  // where the blanks skipped before it start (0-based)
};

void collect(void* context, const ScannedNumber& number) {
    static_cast<std::vector<Number>*>(context)->push_back(Number{
        number.position, number.missing, number.read, number.value, number.place.offset,
        number.place, std::string(), 0});
}

// The reading as the plain model of reference_reading.h does it: n and the rest of its line, then
// up to n values; a token that does not parse ends the list.
struct Reading {
    std::vector<Number> numbers;
    std::int64_t badOffset = 0;     // the bad token's 1-based offset, else 0
    std::size_t badBlanksAt = 0;    // where the blanks before it start
    std::size_t afterN = 0;         // the index after n's token
    std::size_t restEnd = 0;        // where the rest of n's line ends: CR, LF, Ctrl-Z or the end
    std::size_t valuesAt = 0;       // the read position after n's line
    std::size_t end = 0;            // where the reading ends: after the last value's token, or
                                    // where the numbers ended (a Ctrl-Z, the end of the file)
};

void readAsTheModel(const std::string& bytes, Reading& reading) {
    reading = Reading{};
    reference::Cursor in{bytes};
    const auto take = [&](std::int32_t position) {
        const std::size_t blanksAt = in.pos;
        const reference::Number number = in.number();
        in.take();
        if (number.malformed) {
            reading.badOffset = static_cast<std::int64_t>(number.offset);
            reading.badBlanksAt = blanksAt;
            return false;
        }
        const auto read = static_cast<std::int32_t>(number.value);
        reading.numbers.push_back(Number{position, number.missing, read,
                                         static_cast<Int16>(reference::low16(read)),
                                         static_cast<std::int64_t>(number.offset), FilePlace{},
                                         number.token, blanksAt});
        reading.end = number.missing ? number.offset - 1 : number.offset - 1 + number.token.size();
        return true;
    };
    if (!take(0)) return;
    reading.afterN = reading.end;
    reading.restEnd = reading.afterN;
    while (reading.restEnd < bytes.size() && bytes[reading.restEnd] != '\r' &&
           bytes[reading.restEnd] != '\n' && bytes[reading.restEnd] != '\x1a') {
        ++reading.restEnd;
    }
    in.skipLine();
    reading.valuesAt = in.pos;
    if (!reading.numbers[0].missing) reading.end = in.pos;
    const int count = reading.numbers[0].value;
    for (std::int32_t i = 1; i <= count; ++i) {
        if (!take(i)) break;
    }
}

void checkNumbers(const std::vector<Number>& got, const std::vector<Number>& expected,
                  bool whole) {
    if (got.size() > expected.size() || (whole && got.size() != expected.size())) {
        fail("the scan takes " + std::to_string(got.size()) + " numbers, the reading " +
             std::to_string(expected.size()));
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Number& g = got[i];
        const Number& e = expected[i];
        const auto index = static_cast<std::int64_t>(i);
        expectNumber("the position of number", e.position, g.position, index);
        expectNumber("missing: number", e.missing, g.missing, index);
        expectNumber("as read: number", e.read, g.read, index);
        expectNumber("value kept: number", e.value, g.value, index);
        expectNumber("offset of number", e.offset, g.offset, index);
    }
}

// Every note's place, and the byte there.
void checkNotes(const std::string& bytes, const Places& places, const AsReadScan& scan,
                const AsReadOptions& options) {
    for (std::int32_t k = 0; k < AsReadIrregularityCount; ++k) {
        const AsReadNote& note = scan.notes[k];
        const std::string what = std::string(KindNames[k]) + " note";
        if (note.count == 0) continue;
        expectPlace(places, note.first, what.c_str());
        const std::int64_t at = note.first.offset;
        const int b = byteAt(bytes, at);
        // A quote is the file's bytes from the place on.
        expect(note.quote.length >= 0 && note.quote.length <= ByteQuoteCapacity,
               what + ": quote length");
        for (std::int32_t i = 0; i < note.quote.length; ++i) {
            expect(byteAt(bytes, at + i) == note.quote.bytes[i],
                   what + ": quote byte " + std::to_string(i) + " is not the file's");
        }
        switch (static_cast<Kind>(k)) {
            case Kind::NoNumber:
            case Kind::MissingValues:
                expect(b == -1 || b == byte_scan::CtrlZ, what + ": not where the numbers end");
                break;
            case Kind::NNotOnLineOne:
                expect(at == scan.nPlace.offset && note.first.line > 1, what + ": not n's");
                break;
            case Kind::NegativeN:
                expect(at == scan.nPlace.offset && scan.blockCount < 0, what + ": not n's");
                break;
            case Kind::NAboveLimit:
                expect(at == scan.nPlace.offset && scan.blockCount > options.maxN,
                       what + ": not n's");
                break;
            case Kind::TextAfterN:
                expect(b > byte_scan::Space && note.first.line == scan.nPlace.line &&
                           at > scan.nPlace.offset,
                       what + ": not a token after n on its line");
                break;
            case Kind::ValuesOffLine:
            case Kind::TextAfterValues:
            case Kind::Notation:
            case Kind::Narrowed:
            case Kind::SplitToken:
                expect(b > byte_scan::Space, what + ": not on a token");
                break;
            case Kind::TotalAboveLimit:
                expect(b > byte_scan::Space || b == -1 || b == byte_scan::CtrlZ,
                       what + ": not on a value");
                break;
            case Kind::CtrlZ:
                expectNumber(what + ": byte", byte_scan::CtrlZ, b);
                break;
            case Kind::LineEnd: {
                expect(b == byte_scan::Cr || b == byte_scan::Lf, what + ": not CR or LF");
                const int kind = lineEndAt(bytes, static_cast<std::size_t>(at - 1));
                expectNumber(what + ": the kind at its place", kind, note.value);
                expect(note.value != note.other, what + ": the kind expected");
                expectNumber(what + ": the kind expected",
                             static_cast<int>(options.crlf ? LineEndKind::CrLf : LineEndKind::Lf),
                             note.other);
                break;
            }
            case Kind::OtherBlank:
                expectNumber(what + ": byte", note.value, b);
                expect(b < byte_scan::Space && b != byte_scan::Cr && b != byte_scan::Lf &&
                           b != byte_scan::CtrlZ,
                       what + ": not another blank");
                break;
            case Kind::Count: break;
        }
    }
}

// The count and the first offset of the note of `kind` (count 0: never met).
void expectNote(const AsReadScan& scan, Kind kind, std::int64_t count, std::int64_t first) {
    const AsReadNote& note = noteOf(scan, kind);
    const std::string what = KindNames[static_cast<int>(kind)];
    expectNumber(what + " met", count, note.count);
    if (count > 0) expectNumber(what + " first met at", first, note.first.offset);
}

// "0", or an optional minus and digits without a leading zero.
bool isPlainDecimal(const std::string& token) {
    const std::size_t digits = token[0] == '-' ? 1 : 0;
    if (digits == token.size()) return false;
    if (token[digits] == '0') return token == "0";
    for (std::size_t i = digits; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return false;
    }
    return true;
}

// Which notes the scan meets, how often and where first, by the reading model, over the numbers
// the scan took (`taken`, the first of the model's) and, where the scan read on, the bytes
// (those before `faultAt`, the byte whose read fails).
void expectOccurrences(const std::string& bytes, std::size_t faultAt, const Places& places,
                       const AsReadScan& scan, const AsReadOptions& options,
                       const Reading& reading, std::size_t taken) {
    const std::vector<Number>& m = reading.numbers;
    const bool nToken = taken >= 1 && !m[0].missing;
    const std::int64_t nAt = taken >= 1 ? m[0].offset : 0;
    expectNote(scan, Kind::NoNumber, taken >= 1 && m[0].missing ? 1 : 0, nAt);
    expectNote(scan, Kind::NNotOnLineOne, nToken && places.line[nAt] > 1 ? 1 : 0, nAt);
    expectNote(scan, Kind::NegativeN, nToken && m[0].value < 0 ? 1 : 0, nAt);
    expectNote(scan, Kind::NAboveLimit, nToken && m[0].value > options.maxN ? 1 : 0, nAt);

    // Over the numbers taken: a missing value, values off their line, notations, narrowing,
    // splitting, and the total passing its limit.
    struct Tally {
        std::int64_t count = 0, first = 0;
        void add(std::int64_t at, std::int64_t times = 1) {
            if (count == 0) first = at;
            count += times;
        }
    } missing, offLine, notation, narrowed, split, total;
    const std::int32_t valuesLine = places.line[reading.valuesAt + 1];
    std::int32_t sum = 0;
    bool tables = true;
    for (std::size_t k = 0; k < taken; ++k) {
        const Number& n = m[k];
        if (n.position > 0 && tables) {
            if (n.value < 0 || n.value > ValueLimit - sum) {
                tables = false;
            } else {
                sum += n.value;
                if (sum > options.maxTotal && total.count == 0) total.add(n.offset);
            }
        }
        if (n.missing) {
            if (n.position > 0 && missing.count == 0) {
                missing.add(n.offset, m[0].value - n.position + 1);
            }
            continue;
        }
        if (n.position > 0 && places.line[n.offset] != valuesLine) offLine.add(n.offset);
        if (!isPlainDecimal(n.token)) notation.add(n.offset);
        if (n.read != static_cast<Int16>(n.read)) narrowed.add(n.offset);
        // Split: the byte after the 255th is no blank. The reading never looks at it: it is
        // the next token's first byte, so a read failing on it ends the reading right after the
        // token, whose rest is then never read; no split.
        const auto after = static_cast<std::size_t>(n.offset - 1) + n.token.size();
        if (n.token.size() == 255 && after < bytes.size() && after < faultAt &&
            static_cast<unsigned char>(bytes[after]) > byte_scan::Space) {
            split.add(n.offset);
        }
    }
    expectNote(scan, Kind::MissingValues, missing.count, missing.first);
    expectNote(scan, Kind::ValuesOffLine, offLine.count, offLine.first);
    expectNote(scan, Kind::Notation, notation.count, notation.first);
    expectNote(scan, Kind::Narrowed, narrowed.count, narrowed.first);
    expectNote(scan, Kind::SplitToken, split.count, split.first);
    expectNote(scan, Kind::TotalAboveLimit, total.count, total.first);

    // What the scan passes over: blanks before the numbers, the rest of n's line, the rest of
    // the file; each where the scan has read all of it.
    const bool readFailed = scan.end == AsReadEnd::ReadFailed;
    if (nToken && (!readFailed || taken >= 2)) {
        Tally text;
        for (std::size_t i = reading.afterN; i < reading.restEnd && text.count == 0; ++i) {
            if (static_cast<unsigned char>(bytes[i]) > byte_scan::Space) text.add(i + 1);
        }
        expectNote(scan, Kind::TextAfterN, text.count, text.first);
    }
    if (!readFailed) {
        Tally other;
        const auto blanks = [&](std::size_t from, std::int64_t to) {
            for (std::size_t i = from; static_cast<std::int64_t>(i) < to - 1; ++i) {
                const auto b = static_cast<unsigned char>(bytes[i]);
                if (b < byte_scan::Space && b != byte_scan::Cr && b != byte_scan::Lf) {
                    other.add(static_cast<std::int64_t>(i) + 1);
                }
            }
        };
        for (std::size_t k = 0; k < taken; ++k) blanks(m[k].blanksAt, m[k].offset);
        if (scan.end == AsReadEnd::BadToken) blanks(reading.badBlanksAt, reading.badOffset);
        expectNote(scan, Kind::OtherBlank, other.count, other.first);
    }
    if (scan.end != AsReadEnd::EndOfFile) {
        if (!readFailed) expectNote(scan, Kind::TextAfterValues, 0, 0);
        return;
    }
    // Read to its end: the tokens after the reading's end, every Ctrl-Z and every line end of
    // the other kind.
    Tally tokens, ctrlZs, ends;
    const int expectedEnd = static_cast<int>(options.crlf ? LineEndKind::CrLf : LineEndKind::Lf);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto at = static_cast<std::int64_t>(i) + 1;
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (i >= reading.end && b > byte_scan::Space &&
            (i == reading.end || static_cast<unsigned char>(bytes[i - 1]) <= byte_scan::Space)) {
            tokens.add(at);
        }
        if (b == byte_scan::CtrlZ) ctrlZs.add(at);
        const int kind = lineEndAt(bytes, i);
        if (kind != 0 && kind != expectedEnd) ends.add(at);
    }
    expectNote(scan, Kind::TextAfterValues, tokens.count, tokens.first);
    expectNote(scan, Kind::CtrlZ, ctrlZs.count, ctrlZs.first);
    expectNote(scan, Kind::LineEnd, ends.count, ends.first);
    // The reading ends at a Ctrl-Z when a number is missing at one, or n's line ends at one.
    bool endsAtCtrlZ =
        nToken && reading.restEnd < bytes.size() && bytes[reading.restEnd] == '\x1a';
    for (std::size_t k = 0; k < taken; ++k) {
        endsAtCtrlZ = endsAtCtrlZ ||
                      (m[k].missing && byteAt(bytes, m[k].offset) == byte_scan::CtrlZ);
    }
    if (ctrlZs.count > 0) {
        expectNumber("Ctrl-Z: the reading ends at one", endsAtCtrlZ,
                     noteOf(scan, Kind::CtrlZ).value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using jury_header::AsReadSize;
    if (size < AsReadSize) return 0;
    Served file;
    file.bytes.assign(reinterpret_cast<const char*>(data) + AsReadSize, size - AsReadSize);
    const std::string& bytes = file.bytes;
    const jury_header::Header header = jury_header::decode(data, AsReadSize, bytes.size());
    file.chunk = header.chunk;
    file.faultAt = header.faultAt;

    // The checker's reading.
    serve(file);
    static Judging run;
    const bool accepted = loadJury(run, "rk.sis");
    const Outcome& outcome = run.outcome;
    expect(accepted || outcome.kind == OutcomeKind::JuryReadFault ||
               outcome.kind == OutcomeKind::JuryOutOfRange,
           "the checker fails otherwise: kind " + std::to_string(static_cast<int>(outcome.kind)));

    // The scan.
    static std::vector<Number> numbers;
    numbers.clear();
    AsReadOptions options{};
    options.crlf = header.crlf;
    options.maxN = header.maxN;
    options.maxTotal = header.maxTotal;
    options.stopAfterValue = header.stopAfterValue;
    options.locateOffset = header.locateOffset;
    options.onNumber = collect;
    options.context = &numbers;
    serve(file);
    TextReader reader;
    assign(reader, "rk.sis");
    openForReading(reader);
    expectNumber("open status", 0, takeIoStatus());
    static AsReadScan scan;
    ByteCursor cursor = startCursor(reader);
    scanAsRead(cursor, options, scan);
    expectNumber("status left by the scan", 0, IoStatus);
    close(reader);
    expectNumber("close status (the scan leaves the reader open)", 0, takeIoStatus());

    // The numbers, by the reading model, and their places.
    static Reading reading;
    readAsTheModel(bytes, reading);
    const std::vector<Number>& expected = reading.numbers;
    checkNumbers(numbers, expected,
                 scan.end == AsReadEnd::EndOfFile || scan.end == AsReadEnd::BadToken);
    static Places places;
    findPlaces(bytes, places);
    for (const Number& n : numbers) {
        expectPlace(places, n.place, "number", n.position);
        if (n.missing) {
            const int b = byteAt(bytes, n.offset);
            expect(b == -1 || b == byte_scan::CtrlZ, "a missing number not where numbers end");
        }
    }
    const auto taken = static_cast<std::int32_t>(numbers.size());

    // How the scan ends.
    switch (scan.end) {
        case AsReadEnd::EndOfFile: break;
        case AsReadEnd::BadToken:
            expectPlace(places, scan.endPlace, "bad token");
            expectNumber("bad token offset, by the reading model", reading.badOffset,
                         scan.endPlace.offset);
            break;
        case AsReadEnd::ReadFailed:
            expect(file.faultAt != std::string::npos, "a read fails without a fault");
            if (file.faultAt > 0 && bytes[file.faultAt - 1] == '\r') {
                // Whether the CR before it ends a line alone is not known: the byte is placed
                // on the CR's line, after it.
                expectNumber("failed read after a CR: line", places.line[file.faultAt],
                             scan.endPlace.line);
                expectNumber("failed read after a CR: column", places.column[file.faultAt] + 1,
                             scan.endPlace.column);
            } else {
                expectPlace(places, scan.endPlace, "failed read");
            }
            expectNumber("failed read status", ReadFaultCode, scan.status);
            expectNumber("failed read offset", static_cast<std::int64_t>(file.faultAt) + 1,
                         scan.endPlace.offset);
            break;
        case AsReadEnd::StoppedAtValue:
            expectPlace(places, scan.endPlace, "stopped");
            expect(options.stopAfterValue > 0 && taken == options.stopAfterValue + 1 &&
                       !numbers.back().missing,
                   "stopped at another value than the one asked for");
            expectNumber("stopped: the value's offset", numbers.back().offset,
                         scan.endPlace.offset);
            break;
    }
    if (scan.end != AsReadEnd::StoppedAtValue && options.stopAfterValue > 0) {
        for (const Number& n : numbers) {
            expect(n.position != options.stopAfterValue || n.missing,
                   "the value asked for was taken, and the scan went on");
        }
    }
    if (scan.nPlace.offset != 0) {
        expectPlace(places, scan.nPlace, "n");
        expect(taken > 0 && !numbers[0].missing && numbers[0].offset == scan.nPlace.offset,
               "n's place is not that of the first number");
    }
    if (scan.located.offset != 0) {
        expectNumber("located offset", options.locateOffset, scan.located.offset);
        expectPlace(places, scan.located, "located");
    } else if (scan.end == AsReadEnd::EndOfFile) {
        expect(options.locateOffset == 0 ||
                   options.locateOffset > static_cast<std::int64_t>(bytes.size()),
               "an offset in the file read to its end was not located");
    }
    checkNotes(bytes, places, scan, options);
    expectOccurrences(bytes, file.faultAt, places, scan, options, reading, numbers.size());

    // Against the checker's outcome.
    if (!accepted && outcome.kind == OutcomeKind::JuryReadFault) {
        const bool early = scan.end == AsReadEnd::StoppedAtValue;
        const std::int32_t before = outcome.fault.phase == ReadPhase::JuryValue
                                        ? outcome.fault.position
                                        : 0;
        expect(!early || taken <= before, "the scan stopped after the checker's fault");
        if (isBadNumber(outcome.fault)) {
            if (!early) {
                expect(scan.end == AsReadEnd::BadToken, "the checker meets a bad token, the "
                                                        "scan does not end at one");
                expectNumber("bad token offset", outcome.fault.tokenOffset,
                             scan.endPlace.offset);
                expectNumber("numbers before the bad token", before, taken);
            }
        } else if (!early) {
            expect(scan.end == AsReadEnd::ReadFailed, "the checker's read fails, the scan's not");
            expectNumber("failed read status", outcome.fault.status, scan.status);
            expect(taken == before || (before == 0 && taken == 1),
                   "numbers before the failed read: " + std::to_string(taken) + ", the " +
                       "checker failed at " + std::to_string(before));
        }
        return 0;
    }
    if (scan.end == AsReadEnd::StoppedAtValue) return 0;
    const std::int32_t values = scan.blockCount < 0 ? 0 : scan.blockCount;
    if (!accepted) {
        // The checker stops at the value beyond the tables; the scan reads on.
        expect(outcome.kind == OutcomeKind::JuryOutOfRange, "the checker fails otherwise");
        expect(scan.beyondTables, "the checker's value is beyond the tables, the scan's not");
        const std::int32_t p = outcome.jury.position;
        expect(p >= 1 && p < taken, "the value beyond the tables was not taken");
        expectNumber("the value beyond the tables", outcome.jury.value, numbers[p].value);
        expectNumber("the total before it", outcome.jury.total, scan.total);
        if (scan.end == AsReadEnd::EndOfFile) {
            expectNumber("values taken", values, scan.valuesTaken);
        }
        return 0;
    }
    // Accepted: the checker has read every value, and so has the scan.
    expect(scan.end != AsReadEnd::BadToken, "the scan ends at a bad token the checker passes");
    expectNumber("values taken", values, scan.valuesTaken);
    expectNumber("numbers taken", values + 1, taken);
    expect(!scan.beyondTables, "the scan leaves the tables, the checker does not");
    expectNumber("n", run.analysis.blockCount, scan.blockCount);
    expectNumber("total", run.analysis.electorTotal, scan.total);
    for (std::int32_t k = 0; k < TableSize; ++k) {
        expectNumber("count of", run.analysis.valueCount[k], scan.valueCount[k], k);
    }
    return 0;
}
