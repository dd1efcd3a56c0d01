#include "checker/run.h"

#include "checker/answer_verification.h"

namespace {

// True when `name` fits the reader's name whole.
bool nameFits(const char* name) {
    std::int32_t length = 0;
    while (name[length] != '\0') {
        if (++length > BoundedStringCapacity) return false;
    }
    return true;
}

void setPathTooLong(Outcome& outcome, FileRole file) {
    setOutcome(outcome, OutcomeKind::PathTooLong,
               file == FileRole::Jury ? message::JuryOpen : message::AnswerOpen);
    outcome.fault.file = file;
}

}  // namespace

void judge(Judging& run, const char* juryName, const char* answerName) {
    Outcome& outcome = run.outcome;
    TextReader& reader = run.reader;
    outcome = Outcome{};
    if (!nameFits(juryName)) return setPathTooLong(outcome, FileRole::Jury);
    if (answerName != nullptr && !nameFits(answerName)) {
        return setPathTooLong(outcome, FileRole::Answer);
    }

    assign(reader, juryName);
    openForReading(reader);
    std::uint16_t status = takeIoStatus();
    if (status != 0) return setOpenFailure(outcome, FileRole::Jury, status);

    if (!analyseJuryFile(reader, run.analysis, outcome)) return;
    const JuryAnalysis& analysis = run.analysis;
    outcome.expected = ExpectedAnswer{true, analysis.evenSplitImpossible, analysis.blockCount,
                                      analysis.electorTotal, analysis.expectedMargin};

    assign(reader, answerName);
    openForReading(reader);
    status = takeIoStatus();
    if (status != 0) return setOpenFailure(outcome, FileRole::Answer, status);

    if (!verifyAnswer(reader, analysis, outcome)) return;

    close(reader);
    if (takeIoStatus() != 0) {
        setOutcome(outcome, OutcomeKind::AnswerCloseFailed, message::AnswerClose);
        outcome.fault.file = FileRole::Answer;
        return;
    }
    setOutcome(outcome, OutcomeKind::Accepted, message::Accepted);
}
