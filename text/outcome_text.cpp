#include "text/outcome_text.h"

#include "checker/jury_analysis.h"
#include "checker/legacy_message.h"
#include "platform/platform.h"
#include "textio/text_reader.h"

namespace {

// Contestant bytes in double quotes (utf8_text.h): line 1, a token.
void appendQuotedString(Utf8Text& text, const BoundedString& bytes) {
    appendQuoted(text, bytes.bytes, bytes.length);
}

// "1 block" or "7 blocks": `count` and the noun, plural unless the count is 1.
void appendCount(Utf8Text& text, std::int64_t count, const char* noun) {
    appendDecimal(text, count);
    appendText(text, " ");
    appendText(text, noun);
    if (count != 1) appendText(text, "s");
}

const char* fileName(FileRole file) {
    return file == FileRole::Jury ? "the jury file" : "the answer file";
}

// "cannot <verb> the answer file: error 5 (Input/output error)", or "...: it is not open".
void appendFileFault(Utf8Text& text, const char* verb, const FaultFacts& fault) {
    appendText(text, "cannot ");
    appendText(text, verb);
    appendText(text, " ");
    appendText(text, fileName(fault.file));
    appendText(text, ": ");
    if (fault.status == StatusNotOpen) {
        appendText(text, "it is not open");
    } else if (const char* kind = platform::notRegularKind(fault.status); kind != nullptr) {
        appendText(text, "it is ");
        appendText(text, kind);
        appendText(text, ", not a regular file");
    } else {
        appendSystemError(text, fault.status, platform::systemErrorText(fault.status));
    }
}

// The words for each phase of a failed read, in the order of ReadPhase: " while reading ..."
// after the fault, and what the answer file says when it cannot be read there. A text followed
// by `...AfterPosition` takes the fault's position, as an ordinal, between the two.
struct PhaseWords {
    ReadPhase phase;
    const char* whileReading;
    const char* whileReadingAfterPosition;
    const char* unreadable;
    const char* unreadableAfterPosition;
};
constexpr PhaseWords PhaseTable[] = {
    {ReadPhase::None, "", nullptr, "the answer file cannot be read", nullptr},
    {ReadPhase::JuryCount, " while reading the number of blocks", nullptr,
     "the answer file cannot be read", nullptr},
    {ReadPhase::JuryValue, " while reading the ", " block value", "the answer file cannot be read",
     nullptr},
    {ReadPhase::AnswerWord, " while reading line 1", nullptr,
     "line 1 of the answer file cannot be read", nullptr},
    {ReadPhase::AnswerMargin, " while reading the difference after JAH", nullptr,
     "the answer file says: JAH, then a difference that cannot be read", nullptr},
    {ReadPhase::AnswerValue, " while reading the ", " value on line 2",
     "the answer file says: EI, then line 2 cannot be read at its ", " value"},
    {ReadPhase::AnswerLineEnd, " while reading the end of line 2", nullptr,
     "the answer file says: EI, then the end of line 2 cannot be read", nullptr},
};
constexpr std::int32_t PhaseCount = sizeof PhaseTable / sizeof PhaseTable[0];

constexpr bool phaseTableInOrder() {
    for (std::int32_t i = 0; i < PhaseCount; ++i) {
        if (static_cast<std::int32_t>(PhaseTable[i].phase) != i) return false;
    }
    return PhaseCount == static_cast<std::int32_t>(ReadPhase::AnswerLineEnd) + 1;
}
static_assert(phaseTableInOrder(), "one row of PhaseTable per ReadPhase, in its order");

// `text`, then the fault's position as an ordinal and `afterPosition` when that is not null.
void appendWithPosition(Utf8Text& text, const Outcome& outcome, const char* words,
                        const char* afterPosition) {
    appendText(text, words);
    if (afterPosition == nullptr) return;
    appendOrdinal(text, outcome.fault.position);
    appendText(text, afterPosition);
}

// The row of the fault's phase; a phase outside the table (a damaged outcome) gets None's.
const PhaseWords& phaseWords(const Outcome& outcome) {
    const auto index = static_cast<std::int32_t>(outcome.fault.phase);
    return PhaseTable[index < PhaseCount ? index : 0];
}

// " while reading ..." for the phase of a failed read, nothing when the phase is not known.
void appendPhase(Utf8Text& text, const Outcome& outcome) {
    const PhaseWords& words = phaseWords(outcome);
    appendWithPosition(text, outcome, words.whileReading, words.whileReadingAfterPosition);
}

// A failed read: the token that does not parse, the reader's own status, or the system error.
void appendReadFault(Utf8Text& text, const Outcome& outcome) {
    const FaultFacts& fault = outcome.fault;
    if (isBadNumber(fault)) {
        if (fault.file == FileRole::Jury) appendText(text, "jury file: ");
        appendText(text, "the number at byte ");
        appendDecimal(text, fault.tokenOffset);
        appendText(text, " does not parse: ");
        appendQuotedString(text, fault.token);
        return;
    }
    appendFileFault(text, "read", fault);
    appendPhase(text, outcome);
}

void appendWordFacts(Utf8Text& text, const Outcome& outcome) {
    const WordFacts& word = outcome.word;
    appendText(text, "line 1 is ");
    appendQuotedString(text, word.line);
    appendText(text, " (");
    appendCount(text, word.line.length, "byte");
    if (word.line.length == BoundedStringCapacity) appendText(text, " or more");
    appendText(text, "), expected \"");
    if (word.expected != nullptr) {
        appendText(text, word.expected);
    } else {
        appendText(text, outcome.expected.evenSplitImpossible ? "JAH" : "EI");
    }
    appendText(text, "\"");
}

void appendValueFacts(Utf8Text& text, const ValueFacts& value) {
    appendText(text, "value ");
    appendDecimal(text, value.value);
    appendText(text, " (");
    appendOrdinal(text, value.position);
    appendText(text, " on line 2, byte ");
    appendDecimal(text, value.offset);
    appendText(text, ") is ");
    if (value.outOfRange) {
        appendText(text, "outside 0..");
        appendDecimal(text, ValueLimit);
        return;
    }
    appendText(text, "not an available block: the jury file has ");
    if (value.juryBlocks <= 0) {
        appendText(text, "no block of ");
        appendDecimal(text, value.value);
        return;
    }
    appendCount(text, value.juryBlocks, "block");
    appendText(text, " of ");
    appendDecimal(text, value.value);
    appendText(text, value.juryBlocks == 1 ? ", already used" : ", all already used");
}

void appendSumFacts(Utf8Text& text, const SumFacts& sum) {
    if (sum.valueCount == 0) {
        appendText(text, "line 2 holds no values");
    } else {
        appendText(text, "the values add up to ");
        appendDecimal(text, sum.reached);
    }
    appendText(text, ", half the total is ");
    appendDecimal(text, sum.half);
}

void appendJuryFacts(Utf8Text& text, const JuryFacts& jury) {
    appendText(text, "jury file: value ");
    appendDecimal(text, jury.value);
    appendText(text, " (");
    appendOrdinal(text, jury.position);
    appendText(text, ") ");
    if (jury.value > ValueLimit) {
        appendText(text, "is above ");
        appendDecimal(text, ValueLimit);
    } else if (jury.value < 0) {
        appendText(text, "is below 0");
    } else {
        appendText(text, "lifts the total ");
        appendDecimal(text, jury.total);
        appendText(text, " above ");
        appendDecimal(text, ValueLimit);
    }
}

void appendContradiction(Utf8Text& text, const Outcome& outcome) {
    const std::int32_t total = outcome.expected.electorTotal;
    appendText(text, "internal contradiction: the reachable totals ");
    appendDecimal(text, outcome.lowerSum);
    appendText(text, " and ");
    appendDecimal(text, outcome.upperSum);
    appendText(text, " nearest to half of ");
    appendDecimal(text, total);
    if (outcome.lowerSum + outcome.upperSum != total) {
        appendText(text, " do not add up to ");
        appendDecimal(text, total);
    } else {
        appendText(text, " leave no difference");
    }
}

// "JAH" or "EI", the word line 1 of an answer read past it holds.
const char* expectedWord(const Outcome& outcome) {
    return outcome.expected.evenSplitImpossible ? "JAH" : "EI";
}

// What a correct answer says: "JAH, then the difference 3" or "EI, then 2 values adding up to 6".
void appendJudgedAnswer(Utf8Text& text, const Outcome& outcome) {
    if (outcome.expected.evenSplitImpossible) {
        appendText(text, "JAH, then the difference ");
        appendDecimal(text, outcome.margin.claimed);
        return;
    }
    appendText(text, "EI, then ");
    if (outcome.sum.valueCount == 0) {
        appendText(text, "no values");
        return;
    }
    if (outcome.sum.valueCount == 1) {
        appendText(text, "the single value ");
    } else {
        appendCount(text, outcome.sum.valueCount, "value");
        appendText(text, " adding up to ");
    }
    appendDecimal(text, outcome.sum.reached);
}

void appendUnreadableAnswer(Utf8Text& text, const Outcome& outcome) {
    const PhaseWords& words = phaseWords(outcome);
    appendWithPosition(text, outcome, words.unreadable, words.unreadableAfterPosition);
}

}  // namespace

