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

bool analyseJury(Judging& run, const char* juryName) {
    Outcome& outcome = run.outcome;
    TextReader& reader = run.reader;
    outcome = Outcome{};
    if (!nameFits(juryName)) {
        setPathTooLong(outcome, FileRole::Jury);
        return false;
    }
    assign(reader, juryName);
    openForReading(reader);
    const std::uint16_t status = takeIoStatus();
    if (status != 0) {
        setOpenFailure(outcome, FileRole::Jury, status);
        return false;
    }
    if (!analyseJuryFile(reader, run.analysis, outcome)) return false;
    const JuryAnalysis& analysis = run.analysis;
    outcome.expected = ExpectedAnswer{true, analysis.evenSplitImpossible, analysis.blockCount,
                                      analysis.electorTotal, analysis.expectedMargin};
    return true;
}

void judge(Judging& run, const char* juryName, const char* answerName) {
    Outcome& outcome = run.outcome;
    TextReader& reader = run.reader;
    // Both names are checked before anything is opened.
    if (answerName != nullptr && !nameFits(answerName) && nameFits(juryName)) {
        outcome = Outcome{};
        return setPathTooLong(outcome, FileRole::Answer);
    }
    if (!analyseJury(run, juryName)) return;

    if (answerName != nullptr) {
        assign(reader, answerName);
        openForReading(reader);
    } else {
        openStandardInput(reader);
    }
    if (const std::uint16_t status = takeIoStatus(); status != 0) {
        return setOpenFailure(outcome, FileRole::Answer, status);
    }

    if (!verifyAnswer(reader, run.analysis, outcome)) return;

    close(reader);
    if (takeIoStatus() != 0) {
        setOutcome(outcome, OutcomeKind::AnswerCloseFailed, message::AnswerClose);
        outcome.fault.file = FileRole::Answer;
        return;
    }
    setOutcome(outcome, OutcomeKind::Accepted, message::Accepted);
}
