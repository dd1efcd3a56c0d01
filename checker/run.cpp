#include "checker/run.h"

#include "checker/answer_verification.h"
#include "platform/platform.h"

namespace {

// How a run takes the names it is given: judge's way or judgePaths'.
enum class NameRoute : std::uint8_t {
    ReaderName,    // the reader's own name, at most 255 bytes
    PlatformPath,  // the caller's path, handed to the platform, at most platform::longestPath()
};

// The longest name `route` takes, in bytes.
std::int32_t longestName(NameRoute route) {
    return route == NameRoute::ReaderName ? BoundedStringCapacity : platform::longestPath();
}

// True when `name` is at most `longest` bytes.
bool nameFits(const char* name, std::int32_t longest) {
    std::int32_t length = 0;
    while (name[length] != '\0') {
        if (++length > longest) return false;
    }
    return true;
}

// Opens `name` on the run's reader by `route`, or attaches it to standard input when `name` is
// null, through the run's read buffer when it has one.
void openNamed(Judging& run, const char* name, NameRoute route) {
    TextReader& reader = run.reader;
    if (name != nullptr && route == NameRoute::ReaderName) assign(reader, name);
    if (run.readBuffer != nullptr) useBuffer(reader, run.readBuffer, run.readBufferSize);
    if (name == nullptr) return openStandardInput(reader);
    if (route == NameRoute::PlatformPath) {
        return run.regularFilesOnly ? openRegularPath(reader, name) : openPath(reader, name);
    }
    openForReading(reader);
}

// `file`'s name is too long: for `route` (`status` 0), or for the system (its code).
void setPathTooLong(Outcome& outcome, FileRole file, NameRoute route, std::uint16_t status) {
    outcome.kind = OutcomeKind::PathTooLong;
    outcome.fault.file = file;
    outcome.fault.status = status;
    outcome.fault.pathLimit = longestName(route);
}

// The open of `file` failed with `status`.
void setFailedOpen(Outcome& outcome, FileRole file, NameRoute route, std::uint16_t status) {
    if (platform::isNameTooLong(status)) return setPathTooLong(outcome, file, route, status);
    setOpenFailure(outcome, file, status);
}

bool openJuryBy(Judging& run, const char* juryName, NameRoute route) {
    Outcome& outcome = run.outcome;
    outcome = Outcome{};
    if (juryName != nullptr && !nameFits(juryName, longestName(route))) {
        setPathTooLong(outcome, FileRole::Jury, route, 0);
        return false;
    }
    openNamed(run, juryName, route);
    const std::uint16_t status = takeIoStatus();
    if (status != 0) {
        setFailedOpen(outcome, FileRole::Jury, route, status);
        return false;
    }
    if (ReadCopy* const copy = run.juryCopy; copy != nullptr) {
        startCopy(*copy, copy->bytes, copy->capacity);
        run.reader.copy = copy;
    }
    return true;
}

bool loadJuryBy(Judging& run, const char* juryName, NameRoute route) {
    Outcome& outcome = run.outcome;
    if (!openJuryBy(run, juryName, route)) return false;
    if (!analyseJuryFile(run.reader, run.analysis, outcome)) return false;
    const JuryAnalysis& analysis = run.analysis;
    outcome.expected = ExpectedAnswer{true, analysis.evenSplitImpossible, analysis.blockCount,
                                      analysis.electorTotal, analysis.expectedMargin};
    return true;
}

void judgeBy(Judging& run, const char* juryName, const char* answerName, NameRoute route) {
    Outcome& outcome = run.outcome;
    TextReader& reader = run.reader;
    // Both names are checked before anything is opened.
    const std::int32_t longest = longestName(route);
    if (answerName != nullptr && !nameFits(answerName, longest) &&
        (juryName == nullptr || nameFits(juryName, longest))) {
        outcome = Outcome{};
        return setPathTooLong(outcome, FileRole::Answer, route, 0);
    }
    if (!loadJuryBy(run, juryName, route)) return;

    openNamed(run, answerName, route);
    if (const std::uint16_t status = takeIoStatus(); status != 0) {
        return setFailedOpen(outcome, FileRole::Answer, route, status);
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

}  // namespace

bool openJury(Judging& run, const char* juryPath) {
    return openJuryBy(run, juryPath, NameRoute::PlatformPath);
}

bool loadJury(Judging& run, const char* juryPath) {
    return loadJuryBy(run, juryPath, NameRoute::PlatformPath);
}

void judge(Judging& run, const char* juryName, const char* answerName) {
    judgeBy(run, juryName, answerName, NameRoute::ReaderName);
}

void judgePaths(Judging& run, const char* juryPath, const char* answerPath) {
    judgeBy(run, juryPath, answerPath, NameRoute::PlatformPath);
}

void finishRun(Judging& run) {
    if (run.reader.mode == ReaderMode::Reading) close(run.reader);
}

bool reopenJury(Judging& run, const char* juryPath) {
    finishRun(run);
    takeIoStatus();
    return openJury(run, juryPath);
}
