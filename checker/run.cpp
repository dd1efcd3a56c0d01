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

// Opens `name` on the run's reader, or attaches it to standard input when `name` is null,
// through the run's read buffer when it has one.
void openNamed(Judging& run, const char* name) {
    TextReader& reader = run.reader;
    if (name != nullptr) assign(reader, name);
    if (run.readBuffer != nullptr) useBuffer(reader, run.readBuffer, run.readBufferSize);
    if (name == nullptr) return openStandardInput(reader);
    openForReading(reader);
}

void setPathTooLong(Outcome& outcome, FileRole file) {
    outcome.kind = OutcomeKind::PathTooLong;
    outcome.fault.file = file;
}

}  // namespace

bool openJury(Judging& run, const char* juryName) {
    Outcome& outcome = run.outcome;
    outcome = Outcome{};
    if (juryName != nullptr && !nameFits(juryName)) {
        setPathTooLong(outcome, FileRole::Jury);
        return false;
    }
    openNamed(run, juryName);
    const std::uint16_t status = takeIoStatus();
    if (status != 0) {
        setOpenFailure(outcome, FileRole::Jury, status);
        return false;
    }
    return true;
}

bool loadJury(Judging& run, const char* juryName) {
    Outcome& outcome = run.outcome;
    if (!openJury(run, juryName)) return false;
    if (!analyseJuryFile(run.reader, run.analysis, outcome)) return false;
    const JuryAnalysis& analysis = run.analysis;
    outcome.expected = ExpectedAnswer{true, analysis.evenSplitImpossible, analysis.blockCount,
                                      analysis.electorTotal, analysis.expectedMargin};
    return true;
}

void judge(Judging& run, const char* juryName, const char* answerName) {
    Outcome& outcome = run.outcome;
    TextReader& reader = run.reader;
    // Both names are checked before anything is opened.
    if (answerName != nullptr && !nameFits(answerName) &&
        (juryName == nullptr || nameFits(juryName))) {
        outcome = Outcome{};
        return setPathTooLong(outcome, FileRole::Answer);
    }
    if (!loadJury(run, juryName)) return;

    openNamed(run, answerName);
    if (const std::uint16_t status = takeIoStatus(); status != 0) {
        return setOpenFailure(outcome, FileRole::Answer, status);
    }

    if (!verifyAnswer(reader, run.analysis, outcome)) return;

    close(reader);
    if (takeIoStatus() != 0) {
        outcome.kind = OutcomeKind::AnswerCloseFailed;
        outcome.fault.file = FileRole::Answer;
        return;
    }
    outcome.kind = OutcomeKind::Accepted;
}

void finishRun(Judging& run) {
    if (run.reader.mode == ReaderMode::Reading) close(run.reader);
}
