#pragma once
// What the jury tools share: the text of an answer file, the run of rk-solve and rk-greedy, and a
// file name shown to a person. The jury file is read by loadJury (checker/run.h), by name or
// from standard input, exactly as the checker reads it.

#include "checker/run.h"
#include "text/outcome_text.h"
#include "text/text_output.h"
#include "checker/solution.h"

// An answer file: "JAH" and `margin`, or "EI" and the values of `group` separated by single
// spaces (an empty line for an empty group); every line ends with LF, or with CR LF when `crlf`.
void appendJahAnswer(Utf8Text& text, Int16 margin, bool crlf);
void appendEiAnswer(Utf8Text& text, const Group& group, bool crlf);

// The arguments of rk-solve and rk-greedy after the program name: "--crlf" and at most one file
// name, in any order. Returns false for any other argument; `file` is null when none is given.
bool parseAnswerToolArguments(int argc, const char* const* argv, bool& crlf, const char*& file);

// `name` as a person sees it, escaped as the front ends escape file bytes but never cut; "standard
// input" when `name` is null.
void appendFileName(Utf8Text& text, const char* name);

// Where a text goes: writeOutput or writeError.
using TextWriter = void (*)(const Utf8Text& text);

// Writes `name` as appendFileName shows it through `write`, built in `text` a part at a time, and
// leaves `text` empty. A path may be 4095 bytes, each byte escaped to four, which one text does
// not hold: written ahead of the rest of its line, the name goes out whole, and the text keeps
// its room for the rest.
void writeFileName(Utf8Text& text, const char* name, TextWriter write);

// Writes the answer of `answer`, called with the analysis of the jury file, to a text of `crlf`
// line ends.
using AnswerWriter = void (*)(Utf8Text& text, const JuryAnalysis& analysis, bool crlf);

// The whole of rk-solve and rk-greedy after the program name: the arguments (see
// parseAnswerToolArguments), the jury file read as the checker reads it, and the answer of
// `writeAnswer` on standard output. Returns the exit code: 0; 1 with the checker's reason on
// standard error when it rejects the jury file; 2 with `usage` on standard error.
int runAnswerTool(int argc, const char* const* argv, const char* usage, AnswerWriter writeAnswer);

// rk-solve or rk-greedy as a contestant's program of the task: the jury file `juryPath` read as
// the checker reads it, and the answer of `writeAnswer`, with LF line ends, written to the file
// `answerPath` (created or emptied). Returns the exit code: 0; 1 with the checker's reason, or
// the failure to write the answer file, on standard error.
int runTaskProgram(const char* juryPath, const char* answerPath, AnswerWriter writeAnswer);
