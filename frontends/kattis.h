#pragma once
// checker-kattis's channels: the output validator of a Kattis problem package and DOMjudge's
// compare program.
//
// Exit 42 accepted, 43 wrong answer, 1 for the rest (standard input always exists for this judge,
// so an answer that cannot be read is the judge's fault). A verdict writes
// <feedback_dir>/judgemessage.txt ("OK", or the message and the facts, each a line); any other
// outcome writes <feedback_dir>/judgeerror.txt and the same lines on standard error. A feedback
// file that cannot be written is said on standard error and leaves the exit code as it is.

#include "checker/outcome.h"
#include "frontends/channels.h"
#include "frontends/verdict.h"

namespace frontend {

// The exit code of `verdict`; a usage error is a failure.
int kattisExitCode(Verdict verdict);

// The channels of `outcome`, the feedback file's path built in `path` from `feedbackDirectory`.
void renderKattis(const Outcome& outcome, const char* feedbackDirectory, PathText& path,
                  Channels& channels);

// The feedback file could not be written: a line on standard error says why.
void renderKattisFileFailure(Channels& channels, std::uint16_t code);

}  // namespace frontend
