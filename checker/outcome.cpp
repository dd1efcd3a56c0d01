#include "checker/outcome.h"

#include "textio/text_reader.h"

void setOutcome(Outcome& outcome, OutcomeKind kind, const char* message) {
    outcome.kind = kind;
    outcome.score = isAccepted(kind) ? 100 : 0;
    outcome.message = boundedString(message);
}

void setOpenFailure(Outcome& outcome, FileRole file, std::uint16_t status) {
    const bool jury = file == FileRole::Jury;
    setOutcome(outcome, jury ? OutcomeKind::JuryOpenFailed : OutcomeKind::AnswerOpenFailed,
               jury ? message::JuryOpen : message::AnswerOpen);
    outcome.fault.file = file;
    outcome.fault.status = status;
}

void setReadFault(Outcome& outcome, const TextReader& reader, FileRole file, ReadPhase phase,
                  std::uint16_t status) {
    const bool jury = file == FileRole::Jury;
    setOutcome(outcome, jury ? OutcomeKind::JuryReadFault : OutcomeKind::AnswerReadFault,
               jury ? message::JuryRead : message::AnswerRead);
    FaultFacts& fault = outcome.fault;
    fault.file = file;
    fault.phase = phase;
    fault.status = status;
    fault.badNumber = status == StatusBadNumber;
    if (fault.badNumber) {
        fault.token = reader.badToken;
        fault.tokenOffset = reader.tokenStart + 1;
    }
}
