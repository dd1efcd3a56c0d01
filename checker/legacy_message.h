#pragma once
// The legacy report's score and message for each kind of outcome: the one table of the
// checker's messages, from which the legacy report and every UTF-8 channel render.
//
// Messages are bytes in the DOS code page: "\x84" is the letter a-umlaut.

#include <cstdint>

#include "checker/outcome.h"
#include "textio/basic_types.h"

struct LegacyMessageRow {
    OutcomeKind kind;
    const char* text;       // null: the open failure's message of the file (PathTooLong)
    bool echoesAnswerLine;  // line 1 of the answer file follows the text
};

// One row per kind, in the order of OutcomeKind.
constexpr LegacyMessageRow LegacyMessages[] = {
    {OutcomeKind::Accepted, "OK", false},
    {OutcomeKind::WrongAnswerWord, "Vale vastus ", true},
    {OutcomeKind::WrongMargin, "Vale h\x84\x84lte vahe", false},
    {OutcomeKind::InvalidValue, "Lubamatu valijameeste arv", false},
    {OutcomeKind::WrongSum, "Vale h\x84\x84lte summa", false},
    {OutcomeKind::AnswerReadFault, "Viga v\x84ljundfaili lugemisel", false},
    {OutcomeKind::JuryOpenFailed, "Viga sisendfaili avamisel", false},
    {OutcomeKind::JuryReadFault, "Viga sisendfaili lugemisel", false},
    {OutcomeKind::JuryOutOfRange, "Viga sisendfaili lugemisel", false},
    {OutcomeKind::JuryCloseFailed, "Viga sisendfaili sulgemisel", false},
    {OutcomeKind::AnswerOpenFailed, "Viga v\x84ljundfaili avamisel", false},
    {OutcomeKind::AnswerCloseFailed, "Viga v\x84ljundfaili sulgemisel", false},
    {OutcomeKind::InternalContradiction, "Sisemine vastuolu testimisprogrammis", false},
    {OutcomeKind::PathTooLong, nullptr, false},
};

constexpr std::int32_t LegacyMessageCount = sizeof LegacyMessages / sizeof LegacyMessages[0];
constexpr bool legacyMessagesInOrder() {
    for (std::int32_t i = 0; i < LegacyMessageCount; ++i) {
        if (static_cast<std::int32_t>(LegacyMessages[i].kind) != i) return false;
    }
    return LegacyMessageCount == OutcomeKindCount;
}
static_assert(legacyMessagesInOrder(), "one row of LegacyMessages per OutcomeKind, in its order");

// The legacy report's score of `kind`: 100 accepted, 0 otherwise.
constexpr Int16 legacyScore(OutcomeKind kind) { return isAccepted(kind) ? Int16{100} : Int16{0}; }

// The row of `outcome`'s kind, PathTooLong resolved to the open failure of its file; a kind
// outside the table (a damaged outcome) gets the row of InternalContradiction.
const LegacyMessageRow& legacyMessageRow(const Outcome& outcome);

// The legacy report's message of `outcome`, exactly as it writes it: the row's text, and for a
// wrong answer word line 1 of the answer file after it, cut at 255 bytes.
BoundedString legacyMessage(const Outcome& outcome);
