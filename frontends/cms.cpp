#include "frontends/cms.h"

#include "frontends/verdict.h"
#include "text/outcome_text.h"
#include "text/text_output.h"

namespace frontend {

int cmsExitCode(Verdict verdict) {
    switch (verdict) {
    case Verdict::Accepted:
    case Verdict::WrongAnswer:
    case Verdict::PresentationError: return 0;
    case Verdict::Failure: break;
    }
    return 1;
}

void renderCms(const Outcome& outcome, Channels& channels) {
    clearChannels(channels);
    const Verdict verdict = verdictOf(outcome);
    if (verdict != Verdict::Failure) {
        appendText(channels.output, verdict == Verdict::Accepted ? "1.0\n" : "0.0\n");
    }
    if (verdict == Verdict::Accepted) {
        appendText(channels.error, "translate:success");
    } else {
        appendMessage(channels.error, outcome);
    }
    appendText(channels.error, "\n");
    if (verdict == Verdict::WrongAnswer || verdict == Verdict::PresentationError) {
        // CMS doubles each '%' of this text and its admin page shows it as it stands.
        static Utf8Text facts;
        clearText(facts);
        appendFacts(facts, outcome);
        appendText(channels.error, CmsAdminPrefix);
        appendPercentEscaped(channels.error, facts);
        appendText(channels.error, "\n");
    }
    channels.exitCode = cmsExitCode(verdict);
}

void renderCmsOutputFailure(Channels& channels, std::uint16_t code) {
    clearText(channels.error);
    appendWriteFailure(channels.error, "the score on standard output", code);
    channels.exitCode = cmsExitCode(Verdict::Failure);
}

}  // namespace frontend
