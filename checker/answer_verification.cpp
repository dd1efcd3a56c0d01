#include "checker/answer_verification.h"

#include "textio/integer_reading.h"

namespace {

// False, with the outcome set, when line 1 is not `expected`.
bool answerWordIs(const BoundedString& answer, const char* expected, Outcome& outcome) {
    if (answer == boundedString(expected)) return true;
    outcome.kind = OutcomeKind::WrongAnswerWord;
    return false;
}

// False, with the outcome set to the read fault in `phase`, when a read has failed.
bool answerReadCleanly(const TextReader& reader, ReadPhase phase, Outcome& outcome) {
    const std::uint16_t status = takeIoStatus();
    if (status == 0) return true;
    setReadFault(outcome, reader, FileRole::Answer, phase, status);
    return false;
}

}  // namespace

bool verifyAnswer(TextReader& reader, const JuryAnalysis& analysis, Outcome& outcome) {
    const BoundedString answer = readLineRest(reader, BoundedStringCapacity);
    skipLine(reader);
    if (!answerReadCleanly(reader, ReadPhase::AnswerWord, outcome)) return false;
    outcome.word.line = answer;

    if (analysis.evenSplitImpossible) {
        outcome.word.expected = "JAH";
        if (!answerWordIs(answer, "JAH", outcome)) return false;
        const Int16 claimedMargin = toInt16(readInteger(reader));
        // Read for its side effect only: it moves the read position past a Ctrl-Z on the margin
        // line, which skipLine stops at, so that a read failing after it is still met.
        readLineRest(reader, BoundedStringCapacity);
        skipLine(reader);
        if (!answerReadCleanly(reader, ReadPhase::AnswerMargin, outcome)) return false;
        outcome.margin = MarginFacts{claimedMargin, analysis.expectedMargin};
        if (claimedMargin != analysis.expectedMargin) {
            outcome.kind = OutcomeKind::WrongMargin;
            return false;
        }
        return true;
    }

    outcome.word.expected = "EI";
    if (!answerWordIs(answer, "EI", outcome)) return false;
    Int16 blocksLeft[TableSize];
    for (std::int32_t i = 0; i < TableSize; ++i) blocksLeft[i] = analysis.valueCount[i];
    Int16 claimedSum = 0;
    std::int32_t position = 0;
    while (!atLineEnd(reader)) {
        const Int16 value = toInt16(readInteger(reader));
        ++position;
        if (!answerReadCleanly(reader, ReadPhase::AnswerValue, outcome)) {
            outcome.fault.position = position;
            return false;
        }
        const bool outOfRange = value < 0 || value > ValueLimit;
        if (outOfRange || blocksLeft[value] == 0) {
            outcome.kind = OutcomeKind::InvalidValue;
            outcome.value = ValueFacts{value, position, reader.tokenStart + 1, outOfRange,
                                       outOfRange ? Int16{0} : analysis.valueCount[value]};
            return false;
        }
        blocksLeft[value] = addInt16(blocksLeft[value], -1);
        claimedSum = addInt16(claimedSum, value);
    }
    // The last atLineEnd may have met a read fault.
    if (!answerReadCleanly(reader, ReadPhase::AnswerLineEnd, outcome)) return false;
    outcome.sum = SumFacts{claimedSum, static_cast<Int16>(analysis.electorTotal / 2), position};
    if (claimedSum != analysis.electorTotal / 2) {
        outcome.kind = OutcomeKind::WrongSum;
        return false;
    }
    return true;
}
