#pragma once
// The as-read audit of a jury file: a scan of its bytes that takes n and the values where the
// checker's reading takes them (the first number, the rest of its line skipped, then n numbers
// separated by any blanks, a missing one read as 0), and notes every irregularity that reading
// passes over without complaint.
//
// The scan decides nothing: whether the checker accepts the file is its own analysis's answer.
// The scan ends where that reading ends with a fault (a token that does not parse, a failed
// read), once a chosen value has been taken, or at the end of the file.

#include <cstdint>

#include "checker/jury_analysis.h"
#include "checker/run.h"
#include "textio/basic_types.h"
#include "textio/byte_cursor.h"

// What the reading passes over. The note of each kind keeps how often it occurs, its first place,
// and the kind's figures `value` and `other`; the warning of each kind, with the figures it shows,
// is its row in the table of text/as_read_text.cpp.
enum class AsReadIrregularity : std::uint8_t {
    NoNumber,         // the numbers end (the end of the file, a Ctrl-Z) before n
    NNotOnLineOne,
    TextAfterN,
    NegativeN,
    MissingValues,    // placed where the values end
    ValuesOffLine,    // value, other: the first and last line holding values; count: the values
                      // not on the line after n
    TextAfterValues,  // tokens after the last value or a Ctrl-Z
    Notation,         // a sign, a leading zero, "$", "%", "&" or "0x"; value: before narrowing
    Narrowed,         // outside -32768..32767; value: the number
    SplitToken,       // the token's rest is read as the next token
    CtrlZ,            // value: 1 when the reading ends at it, 0 when it is after the last value
    LineEnd,          // value, other: the kind met and the expected one, as LineEndKind
    OtherBlank,       // value: the byte
    NAboveLimit,
    TotalAboveLimit,  // placed at the value that passes the limit
    Count,            // no irregularity: the number of kinds
};
constexpr std::int32_t AsReadIrregularityCount =
    static_cast<std::int32_t>(AsReadIrregularity::Count);

// The most a note counts: one more is still counted as this many, with countStopped set.
constexpr std::int32_t AsReadCountLimit = 0x7FFFFFFF;

struct AsReadNote {
    std::int32_t count;  // 0: never met
    bool countStopped;   // met more than AsReadCountLimit times: count is a lower bound
    FilePlace first;
    std::int64_t value;
    std::int64_t other;
    ByteQuote quote;
};

// One number the reading takes: n (position 0) or a value (1-based position).
struct ScannedNumber {
    std::int32_t position;
    bool missing;        // the numbers had ended: read as 0, placed where the reading stopped
                         // (at the Ctrl-Z, or one past the last byte)
    std::int32_t read;   // the number as parsed, 32 bits
    Int16 value;         // as the checker keeps it
    FilePlace place;     // of the token's first byte
};

struct AsReadOptions {
    bool crlf;                    // the expected line end is CR LF (else LF)
    std::int32_t maxN;            // the test set's limits: n and the total above them are noted
    std::int32_t maxTotal;
    std::int32_t stopAfterValue;  // end the scan once this value is taken (0: read on to the end)
    std::int64_t locateOffset;    // a 1-based byte offset whose place to find (0: none)
    // Called for n and for every value taken, in file order; may be null (the tools pass null:
    // it is how a test sees every number the scan takes, to hold it to the checker's reading).
    void (*onNumber)(void* context, const ScannedNumber& number);
    void* context;
};

enum class AsReadEnd : std::uint8_t {
    EndOfFile,       // read to the end
    StoppedAtValue,  // options.stopAfterValue was taken
    BadToken,        // a token that does not parse, where the reading stops with a fault
    ReadFailed,      // a failed read, with its status
};

struct AsReadScan {
    AsReadEnd end;
    std::uint16_t status;        // ReadFailed: the reader's status (taken)
    FilePlace endPlace;          // BadToken: the token; ReadFailed: where; StoppedAtValue: it
    FilePlace located;           // the place of options.locateOffset, when the scan reached it
    Int16 blockCount;            // n as the checker keeps it
    FilePlace nPlace;            // offset 0 when the file holds no number
    std::int32_t tokensTaken;    // values taken from tokens
    std::int32_t valuesTaken;    // values taken in all, the missing ones included
    std::int32_t total;          // the total of the values, while each stays within the tables
    bool beyondTables;           // a value outside 0..ValueLimit, or the total passed ValueLimit:
                                 // the counts and the total stop there
    Int16 valueCount[TableSize]; // the values taken, counted per value
    AsReadNote notes[AsReadIrregularityCount];
};

// Scans the jury file from the read position of `bytes` (whose place is taken as the place of its
// first byte); the reader is left open, after the bytes examined. IoStatus is 0 on return (a
// cursor that has failed, on entry or in the scan, ends the scan as ReadFailed, with its status).
void scanAsRead(ByteCursor& bytes, const AsReadOptions& options, AsReadScan& scan);

inline const AsReadNote& noteOf(const AsReadScan& scan, AsReadIrregularity kind) {
    return scan.notes[static_cast<std::int32_t>(kind)];
}

// The kinds met in `scan`, in the order of their first places; returns how many.
std::int32_t notesInOrder(const AsReadScan& scan,
                          AsReadIrregularity (&order)[AsReadIrregularityCount]);

// The room checker-explain and rk-validate keep for the bytes of a jury file (Judging::juryCopy),
// so that the scan reads the bytes the run judged: a jury file of the largest n (32767), its
// values plain or padded, fits many times over.
constexpr std::int64_t JuryCopyCapacity = 256 * 1024;

// Scans the jury file whose run has kept it in `copy` and closed it, with `options` into `scan`,
// through `reader`, which is left closed: the kept bytes, exactly as the run read them; or, for a
// file longer than the copy holds, the same open file once more from its first byte (never by its
// name again). Returns 0, or the code of the failure to read it again (a file that has no first
// byte to go back to, a pipe; a read that failed while the copy was filled): no scan is made.
std::uint16_t scanJuryCopy(TextReader& reader, ReadCopy& copy, const AsReadOptions& options,
                           AsReadScan& scan);