void appendMessage(Utf8Text& text, const Outcome& outcome) {
    const LegacyMessageRow& row = legacyMessageRow(outcome);
    appendLegacyText(text, row.text);
    if (row.echoesAnswerLine) appendQuotedString(text, outcome.word.line);
}

void appendFacts(Utf8Text& text, const Outcome& outcome) {
    switch (outcome.kind) {
    case OutcomeKind::Accepted:
        appendText(text, "OK");
        return;
    case OutcomeKind::WrongAnswerWord:
        appendWordFacts(text, outcome);
        return;
    case OutcomeKind::WrongMargin:
        appendText(text, "wrong margin: the answer says ");
        appendDecimal(text, outcome.margin.claimed);
        appendText(text, ", the smallest possible difference is ");
        appendDecimal(text, outcome.margin.expected);
        return;
    case OutcomeKind::InvalidValue:
        appendValueFacts(text, outcome.value);
        return;
    case OutcomeKind::WrongSum:
        appendSumFacts(text, outcome.sum);
        return;
    case OutcomeKind::AnswerReadFault:
    case OutcomeKind::JuryReadFault:
        appendReadFault(text, outcome);
        return;
    case OutcomeKind::JuryOpenFailed:
    case OutcomeKind::AnswerOpenFailed:
        appendFileFault(text, "open", outcome.fault);
        return;
    case OutcomeKind::JuryOutOfRange:
        appendJuryFacts(text, outcome.jury);
        return;
    case OutcomeKind::JuryCloseFailed:
    case OutcomeKind::AnswerCloseFailed:
        appendFileFault(text, "close", outcome.fault);
        return;
    case OutcomeKind::InternalContradiction:
        appendContradiction(text, outcome);
        return;
    case OutcomeKind::PathTooLong:
        appendText(text, "the path of ");
        appendText(text, fileName(outcome.fault.file));
        if (outcome.fault.status != 0) {
            appendText(text, " is too long for the system: ");
            appendSystemError(text, outcome.fault.status,
                              platform::systemErrorText(outcome.fault.status));
            return;
        }
        appendText(text, " is longer than ");
        appendDecimal(text, outcome.fault.pathLimit);
        appendText(text, " bytes");
        return;
    }
    appendText(text, "the outcome is damaged: unknown kind ");
    appendDecimal(text, static_cast<std::int64_t>(outcome.kind));
}

