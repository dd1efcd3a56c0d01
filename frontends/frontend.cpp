#include "frontends/frontend.h"

#include "platform/platform.h"

namespace frontend {

Verdict verdictOf(const Outcome& outcome) {
    if (isAccepted(outcome.kind)) return Verdict::Accepted;
    if (isWrongAnswer(outcome.kind)) return Verdict::WrongAnswer;
    if (outcome.kind == OutcomeKind::AnswerOpenFailed) return Verdict::PresentationError;
    return Verdict::Failure;
}

const char* testlibPrefix(Verdict verdict) {
    switch (verdict) {
    case Verdict::Accepted: return "ok ";
    case Verdict::WrongAnswer: return "wrong answer ";
    case Verdict::PresentationError: return "wrong output format ";
    case Verdict::Failure: break;
    }
    return "FAIL ";
}

void appendTestlibText(FeedbackText& text, const Outcome& outcome, Verdict verdict) {
    appendMessage(text, outcome);
    if (verdict == Verdict::Accepted || verdict == Verdict::PresentationError) return;
    appendText(text, ": ");
    appendFacts(text, outcome);
}

void writeOutput(const FeedbackText& text) {
    platform::writeStandardOutput(text.bytes, text.length);
}

void writeError(const FeedbackText& text) {
    platform::writeStandardError(text.bytes, text.length);
}

std::uint16_t writeFile(const char* path, const FeedbackText& text) {
    return platform::writeWholeFile(path, text.bytes, text.length);
}

void appendWriteFailure(FeedbackText& text, const char* what, std::uint16_t code) {
    appendText(text, "cannot write ");
    appendText(text, what);
    appendText(text, ": ");
    appendSystemError(text, code, platform::systemErrorText(code));
    appendText(text, "\n");
}

bool joinPath(PathText& path, const char* directory, const char* name) {
    std::int32_t length = 0;
    bool fits = true;
    const auto put = [&](char byte) {
        if (length < PathCapacity - 1) {
            path.bytes[length++] = byte;
        } else {
            fits = false;
        }
    };
    for (const char* at = directory; *at != '\0'; ++at) put(*at);
    if (length > 0 && path.bytes[length - 1] != '/') put('/');
    for (const char* at = name; *at != '\0'; ++at) put(*at);
    path.bytes[length] = '\0';
    return fits;
}

bool sameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

}  // namespace frontend
