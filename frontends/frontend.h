#pragma once
// What the front ends for judging systems share: the verdict a judge sees, the testlib text, the
// channels a front end writes to, and file names made of a directory and a name. Every text a
// front end writes is UTF-8 with LF line ends (see feedback.h).

#include <cstdint>

#include "checker/outcome.h"
#include "frontends/feedback.h"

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

// `text` to standard output or standard error; a failing write is ignored.
void writeOutput(const FeedbackText& text);
void writeError(const FeedbackText& text);

// Creates or empties the file `path` and writes `text` to it. Returns 0, or the system's code of
// the step that failed.
std::uint16_t writeFile(const char* path, const FeedbackText& text);

// "cannot write <what>: error <code> (<system text>)" and LF, appended to `text`.
void appendWriteFailure(FeedbackText& text, const char* what, std::uint16_t code);

// A file name built from a directory and a name, NUL-terminated.
constexpr std::int32_t PathCapacity = 4096;
struct PathText {
    char bytes[PathCapacity];
};

// Sets `path` to `directory` "/" `name`, the "/" left out when `directory` is empty or already
// ends in one. Returns false when that does not fit: `path` then holds its first
// PathCapacity - 1 bytes, far more than a reader takes, so that opening it fails as too long.
bool joinPath(PathText& path, const char* directory, const char* name);

// True when the NUL-terminated `a` and `b` are equal.
bool sameText(const char* a, const char* b);

}  // namespace frontend
