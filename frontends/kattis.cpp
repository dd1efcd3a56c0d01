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

namespace {

// The feedback file a verdict writes.
const char* feedbackName(Verdict verdict) {
    return verdict == Verdict::Accepted || verdict == Verdict::WrongAnswer ? "judgemessage.txt"
                                                                          : "judgeerror.txt";
}

}  // namespace

void renderKattis(const Outcome& outcome, const char* feedbackDirectory, PathText& path,
                  Channels& channels) {
    clearChannels(channels);
    const Verdict verdict = verdictOf(outcome);
    Utf8Text& feedback = channels.file;
    if (verdict == Verdict::Accepted) {
        appendText(feedback, "OK\n");
    } else {
        appendMessage(feedback, outcome);
        appendText(feedback, "\n");
        appendFacts(feedback, outcome);
        appendText(feedback, "\n");
    }
    if (verdict != Verdict::Accepted && verdict != Verdict::WrongAnswer) {
        appendText(channels.error, feedback.bytes, feedback.length);
    }
    channels.fileLabel = feedbackName(verdict);
    if (joinPath(path, feedbackDirectory, channels.fileLabel)) {
        channels.filePath = path.bytes;
    } else {
        appendText(channels.error, "cannot write ");
        appendText(channels.error, channels.fileLabel);
        appendText(channels.error, ": the feedback directory's path is too long\n");
    }
    channels.exitCode = kattisExitCode(verdict);
}

void renderKattisFileFailure(Channels& channels, std::uint16_t code) {
    appendWriteFailure(channels.error, channels.fileLabel, code);
}

}  // namespace frontend
