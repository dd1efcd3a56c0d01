#include "juryfile/as_read.h"

#include "textio/byte_scan.h"
#include "textio/integer_reading.h"

namespace {

struct Scan {
    ByteCursor& bytes;
    const AsReadOptions& options;
    AsReadScan& result;
    bool readingEndsAtCtrlZ;  // the reading meets a Ctrl-Z before its last value
};

FilePlace here(const Scan& s) { return s.bytes.place; }

AsReadNote& noteFor(Scan& s, AsReadIrregularity kind) {
    return s.result.notes[static_cast<std::int32_t>(kind)];
}

// Counts one more of `kind`, first met at `place`; true when this is the first.
bool meet(Scan& s, AsReadIrregularity kind, const FilePlace& place) {
    AsReadNote& note = noteFor(s, kind);
    if (note.count == AsReadCountLimit) {
        note.countStopped = true;
        return false;
    }
    if (++note.count != 1) return false;
    note.first = place;
    return true;
}

// The byte at the read position, EndOfFile, or ReadFault with the failure recorded and the scan
// ended.
int look(Scan& s) {
    const int b = peekByte(s.bytes);
    if (b == ReadFault && s.result.end != AsReadEnd::ReadFailed) {
        s.result.end = AsReadEnd::ReadFailed;
        s.result.status = s.bytes.status;
        s.result.endPlace = here(s);
    }
    return b;
}

// Moves one byte on within the line, noting the place asked for when it is this byte's.
void step(Scan& s) {
    if (s.bytes.place.offset == s.options.locateOffset) s.result.located = here(s);
    takeByte(s.bytes);
}

// Moves past the byte `b` at the read position, which look has delivered, and past the LF after
// it when `b` is a CR (one line end, as for the reader). False when a read fails.
bool consume(Scan& s, int b) {
    const FilePlace at = here(s);
    if (b != byte_scan::Lf && b != byte_scan::Cr) {
        step(s);
        if (b == byte_scan::CtrlZ) meet(s, AsReadIrregularity::CtrlZ, at);
        return true;
    }
    const LineEndKind kind = takeLineEnd(s.bytes, b);
    if (kind == LineEndKind::None) {
        look(s);
        return false;
    }
    if (at.offset == s.options.locateOffset) s.result.located = at;
    if (kind == LineEndKind::CrLf && at.offset + 1 == s.options.locateOffset) {
        s.result.located = FilePlace{at.offset + 1, at.line, at.column + 1};
    }
    const auto expected = s.options.crlf ? LineEndKind::CrLf : LineEndKind::Lf;
    if (kind != expected && meet(s, AsReadIrregularity::LineEnd, at)) {
        AsReadNote& note = noteFor(s, AsReadIrregularity::LineEnd);
        note.value = static_cast<std::int64_t>(kind);
        note.other = static_cast<std::int64_t>(expected);
    }
    return true;
}

// Skips the blanks before a number as the reading does. Returns the token's first byte, or
// EndOfFile or CtrlZ (not consumed) where the numbers end, or ReadFault.
int skipToNumber(Scan& s) {
    for (;;) {
        const int b = look(s);
        if (b == ReadFault || b == EndOfFile || b == byte_scan::CtrlZ || b > byte_scan::Space) {
            return b;
        }
        if (b != byte_scan::Space && b != byte_scan::Lf && b != byte_scan::Cr &&
            meet(s, AsReadIrregularity::OtherBlank, here(s))) {
            noteFor(s, AsReadIrregularity::OtherBlank).value = b;
        }
        if (!consume(s, b)) return ReadFault;
    }
}

struct Token {
    unsigned char bytes[BoundedStringCapacity];
    std::int32_t length;
    FilePlace place;
    bool split;  // 255 bytes with a byte that is no blank right after them
};

// From the token's first byte `b`: collects it as the reading does, to the next blank (Ctrl-Z
// included) or the end of the file, at most 255 bytes. False when a read fails inside it.
bool readToken(Scan& s, int b, Token& token) {
    token.place = here(s);
    token.length = 0;
    token.split = false;
    for (;;) {
        token.bytes[token.length++] = static_cast<unsigned char>(b);
        step(s);
        b = look(s);
        if (token.length == BoundedStringCapacity) break;
        if (b == ReadFault) return false;
        if (b == EndOfFile || b <= byte_scan::Space) return true;
    }
    // The reading stops here without looking further; a failed look is ended on after the token.
    token.split = b > byte_scan::Space;
    return true;
}

// "0", or an optional minus and digits without a leading zero ("-0" is not plain).
bool isPlainDecimal(const Token& token) {
    std::int32_t i = token.bytes[0] == '-' ? 1 : 0;
    if (i == token.length || token.bytes[i] == '0') return token.length == 1;
    for (; i < token.length; ++i) {
        if (token.bytes[i] < '0' || token.bytes[i] > '9') return false;
    }
    return true;
}

void noteToken(Scan& s, AsReadIrregularity kind, const Token& token, std::int64_t value,
               std::int64_t other) {
    if (!meet(s, kind, token.place)) return;
    AsReadNote& note = noteFor(s, kind);
    note.value = value;
    note.other = other;
    quoteBytes(note.quote, token.bytes, token.length);
}

// Parses `token` into `read`, noting its notation, narrowing and splitting. False when it does
// not parse: the scan ends there, as the reading does.
bool takeToken(Scan& s, const Token& token, std::int32_t& read) {
    const ParsedInteger parsed = parseInteger(token.bytes, token.length);
    if (parsed.errorPosition != 0) {
        s.result.end = AsReadEnd::BadToken;
        s.result.endPlace = token.place;
        return false;
    }
    read = parsed.value;
    if (!isPlainDecimal(token)) noteToken(s, AsReadIrregularity::Notation, token, read, 0);
    const Int16 kept = toInt16(read);
    if (kept != read) noteToken(s, AsReadIrregularity::Narrowed, token, read, kept);
    if (token.split) noteToken(s, AsReadIrregularity::SplitToken, token, 0, 0);
    return true;
}

void report(Scan& s, std::int32_t position, bool missing, std::int32_t read,
            const FilePlace& place) {
    if (s.options.onNumber == nullptr) return;
    s.options.onNumber(s.options.context,
                       ScannedNumber{position, missing, read, toInt16(read), place});
}

// Counts value `read` (0 when missing) into the totals while it stays within the tables, as the
// analysis does, and reports it.
void takeValue(Scan& s, std::int32_t position, bool missing, std::int32_t read,
               const FilePlace& place) {
    AsReadScan& r = s.result;
    const Int16 value = toInt16(read);
    ++r.valuesTaken;
    if (!missing) ++r.tokensTaken;
    if (!r.beyondTables) {
        if (value < 0 || value > ValueLimit - r.total) {
            r.beyondTables = true;
        } else {
            r.total += value;
            r.valueCount[value] = addInt16(r.valueCount[value], 1);
            if (r.total > s.options.maxTotal) {
                AsReadNote& note = noteFor(s, AsReadIrregularity::TotalAboveLimit);
                if (note.count == 0) meet(s, AsReadIrregularity::TotalAboveLimit, place);
                note.value = r.total;
                note.other = s.options.maxTotal;
            }
        }
    }
    report(s, position, missing, read, place);
}

// n, and the rest of its line as the reading skips it. False when the scan ends.
bool readCount(Scan& s) {
    AsReadScan& r = s.result;
    int b = skipToNumber(s);
    if (b == ReadFault) return false;
    if (b == EndOfFile || b == byte_scan::CtrlZ) {
        meet(s, AsReadIrregularity::NoNumber, here(s));
        if (b == byte_scan::CtrlZ) s.readingEndsAtCtrlZ = true;
        report(s, 0, true, 0, here(s));
        return true;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): readToken sets what is read.
    Token token;
    if (!readToken(s, b, token)) return false;
    std::int32_t read = 0;
    if (!takeToken(s, token, read)) return false;
    r.blockCount = toInt16(read);
    r.nPlace = token.place;
    if (token.place.line != 1) {
        noteToken(s, AsReadIrregularity::NNotOnLineOne, token, token.place.line, 0);
    }
    if (r.blockCount < 0) noteToken(s, AsReadIrregularity::NegativeN, token, r.blockCount, 0);
    if (r.blockCount > s.options.maxN) {
        noteToken(s, AsReadIrregularity::NAboveLimit, token, r.blockCount, s.options.maxN);
    }
    report(s, 0, false, read, token.place);
    if (s.bytes.failed) return false;

    // The rest of the line: past its line end, or up to a Ctrl-Z or the end of the file.
    bool quoting = false;
    AsReadNote& text = noteFor(s, AsReadIrregularity::TextAfterN);
    for (;;) {
        b = look(s);
        if (b == ReadFault) return false;
        if (b == EndOfFile) return true;
        if (b == byte_scan::CtrlZ) {
            s.readingEndsAtCtrlZ = true;
            return true;
        }
        if (b == byte_scan::Lf || b == byte_scan::Cr) return consume(s, b);
        if (b > byte_scan::Space && !quoting && meet(s, AsReadIrregularity::TextAfterN, here(s))) {
            quoting = true;
            text.quote.length = 0;
        }
        if (quoting) quoteByte(text.quote, b);
        if (!consume(s, b)) return false;
    }
}

// Value `i`, `read` from the token at `place` (whose own notes are made): what the scan notes and
// counts of it. False when the scan ends there.
bool takeTokenValue(Scan& s, std::int32_t i, std::int32_t read, const FilePlace& place,
                    std::int64_t expectedLine) {
    if (place.line != expectedLine) meet(s, AsReadIrregularity::ValuesOffLine, place);
    AsReadNote& spread = noteFor(s, AsReadIrregularity::ValuesOffLine);
    if (spread.value == 0) spread.value = place.line;
    spread.other = place.line;
    takeValue(s, i, false, read, place);
    if (s.bytes.failed) return false;
    if (i == s.options.stopAfterValue) {
        s.result.end = AsReadEnd::StoppedAtValue;
        s.result.endPlace = place;
        return false;
    }
    return true;
}

// At the read position, before value `i`: takes values i to i + 3 at once where the eight bytes
// from there are a space and a digit in turn and the ninth is a blank, each as the byte path takes
// a space and a one-digit token (no note but those of the value itself, the place asked for
// located). Returns how many it took (0: the bytes are of another kind, nothing taken), or -1
// when the scan ends at one of them.
std::int32_t takeSpacedDigits(Scan& s, std::int32_t i, std::int64_t expectedLine) {
    static const unsigned char Spaces[8] = {' ', 0, ' ', 0, ' ', 0, ' ', 0};
    static const unsigned char SpaceLanes[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    const unsigned char* at = nullptr;
    if (bufferedBytes(s.bytes, at) < 9 || at[8] > byte_scan::Space) return 0;
    const std::uint64_t word = byte_scan::loadWord(at);
    const std::uint64_t spaceLanes = byte_scan::loadWord(SpaceLanes);
    if ((word & spaceLanes) != byte_scan::loadWord(Spaces) ||
        (integer_reading::digitBytes(word) | (spaceLanes & byte_scan::HighBits)) !=
            byte_scan::HighBits) {
        return 0;
    }
    for (std::int32_t k = 0; k < 4; ++k) {
        const FilePlace space = here(s);
        const std::int64_t locate = s.options.locateOffset;
        if (locate == space.offset || locate == space.offset + 1) {
            s.result.located =
                FilePlace{locate, space.line, space.column + (locate - space.offset)};
        }
        takeBytes(s.bytes, 2);
        const FilePlace digit{space.offset + 1, space.line, space.column + 1};
        if (!takeTokenValue(s, i + k, at[2 * k + 1] - '0', digit, expectedLine)) return -1;
    }
    return 4;
}

// The n values. False when the scan ends.
bool readValues(Scan& s) {
    const std::int32_t n = s.result.blockCount;
    const std::int64_t expectedLine = s.bytes.place.line;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (n - i >= 3) {
            const std::int32_t taken = takeSpacedDigits(s, i, expectedLine);
            if (taken < 0) return false;
            if (taken > 0) {
                i += taken - 1;
                continue;
            }
        }
        const int b = skipToNumber(s);
        if (b == ReadFault) return false;
        if (b == EndOfFile || b == byte_scan::CtrlZ) {
            if (b == byte_scan::CtrlZ) s.readingEndsAtCtrlZ = true;
            meet(s, AsReadIrregularity::MissingValues, here(s));
            AsReadNote& note = noteFor(s, AsReadIrregularity::MissingValues);
            note.count = n - i + 1;
            note.value = i - 1;
            note.other = n;
            const FilePlace end = here(s);
            for (std::int32_t k = i; k <= n; ++k) takeValue(s, k, true, 0, end);
            break;
        }
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): readToken sets what is read.
        Token token;
        if (!readToken(s, b, token)) return false;
        std::int32_t read = 0;
        if (!takeToken(s, token, read)) return false;
        if (!takeTokenValue(s, i, read, token.place, expectedLine)) return false;
    }
    return true;
}

