#pragma once
// The texts the front ends show people and judging systems, as UTF-8: the checker's message, the
// English facts behind an outcome, and the escaping that keeps contestant bytes harmless.
//
// Every text is valid UTF-8 with no control character but LF: "\x84" of a message becomes U+00E4,
// and contestant bytes (line 1, a token) show printable ASCII as is, a backslash as "\\" and every
// other byte as "\xNN" (lower-case hex), cut after 100 bytes with "..." following.
//
// A text that fills up drops the rest silently: an append takes whole pieces (a character, an
// escape, a number, a character reference) or nothing, and once one piece did not fit every later
// append is dropped too, so a full text is a clean prefix.

#include <cstdint>

#include "checker/outcome.h"

constexpr std::int32_t FeedbackCapacity = 4096;

// A text built in a fixed buffer; start it with clearText (value-initialising it does the same).
struct FeedbackText {
    char bytes[FeedbackCapacity];
    std::int32_t length;
    bool full;  // a piece did not fit: every later append is dropped
};

// Empties `text` (the bytes are left as they are).
void clearText(FeedbackText& text);

// Appends UTF-8 text, each character whole; a byte that starts no well-formed UTF-8 sequence is
// written as U+FFFD. Control characters pass unchanged: the caller's own line ends.
void appendText(FeedbackText& text, const char* literal);
void appendText(FeedbackText& text, const char* bytes, std::int32_t count);
void appendDecimal(FeedbackText& text, std::int64_t value);

// `value` in decimal with its English ordinal suffix: 1st, 2nd, 3rd, 4th, 11th, 12th, 21st, 111th.
void appendOrdinal(FeedbackText& text, std::int64_t value);

// Contestant or file bytes, escaped as above and cut after 100 bytes.
void appendEscaped(FeedbackText& text, const char* bytes, std::int32_t count);

// "error <code>", followed by " (<systemText>)" when `systemText` is not null (it is escaped).
void appendSystemError(FeedbackText& text, std::uint16_t code, const char* systemText);

// The legacy message in UTF-8: the fixed text with U+00E4 for "\x84", and for a wrong answer word
// "Vale vastus " followed by line 1 escaped. Built from the kind and the facts, not from
// outcome.message; PathTooLong gets the open failure's message of its file.
void appendMessage(FeedbackText& text, const Outcome& outcome);

// The English facts behind the outcome, one line without its line end; "OK" when accepted.
// System errors show platform::systemErrorText where the platform has one.
void appendFacts(FeedbackText& text, const Outcome& outcome);

// The expected answer in English, one line: "the expected answer: JAH, the smallest possible
// difference is 3", "the expected answer: EI, one group must reach 13", or that it is not known
// because the jury file was not analysed.
void appendExpectedAnswer(FeedbackText& text, const ExpectedAnswer& expected);

// What the answer file says, in English, one line, as far as the run read it: for example
// "the answer file says: JAH, then the difference 5", or that it was not read.
void appendAnswerSummary(FeedbackText& text, const Outcome& outcome);

// `source` with '<', '>', '&' and '"' escaped and every character outside printable ASCII
// written as a character reference of its code point ("&#228;" for U+00E4). A character that XML
// does not allow (most control characters) and a byte that is not UTF-8 become "&#65533;", so the
// result is always well-formed character data. `text` and `source` must be different texts.
void appendXmlEscaped(FeedbackText& text, const FeedbackText& source);
