#pragma once
// What one run of the checker decided, and the facts behind the decision, for every front end to
// render: the legacy report, a judging system's exit codes and feedback, or an explanation for a
// person. The legacy messages of the kinds are in checker/legacy_message.h.

#include <cstdint>

#include "textio/basic_types.h"
#include "textio/text_reader.h"

enum class OutcomeKind : std::uint8_t {
    Accepted,
    // Wrong answers: a verdict with score 0.
    WrongAnswerWord,   // line 1 is not the expected word
    WrongMargin,       // the number after "JAH" is not the smallest difference
    InvalidValue,      // a value after "EI" is outside 0..1000 or has no block left
    WrongSum,          // the values after "EI" do not make half the total
    AnswerReadFault,   // a read of the answer file failed, a malformed number included
    // Checker failures: the checker cannot do its job.
    JuryOpenFailed,
    JuryReadFault,           // a read of the jury file failed, a malformed number included
    JuryOutOfRange,          // a jury value outside 0..1000, or a total above 1000
    JuryCloseFailed,         // no file content reaches it: closing an open reader never fails
    AnswerOpenFailed,
    AnswerCloseFailed,       // no file content reaches it, as JuryCloseFailed
    InternalContradiction,   // no jury file reaches it: reachable totals pair up as x, S - x
    PathTooLong,             // a file name longer than the run takes, or the system opens
};
constexpr std::int32_t OutcomeKindCount = static_cast<std::int32_t>(OutcomeKind::PathTooLong) + 1;

constexpr bool isAccepted(OutcomeKind kind) { return kind == OutcomeKind::Accepted; }
constexpr bool isWrongAnswer(OutcomeKind kind) {
    return kind >= OutcomeKind::WrongAnswerWord && kind <= OutcomeKind::AnswerReadFault;
}
constexpr bool isCheckerFailure(OutcomeKind kind) { return kind >= OutcomeKind::JuryOpenFailed; }

enum class FileRole : std::uint8_t { Jury, Answer };

// Where a read failed.
enum class ReadPhase : std::uint8_t {
    None,
    JuryCount,     // n and the rest of its line
    JuryValue,     // one of the n values (position in JuryFacts::position)
    AnswerWord,    // line 1 and its line end
    AnswerMargin,  // the number after "JAH" and the rest of its line
    AnswerValue,   // one of the values after "EI" (position in ValueFacts::position)
    AnswerLineEnd, // the test for the end of line 2 after the values
};

// A failed open or read.
struct FaultFacts {
    FileRole file;
    ReadPhase phase;
    std::uint16_t status;     // the reader's status: a system error code, or one of the reader's
                              // (PathTooLong: 0 when the run refused the name by its length)
    BoundedString token;      // that token, its first 255 bytes
    std::int64_t tokenOffset; // 1-based byte offset of the token's first byte in the file
    std::int32_t position;    // JuryValue, AnswerValue: 1-based position among the values
    std::int32_t pathLimit;   // PathTooLong: the longest name the run took, in bytes
};

// True when the read failed at a token that does not parse, whose bytes and offset `fault` keeps.
inline bool isBadNumber(const FaultFacts& fault) { return fault.status == StatusBadNumber; }

// The answer word on line 1.
struct WordFacts {
    BoundedString line;    // the first 255 bytes of line 1
    const char* expected;  // "JAH" or "EI"
};

// The margin after "JAH".
struct MarginFacts {
    Int16 claimed;   // as the answer gives it, narrowed to 16 bits
    Int16 expected;  // the smallest possible difference
};

// A value after "EI", the one that failed, or the last one read.
struct ValueFacts {
    Int16 value;              // narrowed to 16 bits
    std::int32_t position;    // 1-based among the values of line 2
    std::int64_t offset;      // 1-based byte offset of its first byte in the answer file
    bool outOfRange;          // outside 0..1000; otherwise no block of it is left
    Int16 juryBlocks;         // how many blocks of this value the jury file has (0 when outside)
};

// The sum of the values after "EI".
struct SumFacts {
    Int16 reached;           // as the checker adds, wrapped to 16 bits
    Int16 half;              // half the total
    std::int32_t valueCount; // how many values were read
};

// A jury value beyond the tables' bounds.
struct JuryFacts {
    Int16 value;             // narrowed to 16 bits
    std::int32_t position;   // 1-based among the n values
    std::int32_t total;      // the total of the values before it
};

// The expected answer, known once the jury file has been analysed.
struct ExpectedAnswer {
    bool known;
    bool evenSplitImpossible;  // "JAH" and expectedMargin; otherwise "EI" and half the total
    Int16 blockCount;
    Int16 electorTotal;
    Int16 expectedMargin;
};

struct Outcome {
    OutcomeKind kind;
    ExpectedAnswer expected;
    FaultFacts fault;       // kinds ...OpenFailed, ...ReadFault, ...CloseFailed, PathTooLong
    WordFacts word;         // WrongAnswerWord; also line 1 of every answer read past it
    MarginFacts margin;     // WrongMargin, and Accepted after "JAH"
    ValueFacts value;       // InvalidValue
    SumFacts sum;           // WrongSum, and Accepted after "EI"
    JuryFacts jury;         // JuryOutOfRange
    Int16 lowerSum;         // InternalContradiction: the two totals found
    Int16 upperSum;
};

struct TextReader;

// Sets `outcome` to the failed open of `file` with the reader's `status`.
void setOpenFailure(Outcome& outcome, FileRole file, std::uint16_t status);

// Sets `outcome` to a read fault of `file` in `phase` with the reader's `status`; for a token that
// did not parse, its bytes and offset come from `reader`.
void setReadFault(Outcome& outcome, const TextReader& reader, FileRole file, ReadPhase phase,
                  std::uint16_t status);