void appendExpectedAnswer(Utf8Text& text, const ExpectedAnswer& expected) {
    if (!expected.known) {
        appendText(text, "the expected answer is not known: the jury file was not analysed");
        return;
    }
    if (expected.evenSplitImpossible) {
        appendText(text, "the expected answer: JAH, the smallest possible difference is ");
        appendDecimal(text, expected.expectedMargin);
    } else {
        appendText(text, "the expected answer: EI, one group must reach ");
        appendDecimal(text, expected.electorTotal / 2);
    }
}

void appendAnswerSummary(Utf8Text& text, const Outcome& outcome) {
    switch (outcome.kind) {
    case OutcomeKind::Accepted:
    case OutcomeKind::WrongMargin:
    case OutcomeKind::WrongSum:
    case OutcomeKind::AnswerCloseFailed:
        appendText(text, "the answer file says: ");
        appendJudgedAnswer(text, outcome);
        return;
    case OutcomeKind::WrongAnswerWord:
        appendText(text, "the answer file says: ");
        appendQuotedString(text, outcome.word.line);
        appendText(text, " on line 1");
        return;
    case OutcomeKind::InvalidValue:
        appendText(text, "the answer file says: ");
        appendText(text, expectedWord(outcome));
        appendText(text, ", then ");
        appendDecimal(text, outcome.value.value);
        appendText(text, " as its ");
        appendOrdinal(text, outcome.value.position);
        appendText(text, " value on line 2");
        return;
    case OutcomeKind::AnswerReadFault:
        appendUnreadableAnswer(text, outcome);
        return;
    case OutcomeKind::AnswerOpenFailed:
        appendText(text, "the answer file cannot be opened");
        return;
    case OutcomeKind::PathTooLong:
        if (outcome.fault.file == FileRole::Answer) {
            appendText(text, "the answer file was not opened: its path is too long");
            return;
        }
        break;
    case OutcomeKind::JuryOpenFailed:
    case OutcomeKind::JuryReadFault:
    case OutcomeKind::JuryOutOfRange:
    case OutcomeKind::JuryCloseFailed:
    case OutcomeKind::InternalContradiction:
        break;
    }
    appendText(text, "the answer file was not read: the jury file failed first");
}
