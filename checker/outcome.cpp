#include "checker/outcome.h"

void setOpenFailure(Outcome& outcome, FileRole file, std::uint16_t status) {
    const bool jury = file == FileRole::Jury;
    outcome.kind = jury ? OutcomeKind::JuryOpenFailed : OutcomeKind::AnswerOpenFailed;
    outcome.fault.file = file;
    outcome.fault.status = status;
}

void setReadFault(Outcome& outcome, const TextReader& reader, FileRole file, ReadPhase phase,
                  std::uint16_t status) {
    const bool jury = file == FileRole::Jury;
    outcome.kind = jury ? OutcomeKind::JuryReadFault : OutcomeKind::AnswerReadFault;
    FaultFacts& fault = outcome.fault;
    fault.file = file;
    fault.phase = phase;
    fault.status = status;
    if (isBadNumber(fault)) {
        fault.token = reader.badToken;
        fault.tokenOffset = reader.tokenStart + 1;
    }
}
