#include "frontends/frontend.h"

#include "jury/solution.h"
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

const char* kattisFeedbackName(Verdict verdict) {
    return verdict == Verdict::Accepted || verdict == Verdict::WrongAnswer ? "judgemessage.txt"
                                                                          : "judgeerror.txt";
}

void appendKattisFeedback(FeedbackText& text, const Outcome& outcome, Verdict verdict) {
    if (verdict == Verdict::Accepted) {
        appendText(text, "OK\n");
        return;
    }
    appendMessage(text, outcome);
    appendText(text, "\n");
    appendFacts(text, outcome);
    appendText(text, "\n");
}

void appendKattisError(FeedbackText& text, const FeedbackText& feedback, Verdict verdict,
                       const char* name, bool pathFits, std::uint16_t code) {
    // Standard input always exists for this judge: an answer that cannot be opened is the
    // judge's fault, a failure like the rest.
    if (verdict != Verdict::Accepted && verdict != Verdict::WrongAnswer) {
        appendText(text, feedback.bytes, feedback.length);
    }
    if (!pathFits) {
        appendText(text, "cannot write ");
        appendText(text, name);
        appendText(text, ": the feedback directory's path is too long\n");
    } else if (code != 0) {
        appendWriteFailure(text, name, code);
    }
}

void appendCmsScore(FeedbackText& text, Verdict verdict) {
    if (verdict == Verdict::Failure) return;
    appendText(text, verdict == Verdict::Accepted ? "1.0\n" : "0.0\n");
}

void appendCmsMessage(FeedbackText& text, const Outcome& outcome, Verdict verdict) {
    if (verdict == Verdict::Accepted) {
        appendText(text, "translate:success");
    } else {
        appendMessage(text, outcome);
    }
    appendText(text, "\n");
}

void appendTestlibLine(FeedbackText& line, const FeedbackText& testlibText, Verdict verdict) {
    appendText(line, testlibPrefix(verdict));
    appendText(line, testlibText.bytes, testlibText.length);
    appendText(line, "\n");
}

namespace {

// The outcome attribute of the -appes result file.
const char* appesOutcomeName(Verdict verdict) {
    switch (verdict) {
    case Verdict::Accepted: return "accepted";
    case Verdict::WrongAnswer: return "wrong-answer";
    case Verdict::PresentationError: return "presentation-error";
    case Verdict::Failure: break;
    }
    return "fail";
}

}  // namespace

void appendTestlibResult(FeedbackText& result, const FeedbackText& testlibText, Verdict verdict,
                         bool appes) {
    if (!appes) {
        appendText(result, testlibText.bytes, testlibText.length);
        return;
    }
    appendText(result, "<?xml version=\"1.0\" encoding=\"windows-1251\"?>");
    appendText(result, "<result outcome = \"");
    appendText(result, appesOutcomeName(verdict));
    appendText(result, "\">");
    appendXmlEscaped(result, testlibText);
    appendText(result, "</result>");
}

void appendTestlibResultFailure(FeedbackText& line, std::uint16_t code) {
    appendText(line, testlibPrefix(Verdict::Failure));
    appendWriteFailure(line, "the result file", code);
}

void appendExplanation(FeedbackText& text, const Judging& run) {
    const Outcome& outcome = run.outcome;
    if (isCheckerFailure(outcome.kind)) {
        appendText(text, "400\n");
    } else {
        appendText(text, "200\nScore: ");
        appendDecimal(text, outcome.score);
        appendText(text, "\n");
    }
    appendText(text, "Error: ");
    appendMessage(text, outcome);
    appendText(text, "\n\n");
    appendExpectedAnswer(text, outcome.expected);
    if (outcome.expected.known && !outcome.expected.evenSplitImpossible) {
        const Group group = correctGroup(run.analysis);
        appendText(text, ", for example: ");
        if (group.count == 0) appendText(text, "an empty line 2");
        for (std::int32_t i = 0; i < group.count; ++i) {
            if (i > 0) appendText(text, " ");
            appendDecimal(text, group.values[i]);
        }
    }
    appendText(text, "\n");
    appendAnswerSummary(text, outcome);
    appendText(text, "\n");
    appendFacts(text, outcome);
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

}  // namespace frontend
