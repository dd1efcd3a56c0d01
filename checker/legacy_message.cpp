#include "checker/legacy_message.h"

const LegacyMessageRow& legacyMessageRow(const Outcome& outcome) {
    OutcomeKind kind = outcome.kind;
    if (kind == OutcomeKind::PathTooLong) {
        kind = outcome.fault.file == FileRole::Jury ? OutcomeKind::JuryOpenFailed
                                                    : OutcomeKind::AnswerOpenFailed;
    }
    const auto index = static_cast<std::int32_t>(kind);
    if (index >= OutcomeKindCount) {
        return LegacyMessages[static_cast<std::int32_t>(OutcomeKind::InternalContradiction)];
    }
    return LegacyMessages[index];
}

BoundedString legacyMessage(const Outcome& outcome) {
    const LegacyMessageRow& row = legacyMessageRow(outcome);
    BoundedString message = boundedString(row.text);
    if (row.echoesAnswerLine) appendToBounded(message, outcome.word.line);
    return message;
}
