#include "frontends/verdict.h"

namespace frontend {

Verdict verdictOf(const Outcome& outcome) {
    if (isAccepted(outcome.kind)) return Verdict::Accepted;
    if (isWrongAnswer(outcome.kind)) return Verdict::WrongAnswer;
    if (outcome.kind == OutcomeKind::AnswerOpenFailed) return Verdict::PresentationError;
    return Verdict::Failure;
}

}  // namespace frontend
