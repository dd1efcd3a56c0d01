#pragma once
// checker-kattis's channels: the output validator of a Kattis problem package and DOMjudge's
// compare program.
//
// Exit 42 accepted, 43 wrong answer, 1 for the rest. The team output on standard input is a file
// or pipe of the judge's own, so one that cannot be opened (a closed standard input) or read (a
// read that fails; a number that does not parse stays a wrong answer) is the judge's fault: 1,
// which DOMjudge takes as a crashed compare program (it records an internal error and disables
// the program until the jury has looked) and Kattis as a judge error, never as the team's
// verdict. A verdict writes
// <feedback_dir>/judgemessage.txt ("OK", or the message and the facts, each a line); any other
// outcome writes <feedback_dir>/judgeerror.txt and the same lines on standard error. With the
// validator flag team_message a wrong answer also writes <feedback_dir>/teammessage.txt, the
// message alone on a line, for the team. Each is written as a regular file only (a symbolic
// link, a FIFO or a device of that name is not written). A feedback file that cannot be written
// is said on standard error and leaves the exit code as it is.

#include "checker/outcome.h"
#include "frontends/channels.h"
#include "frontends/verdict.h"

namespace frontend {

// The validator flag that asks for teammessage.txt.
constexpr char TeamMessageFlag[] = "team_message";

// True when the `count` validator flags `flags` (the arguments after the feedback directory)
// hold TeamMessageFlag; the others are not read.
bool wantsTeamMessage(int count, char* const* flags);

// The exit code of `verdict`; a usage error is a failure.
int kattisExitCode(Verdict verdict);

// verdictOf for this judge: a failed read of the team output is a failure (see above).
Verdict kattisVerdictOf(const Outcome& outcome);

// The paths of the feedback files, which renderKattis builds.
struct KattisPaths {
    PathText feedback;     // judgemessage.txt or judgeerror.txt
    PathText teamMessage;  // teammessage.txt
};

// The channels of `outcome`, the feedback files' paths built in `paths` from
// `feedbackDirectory`; `teamMessage` (the flag) adds teammessage.txt to a wrong answer.
void renderKattis(const Outcome& outcome, const char* feedbackDirectory, bool teamMessage,
                  KattisPaths& paths, Channels& channels);

// The feedback file `file` could not be written: a line on standard error says why.
void renderKattisFileFailure(Channels& channels, const FileChannel& file, std::uint16_t code);

}  // namespace frontend
