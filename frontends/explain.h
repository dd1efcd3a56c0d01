#pragma once
// checker-explain's channels: why the checker decides as it does, for a person (an appeal).
//
// Standard output gets the legacy report's lines in UTF-8 with LF line ends ("400", "Error: "
// message; or "200", "Score: " score, "Error: " message), an empty line, then in English the
// expected answer (after "EI" with the group rk-solve writes, wrapped at 100 bytes a line: the
// further lines hold values only), what the answer file says and the facts, each a line. When the reading of the jury file passed over something unusual (a Ctrl-Z
// ending the values, fewer values than n, a number not in plain decimal, ...), an empty line and
// "how the jury file was read:" follow, then each such irregularity at its first place, as
// rk-validate --as-read names it: "line:column (byte N): warning". Line ends of either kind are
// not named: the reading takes them alike. Exit 0 whatever the decision.

#include "juryfile/as_read.h"
#include "checker/run.h"
#include "frontends/channels.h"

namespace frontend {

// The exit code of a usage error; every decision exits with 0.
constexpr int ExplainExitUsage = 2;

// `juryScan` is the as-read scan of the jury file, or null when it was not read.
void renderExplanation(const Judging& run, const AsReadScan* juryScan, Channels& channels);

// After renderExplanation without a scan of a jury file that was read: the reading cannot be
// shown, the file being longer than the bytes kept of it (JuryCopyCapacity) and not to be read
// again from its start (a pipe), or failing so: "how the jury file was read: not shown (...)".
void appendUnscannedJury(Channels& channels, std::uint16_t code);

// The scan renderExplanation shows for the jury file: what the checker accepts, any line ends.
constexpr AsReadOptions ExplainScanOptions = {false, 32767, ValueLimit, 0, 0, nullptr, nullptr};

}  // namespace frontend
