#pragma once
// The texts the front ends show people and judging systems, as UTF-8: the checker's message, the
// English facts behind an outcome, and the escaping that keeps contestant bytes harmless.
//
// Every text is valid UTF-8 with no control character but LF: "\x84" of a message becomes U+00E4,
// and contestant bytes (line 1, a token) show printable ASCII as is, a backslash as "\\" and every
// other byte as "\xNN", cut after 100 bytes with "..." following.

#include <cstdint>

#include "checker/outcome.h"

constexpr std::int32_t FeedbackCapacity = 4096;

// A text built in a fixed buffer; bytes that do not fit are dropped.
struct FeedbackText {
    char bytes[FeedbackCapacity];
    std::int32_t length;
};

void appendText(FeedbackText& text, const char* literal);
void appendText(FeedbackText& text, const char* bytes, std::int32_t count);
void appendDecimal(FeedbackText& text, std::int64_t value);

// Contestant or file bytes, escaped as above and cut after 100 bytes.
void appendEscaped(FeedbackText& text, const char* bytes, std::int32_t count);

// The legacy message in UTF-8: the fixed text with U+00E4 for "\x84", and for a wrong answer word
// "Vale vastus " followed by line 1 escaped.
void appendMessage(FeedbackText& text, const Outcome& outcome);

// The English facts behind the outcome, one line without its line end; "OK" when accepted.
void appendFacts(FeedbackText& text, const Outcome& outcome);

// `source` with '<', '>', '&' and '"' escaped and every character outside printable ASCII
// written as a character reference of its code point ("&#228;" for U+00E4).
void appendXmlEscaped(FeedbackText& text, const FeedbackText& source);
