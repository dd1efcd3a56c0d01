#include "frontends/testlib.h"

#include "text/outcome_text.h"
#include "text/text_output.h"

namespace frontend {

namespace {

// The testlib words in front of the text.
const char* testlibPrefix(Verdict verdict) {
    switch (verdict) {
    case Verdict::Accepted: return "ok ";
    case Verdict::WrongAnswer: return "wrong answer ";
    case Verdict::PresentationError: return "wrong output format ";
    case Verdict::Failure: break;
    }
    return "FAIL ";
}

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

int testlibExitCode(Verdict verdict) {
    switch (verdict) {
    case Verdict::Accepted: return 0;
    case Verdict::WrongAnswer: return 1;
    case Verdict::PresentationError: return 2;
    case Verdict::Failure: break;
    }
    return 3;
}

void appendTestlibText(Utf8Text& text, const Outcome& outcome) {
    const Verdict verdict = verdictOf(outcome);
    appendMessage(text, outcome);
    if (verdict == Verdict::Accepted || verdict == Verdict::PresentationError) return;
    appendText(text, ": ");
    appendFacts(text, outcome);
}

void appendTestlibLine(Utf8Text& line, const Outcome& outcome,
                       const Utf8Text& testlibText) {
    appendText(line, testlibPrefix(verdictOf(outcome)));
    appendText(line, testlibText.bytes, testlibText.length);
    appendText(line, "\n");
}

void renderTestlib(const Outcome& outcome, const Utf8Text& testlibText,
                   const char* resultPath, bool appes, Channels& channels) {
    clearChannels(channels);
    const Verdict verdict = verdictOf(outcome);
    if (resultPath != nullptr) {
        FileChannel& file = channels.files[0];
        file.path = resultPath;
        file.label = "the result file";
        file.kind = FileKind::Whole;  // as testlib's fopen: "/dev/stdout" is standard output
        Utf8Text& result = file.text;
        if (appes) {
            appendText(result, "<?xml version=\"1.0\" encoding=\"windows-1251\"?>");
            appendText(result, "<result outcome = \"");
            appendText(result, appesOutcomeName(verdict));
            appendText(result, "\">");
            appendXmlEscaped(result, testlibText);
            appendText(result, "</result>\n");
        } else {
            appendText(result, testlibText.bytes, testlibText.length);
        }
    }
    appendTestlibLine(channels.error, outcome, testlibText);
    channels.exitCode = testlibExitCode(verdict);
}

void renderTestlibFileFailure(Channels& channels, const FileChannel& file, std::uint16_t code) {
    // A failure that came first (a jury file that could not be opened, for want of descriptors as
    // the result file after it) keeps its line; a verdict gives way to the failure.
    if (channels.exitCode != testlibExitCode(Verdict::Failure)) clearText(channels.error);
    appendText(channels.error, testlibPrefix(Verdict::Failure));
    appendWriteFailure(channels.error, file.label, code);
    channels.exitCode = testlibExitCode(Verdict::Failure);
}

}  // namespace frontend
