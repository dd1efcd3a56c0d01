#include "checker/answer_verification.h"

#include "checker/report.h"
#include "textio/integer_reading.h"

namespace {

void checkAnswerWord(const BoundedString& answer, const char* expected) {
    if (answer != boundedString(expected)) {
        BoundedString text = boundedString(message::WrongAnswerPrefix);
        append(text, answer);
        reportVerdict(0, text);
    }
}

void takeAnswerStatus() {
    if (takeIoStatus() != 0) reportVerdict(0, message::AnswerRead);
}

}  // namespace

void verifyAnswer(TextReader& reader, JuryAnalysis& analysis) {
    const BoundedString answer = readLineRest(reader, BoundedStringCapacity);
    skipLine(reader);
    takeAnswerStatus();

    if (analysis.evenSplitImpossible) {
        checkAnswerWord(answer, "JAH");
        const Int16 claimedMargin = toInt16(readInteger(reader));
        readLineRest(reader, BoundedStringCapacity);
        skipLine(reader);
        takeAnswerStatus();
        if (claimedMargin != analysis.expectedMargin) reportVerdict(0, message::WrongMargin);
        return;
    }

    checkAnswerWord(answer, "EI");
    Int16 claimedSum = 0;
    while (!atLineEnd(reader)) {
        const Int16 value = toInt16(readInteger(reader));
        takeAnswerStatus();
        if (value < 0 || value > ValueLimit || analysis.valueCount[value] == 0) {
            reportVerdict(0, message::InvalidValue);
        }
        analysis.valueCount[value] = addInt16(analysis.valueCount[value], -1);
        claimedSum = addInt16(claimedSum, value);
    }
    // The last atLineEnd may have met a read fault.
    takeAnswerStatus();
    if (claimedSum != analysis.electorTotal / 2) reportVerdict(0, message::WrongSum);
}
