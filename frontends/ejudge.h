#pragma once
// checker-ejudge's channels: a checker for ejudge.
//
// Exit 0 accepted, 5 wrong answer, 4 presentation error (the answer file cannot be opened),
// 6 check failure. Standard error gets the line checker-testlib writes.

#include "checker/outcome.h"
#include "frontends/channels.h"
#include "frontends/verdict.h"

namespace frontend {

// The exit code of `verdict`; a usage error is a failure.
int ejudgeExitCode(Verdict verdict);

// The channels of `outcome`, whose testlib text is `testlibText` (frontends/testlib.h).
void renderEjudge(const Outcome& outcome, const Utf8Text& testlibText, Channels& channels);

}  // namespace frontend
