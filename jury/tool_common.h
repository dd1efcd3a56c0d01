#pragma once
// What the jury tools share: the jury file read from a name or from standard input exactly as the
// checker reads it, the text of an answer file, and a file name shown to a person.

#include "checker/run.h"
#include "frontends/feedback.h"
#include "jury/solution.h"

// The jury half of a run on the file `name`, or on standard input when `name` is null (which is
// left open: it is a standard handle). Returns true with run.analysis set, or false with the
// failure in run.outcome, as analyseJury does; a failed read leaves the reader open.
bool analyseJuryInput(Judging& run, const char* name);

// An answer file: "JAH" and `margin`, or "EI" and the values of `group` separated by single
// spaces (an empty line for an empty group); every line ends with LF, or with CR LF when `crlf`.
void appendJahAnswer(FeedbackText& text, Int16 margin, bool crlf);
void appendEiAnswer(FeedbackText& text, const Group& group, bool crlf);

// True when the NUL-terminated texts `a` and `b` are equal.
bool sameText(const char* a, const char* b);

// The arguments of rk-solve and rk-greedy after the program name: "--crlf" and at most one file
// name, in any order. Returns false for any other argument; `file` is null when none is given.
bool parseAnswerToolArguments(int argc, const char* const* argv, bool& crlf, const char*& file);

// Writes `text` to standard output or standard error; a failed write is ignored.
void writeOutput(const FeedbackText& text);
void writeError(const FeedbackText& text);

// `name` as a person sees it, escaped as the front ends escape file bytes but never cut; "standard
// input" when `name` is null.
void appendFileName(FeedbackText& text, const char* name);
