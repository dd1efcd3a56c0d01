#pragma once
// The outcome of a run in words, as UTF-8 (see utf8_text.h): the checker's message, and in
// English the facts behind it, the expected answer and what the answer file says.
//
// "\x84" of a message becomes U+00E4; contestant bytes are escaped and quoted (appendQuoted).

#include "checker/outcome.h"
#include "text/utf8_text.h"

// The legacy message (checker/legacy_message.h) in UTF-8: the fixed text with U+00E4 for "\x84",
// and for a wrong answer word "Vale vastus " followed by line 1 quoted: "Vale vastus \"JAH \"",
// whose blank at the end survives a judge that strips the line (CMS does).
void appendMessage(Utf8Text& text, const Outcome& outcome);

// The English facts behind the outcome, one line without its line end; "OK" when accepted.
// System errors show platform::systemErrorText where the platform has one.
void appendFacts(Utf8Text& text, const Outcome& outcome);

// The expected answer in English, one line: "the expected answer: JAH, the smallest possible
// difference is 3", "the expected answer: EI, one group must reach 13", or that it is not known
// because the jury file was not analysed.
void appendExpectedAnswer(Utf8Text& text, const ExpectedAnswer& expected);

// What the answer file says, in English, one line, as far as the run read it: for example
// "the answer file says: JAH, then the difference 5", or that it was not read.
void appendAnswerSummary(Utf8Text& text, const Outcome& outcome);
