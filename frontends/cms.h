#pragma once
// checker-cms's channels: a CMS comparator manager.
//
// Standard output gets exactly one line, the score: "1.0" accepted, "0.0" for a wrong answer or an
// answer file that cannot be opened. Standard error gets one line, shown to the contestant:
// "translate:success" when accepted, else the message alone, never the expected answer. Any other
// checker failure writes its message on standard error, nothing on standard output, and exits
// with code 1; otherwise the exit code is 0.

#include "checker/outcome.h"
#include "frontends/channels.h"
#include "frontends/verdict.h"

namespace frontend {

// The exit code of `verdict`; a usage error is a failure.
int cmsExitCode(Verdict verdict);

void renderCms(const Outcome& outcome, Channels& channels);

}  // namespace frontend
