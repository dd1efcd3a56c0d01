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
// and every quote is the file's bytes from its place. When the scan reads the whole file, the
// Ctrl-Z note counts every byte 26 and the line end note every line end of the other kind, each
// first at the first of them. The scan leaves no status pending and the reader open.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/run.h"
#include "fuzz/jury_header.h"
#include "fuzz/reference_reading.h"
#include "jury/as_read.h"
#include "platform/memory_platform.h"
#include "textio/text_reader.h"

namespace {

constexpr std::uint16_t ReadFaultCode = 5;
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

struct Served {
    std::string bytes;
    std::int32_t chunk;
    std::size_t faultAt;  // npos: none
};

void serve(const Served& file) {
    memory_platform::reset();
    IoStatus = 0;
    memory_platform::addFile("rk.sis", file.bytes, file.chunk);
    if (file.faultAt != std::string::npos) {
        memory_platform::failReadAt("rk.sis", file.faultAt, ReadFaultCode);
    }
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
    FilePlace place;  // as the scan gives it
};

void collect(void* context, const ScannedNumber& number) {
    static_cast<std::vector<Number>*>(context)->push_back(Number{
        number.position, number.missing, number.read, number.value, number.place.offset,
        number.place});
}

// The numbers the reading takes, by the plain model: n, then up to n values; a token that does
// not parse ends the list (its offset in badOffset, else 0).
std::vector<Number> modelNumbers(const std::string& bytes, std::int64_t& badOffset) {
    std::vector<Number> numbers;
    badOffset = 0;
    reference::Cursor in{bytes};
    const auto take = [&](std::int32_t position, const reference::Number& number) {
        if (number.malformed) {
            badOffset = static_cast<std::int64_t>(number.offset);
            return false;
        }
        const auto read = static_cast<std::int32_t>(number.value);
        numbers.push_back(Number{position, number.missing, read,
                                 static_cast<Int16>(reference::low16(read)),
                                 static_cast<std::int64_t>(number.offset), FilePlace{}});
        return true;
    };
    const reference::Number n = in.number();
    in.skipLine();
    in.take();
    if (!take(0, n)) return numbers;
    const int count = reference::low16(n.value);
    for (std::int32_t i = 1; i <= count; ++i) {
        const reference::Number v = in.number();
        in.take();
        if (!take(i, v)) break;
    }
    return numbers;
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
                const AsReadOptions& options, const std::vector<Number>& numbers) {
    const bool wholeFile = scan.end == AsReadEnd::EndOfFile;
    for (std::int32_t k = 0; k < AsReadIrregularityCount; ++k) {
        const AsReadNote& note = scan.notes[k];
        const std::string what = std::string(KindNames[k]) + " note";
        if (note.count == 0) continue;
        expectPlace(places, note.first, what.c_str());
        const std::int64_t at = note.first.offset;
        const int b = byteAt(bytes, at);
        // A quote is the file's bytes from the place on.
        expect(note.quoteLength >= 0 && note.quoteLength <= AsReadQuoteCapacity,
               what + ": quote length");
        for (std::int32_t i = 0; i < note.quoteLength; ++i) {
            expect(byteAt(bytes, at + i) == note.quote[i],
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
            case Kind::TotalAboveLimit: {
                // The first value that lifts the total above the limit, while within the tables.
                std::int64_t expected = 0;
                std::int32_t total = 0;
                for (const Number& n : numbers) {
                    if (n.position == 0) continue;
                    if (n.value < 0 || n.value > 1000 - total) break;
                    total += n.value;
                    if (total > options.maxTotal) {
                        expected = n.offset;
                        break;
                    }
                }
                expectNumber(what + ": offset", expected, at);
                break;
            }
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
    if (!wholeFile) return;
    // Read to its end: every Ctrl-Z and every line end of the other kind is counted.
    std::int64_t ctrlZs = 0, firstCtrlZ = 0, otherEnds = 0, firstOtherEnd = 0;
    const int expectedEnd = static_cast<int>(options.crlf ? LineEndKind::CrLf : LineEndKind::Lf);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1a' && ctrlZs++ == 0) firstCtrlZ = static_cast<std::int64_t>(i) + 1;
        const int kind = lineEndAt(bytes, i);
        if (kind != 0 && kind != expectedEnd && otherEnds++ == 0) {
            firstOtherEnd = static_cast<std::int64_t>(i) + 1;
        }
    }
    const AsReadNote& ctrlZ = noteOf(scan, Kind::CtrlZ);
    expectNumber("Ctrl-Z bytes counted", ctrlZs, ctrlZ.count);
    if (ctrlZs > 0) expectNumber("first Ctrl-Z", firstCtrlZ, ctrlZ.first.offset);
    const AsReadNote& ends = noteOf(scan, Kind::LineEnd);
    expectNumber("line ends of the other kind counted", otherEnds, ends.count);
    if (otherEnds > 0) expectNumber("first line end of the other kind", firstOtherEnd,
                                    ends.first.offset);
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
    scanAsRead(reader, options, scan);
    expectNumber("status left by the scan", 0, IoStatus);
    close(reader);
    expectNumber("close status (the scan leaves the reader open)", 0, takeIoStatus());

    // The numbers, by the reading model, and their places.
    std::int64_t badOffset = 0;
    const std::vector<Number> expected = modelNumbers(bytes, badOffset);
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
            expectNumber("bad token offset, by the reading model", badOffset,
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
    checkNotes(bytes, places, scan, options, numbers);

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
