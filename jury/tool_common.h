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
void appendEiAnswer(Utf8Text& text, const BlockGroup& group, bool crlf);

// True when `name` is "/dev/stdin". The jury tools refuse it: they read standard input when no
// file is named, and by name a pipe would be read a second time from where the first reading left
// it (or refused as a FIFO). StandardInputNamed is what they say after the name.
bool namesStandardInput(const char* name);
constexpr char StandardInputNamed[] =
    "standard input is read when no file is named: leave the name out";

// `name` as a person sees it, escaped as the front ends escape file bytes but never cut; "standard
// input" when `name` is null.
void appendFileName(Utf8Text& text, const char* name);

// A jury tool's standard output and standard error: every write is checked. After the first
// failure of a stream nothing more is written to it, and the run ends with toolExitCode's 2.
void writeToolOutput(const Utf8Text& text);
void writeToolError(const Utf8Text& text);

// The exit code of a jury tool `program` whose run gives `code`: `code` when every write of
// writeToolOutput and writeToolError went out; else 2, with one line on standard error naming the
// stream that failed first ("rk-solve: cannot write standard output: error 28 (No space left on
// device)"), which is tried even when standard error is that stream.
int toolExitCode(const char* program, int code);

// Takes the status of a write to standard output made otherwise (answerHelpOrVersion's, in
// version/command_line.h) as writeToolOutput takes its own, so that toolExitCode tells a failed
// one.
void noteToolOutput(std::uint16_t status);

// Where a text goes: writeToolOutput or writeToolError.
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
// parseAnswerToolForm), the jury file read as the checker reads it, and the answer of
// `writeAnswer` on standard output; with --pairs, each pair's jury file read so and its answer
// written to the file after it (a regular file, created or emptied), one after another in one
// process. A jury file the checker rejects gets its reason on standard error (the pair's answer
// file is not written) and the next pair is taken: the exit code is the largest of the pairs'.
// An answer file that cannot be written gets "ANSWER: cannot write the answer file: error ..."
// and 2. The jury file is opened as a regular file only
// (Judging::regularFilesOnly). Returns the exit code: 0; 1 with the checker's reason on standard
// error when it rejects the jury file or cannot open it; 2 with `usage` on standard error, or
// with StandardInputNamed for the name "/dev/stdin". A failed write
// is left to toolExitCode.
int runAnswerTool(int argc, const char* const* argv, const char* usage, AnswerWriter writeAnswer);

// The arguments of rk-solve and rk-greedy after the program name, in either of their forms:
// "--crlf" and at most one file name, or "--pairs" with "--crlf" or not
// and at least one pair of names, a jury file and the file its answer is written to. "--" ends
// the options. `first` is the index of the first name (argc when there is none).
struct AnswerToolArguments {
    bool crlf;
    bool pairs;
    int first;
    int nameCount;
    int optionsEnd;  // the index of "--"; argc without one
};
// False for any other argument, or in the form of pairs for no name or an odd count of them.
bool parseAnswerToolForm(int argc, const char* const* argv, AnswerToolArguments& out);

// The index of the first name at or after `at` (argc when none is left): options before
// `optionsEnd` and the "--" itself are passed over.
int nextName(const AnswerToolArguments& arguments, int argc, const char* const* argv, int at);

// rk-solve or rk-greedy as a contestant's program of the task: the jury file `juryPath` read as
// the checker reads it, and the answer of `writeAnswer`, with LF line ends, written to the file
// `answerPath` (created or emptied). Returns the exit code: 0; 1 with the checker's reason, or
// the failure to write the answer file, on standard error.
int runTaskProgram(const char* juryPath, const char* answerPath, AnswerWriter writeAnswer);
