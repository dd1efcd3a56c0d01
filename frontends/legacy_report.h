#pragma once
// The legacy report on standard output, one per run.
//
// Failure report (the checker cannot do its job):  "400" CR LF "Error: " message CR LF
// Verdict report (the answer was judged):          "200" CR LF "Score: " score CR LF
//                                                  "Error: " message CR LF
// Each line is written out as soon as it is complete; a failing write is ignored.

#include "checker/outcome.h"
#include "textio/basic_types.h"

// Writes the report of `outcome`, its score and message from checker/legacy_message.h: a failure
// report for a checker failure, else a verdict report.
// Ends the process with exit code 0.
[[noreturn]] void reportOutcome(const Outcome& outcome);

// Writes the failure report (status 400) and ends the process with exit code 0.
[[noreturn]] void reportFailure(const BoundedString& message);

// Writes the verdict report (status 200) with `score` and ends the process with exit code 0.
[[noreturn]] void reportVerdict(Int16 score, const BoundedString& message);