// Everything after the last value: tokens the reading never reaches, Ctrl-Z bytes, line ends.
void readRest(Scan& s) {
    AsReadNote& text = noteFor(s, AsReadIrregularity::TextAfterValues);
    bool inToken = false;
    bool quoting = false;
    for (;;) {
        const int b = look(s);
        if (b == ReadFault || b == EndOfFile) return;
        if (b > byte_scan::Space) {
            if (!inToken && meet(s, AsReadIrregularity::TextAfterValues, here(s))) {
                quoting = true;
                text.quote.length = 0;
            }
            inToken = true;
            if (quoting) quoteByte(text.quote, b);
        } else {
            inToken = false;
            quoting = false;
        }
        if (!consume(s, b)) return;
    }
}

}  // namespace

void scanAsRead(ByteCursor& bytes, const AsReadOptions& options, AsReadScan& scan) {
    scan = AsReadScan{};
    scan.end = AsReadEnd::EndOfFile;
    Scan s{bytes, options, scan, false};
    if (!readCount(s) || !readValues(s)) return;
    readRest(s);
    noteFor(s, AsReadIrregularity::CtrlZ).value = s.readingEndsAtCtrlZ ? 1 : 0;
}

std::int32_t notesInOrder(const AsReadScan& scan,
                          AsReadIrregularity (&order)[AsReadIrregularityCount]) {
    bool taken[AsReadIrregularityCount] = {};
    std::int32_t count = 0;
    for (;;) {
        std::int32_t next = -1;
        for (std::int32_t k = 0; k < AsReadIrregularityCount; ++k) {
            if (taken[k] || scan.notes[k].count == 0) continue;
            if (next < 0 || scan.notes[k].first.offset < scan.notes[next].first.offset) next = k;
        }
        if (next < 0) return count;
        taken[next] = true;
        order[count++] = static_cast<AsReadIrregularity>(next);
    }
}

std::uint16_t scanJuryCopy(TextReader& reader, ReadCopy& copy, const AsReadOptions& options,
                           AsReadScan& scan) {
    if (!copy.overflowed) {
        openCopy(reader, copy);
    } else if (copy.kept != platform::NoFile) {
        openKeptFile(reader, copy);
    } else {
        return copy.failure != 0 ? copy.failure : StatusNotOpen;
    }
    if (const std::uint16_t status = takeIoStatus(); status != 0) return status;
    ByteCursor bytes = startCursor(reader);
    scanAsRead(bytes, options, scan);
    close(reader);
    takeIoStatus();
    return 0;
}
