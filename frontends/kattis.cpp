#include "frontends/kattis.h"

#include "frontends/verdict.h"
#include "text/outcome_text.h"
#include "text/text_output.h"

namespace frontend {

int kattisExitCode(Verdict verdict) {
    switch (verdict) {
    case Verdict::Accepted: return 42;
    case Verdict::WrongAnswer: return 43;
    case Verdict::PresentationError:
    case Verdict::Failure: break;
    }
    return 1;
}

bool wantsTeamMessage(int count, char* const* flags) {
    for (int i = 0; i < count; ++i) {
        if (sameText(flags[i], TeamMessageFlag)) return true;
    }
    return false;
}

namespace {

// The feedback file a verdict writes.
const char* feedbackName(Verdict verdict) {
    return verdict == Verdict::Accepted || verdict == Verdict::WrongAnswer ? "judgemessage.txt"
                                                                          : "judgeerror.txt";
}

// Names `file` `name` in `feedbackDirectory`, a regular file whose path is built in `path`; a
// path that does not fit is said on standard error instead, and no file is written.
void placeFeedbackFile(Channels& channels, FileChannel& file, const char* feedbackDirectory,
                       const char* name, PathText& path) {
    file.label = name;
    file.kind = FileKind::Regular;
    if (joinPath(path, feedbackDirectory, name)) {
        file.path = path.bytes;
        return;
    }
    appendText(channels.error, "cannot write ");
    appendText(channels.error, name);
    appendText(channels.error, ": the feedback directory's path is too long\n");
}

}  // namespace

Verdict kattisVerdictOf(const Outcome& outcome) {
    // The team output is the judge's own file or pipe: a read of it that fails (not a number
    // that does not parse) is the judge's fault.
    if (outcome.kind == OutcomeKind::AnswerReadFault && !isBadNumber(outcome.fault)) {
        return Verdict::Failure;
    }
    return verdictOf(outcome);
}

void renderKattis(const Outcome& outcome, const char* feedbackDirectory, bool teamMessage,
                  KattisPaths& paths, Channels& channels) {
    clearChannels(channels);
    const Verdict verdict = kattisVerdictOf(outcome);
    FileChannel& feedback = channels.files[0];
    if (verdict == Verdict::Accepted) {
        appendText(feedback.text, "OK\n");
    } else {
        appendMessage(feedback.text, outcome);
        appendText(feedback.text, "\n");
        appendFacts(feedback.text, outcome);
        appendText(feedback.text, "\n");
    }
    if (verdict != Verdict::Accepted && verdict != Verdict::WrongAnswer) {
        appendText(channels.error, feedback.text.bytes, feedback.text.length);
    }
    placeFeedbackFile(channels, feedback, feedbackDirectory, feedbackName(verdict),
                      paths.feedback);
    if (teamMessage && verdict == Verdict::WrongAnswer) {
        // The message as CMS shows it to the contestant: never the expected answer.
        FileChannel& team = channels.files[1];
        appendMessage(team.text, outcome);
        appendText(team.text, "\n");
        placeFeedbackFile(channels, team, feedbackDirectory, "teammessage.txt",
                          paths.teamMessage);
    }
    channels.exitCode = kattisExitCode(verdict);
}

void renderKattisFileFailure(Channels& channels, const FileChannel& file, std::uint16_t code) {
    appendWriteFailure(channels.error, file.label, code);
}

}  // namespace frontend
