#pragma once
// What the front ends for judging systems share: the verdict a judge sees, the testlib text, the
// text of every channel each front end writes, the writes themselves, and file names made of a
// directory and a name. Every text a front end writes is UTF-8 with LF line ends (see feedback.h).

#include <cstdint>

#include "checker/outcome.h"
#include "checker/run.h"
#include "text/outcome_text.h"
#include "text/text_output.h"

namespace frontend {

// How a judging system sees an outcome.
enum class Verdict : std::uint8_t { Accepted, WrongAnswer, PresentationError, Failure };

// Accepted and the wrong answers stay what they are; an answer file that cannot be opened is a
// presentation error, as the judges' own checker libraries blame it on the contestant; every
// other checker failure (the jury file, a path too long, a close) is a failure.
Verdict verdictOf(const Outcome& outcome);

// The testlib words in front of the text: "ok ", "wrong answer ", "wrong output format ",
// "FAIL ".
const char* testlibPrefix(Verdict verdict);

// The testlib text after those words: "OK" when accepted, the message for a presentation error,
// and "<message>: <facts>" for a wrong answer or a failure.
void appendTestlibText(FeedbackText& text, const Outcome& outcome, Verdict verdict);

// The texts of the channels, one function each, called by the front ends and checked by the fuzz
// target, so that what is checked is what a front end writes.

// checker-kattis: the feedback file a verdict writes, "judgemessage.txt" for accepted and a wrong
// answer, "judgeerror.txt" for the rest.
const char* kattisFeedbackName(Verdict verdict);

// checker-kattis's feedback file: "OK" when accepted, else the message and the facts; each a line.
void appendKattisFeedback(FeedbackText& text, const Outcome& outcome, Verdict verdict);

// checker-kattis's standard error: the feedback's lines when `verdict` is neither accepted nor a
// wrong answer, then, when the feedback file `name` was not written, a line saying why: the
// feedback directory's path is too long (`pathFits` false) or the system's error `code`
// (nonzero). Empty when there is nothing to say.
void appendKattisError(FeedbackText& text, const FeedbackText& feedback, Verdict verdict,
                       const char* name, bool pathFits, std::uint16_t code);

// checker-cms's standard output: "1.0" when accepted, "0.0" for a wrong answer or a presentation
// error, and LF; nothing for a failure, which writes no score.
void appendCmsScore(FeedbackText& text, Verdict verdict);

// checker-cms's standard error: "translate:success" when accepted, else the message, and LF.
void appendCmsMessage(FeedbackText& text, const Outcome& outcome, Verdict verdict);

// The testlib text as checker-testlib and checker-ejudge write it on standard error: the testlib
// words of `verdict`, `testlibText` (from appendTestlibText) and LF.
void appendTestlibLine(FeedbackText& line, const FeedbackText& testlibText, Verdict verdict);

// checker-testlib's result file: `testlibText` alone, or with `appes` the XML document
//   <?xml version="1.0" encoding="windows-1251"?><result outcome = "wrong-answer">TEXT</result>
// whose TEXT is `testlibText` escaped by appendXmlEscaped. `result` and `testlibText` must be
// different texts.
void appendTestlibResult(FeedbackText& result, const FeedbackText& testlibText, Verdict verdict,
                         bool appes);

// checker-testlib's standard error when the result file was not written with the system's error
// `code`: "FAIL cannot write the result file: error <code> (<system text>)" and LF.
void appendTestlibResultFailure(FeedbackText& line, std::uint16_t code);

// checker-explain's standard output for `run`: the legacy report's lines in UTF-8 with LF line
// ends ("400", "Error: " message; or "200", "Score: " score, "Error: " message), an empty line,
// then the expected answer (after "EI" with the group rk-solve writes), what the answer file says
// and the facts, each a line.
void appendExplanation(FeedbackText& text, const Judging& run);

// A file name built from a directory and a name, NUL-terminated.
constexpr std::int32_t PathCapacity = 4096;
struct PathText {
    char bytes[PathCapacity];
};

// Sets `path` to `directory` "/" `name`, the "/" left out when `directory` is empty or already
// ends in one. Returns false when that does not fit: `path` then holds its first
// PathCapacity - 1 bytes, far more than a reader takes, so that opening it fails as too long.
bool joinPath(PathText& path, const char* directory, const char* name);

}  // namespace frontend
