/*
 * Maps a verdict to ejudge's exit code and sends the testlib line to standard error; the caller
 * builds testlibText from the same outcome before renderEjudge.
 */
#include "frontends/ejudge.h"

#include "frontends/testlib.h"
#include "frontends/verdict.h"

namespace frontend {

int ejudgeExitCode(Verdict verdict) {
    switch (verdict) {
    case Verdict::Accepted: return 0;
    case Verdict::WrongAnswer: return 5;
    case Verdict::PresentationError: return 4;
    case Verdict::Failure: break;
    }
    return 6;
}

void renderEjudge(const Outcome& outcome, const Utf8Text& testlibText, Channels& channels) {
    clearChannels(channels);
    appendTestlibLine(channels.error, outcome, testlibText);
    channels.exitCode = ejudgeExitCode(verdictOf(outcome));
}

}  // namespace frontend
