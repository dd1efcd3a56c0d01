#pragma once
// checker-explain's channels: why the checker decides as it does, for a person (an appeal).
//
// Standard output gets the legacy report's lines in UTF-8 with LF line ends ("400", "Error: "
// message; or "200", "Score: " score, "Error: " message), an empty line, then in English the
// expected answer (after "EI" with the group rk-solve writes), what the answer file says and the
// facts, each a line. Exit 0 whatever the decision.

#include "checker/run.h"
#include "frontends/channels.h"

namespace frontend {

// The exit code of a usage error; every decision exits with 0.
constexpr int ExplainExitUsage = 2;

void renderExplanation(const Judging& run, Channels& channels);

}  // namespace frontend
