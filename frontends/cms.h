#pragma once
// checker-cms's channels: a CMS comparator manager.
//
// Standard output gets exactly one line, the score: "1.0" accepted, "0.0" for a wrong answer or an
// answer file that cannot be opened. Standard error gets one line, shown to the contestant:
// "translate:success" when accepted, else the message alone, never the expected answer. A wrong
// answer and an answer file that cannot be opened add a second line on standard error for the
// admins, CmsAdminPrefix and the English facts with each '%' written "\x25" (CMS doubles a '%'
// there and its admin page shows the text as it stands), which CMS's main branch shows in the
// evaluation's details only (CMS 1.5.1 reads the first line alone). Any other checker failure
// writes its message on standard error, nothing on standard output, and exits with code 1;
// otherwise the exit code is 0. A score that cannot be written is a failure too (CMS fails an
// evaluation whose comparator exits with another code than 0): renderCmsOutputFailure.

#include "checker/outcome.h"
#include "frontends/channels.h"
#include "frontends/verdict.h"

namespace frontend {

// The start of a line of standard error that CMS shows to its admins only
// (extract_outcome_and_text in cms/grading/steps/trusted.py takes the text after it).
constexpr char CmsAdminPrefix[] = "ADMIN_MESSAGE: ";

// The exit code of `verdict`; a usage error is a failure.
int cmsExitCode(Verdict verdict);

void renderCms(const Outcome& outcome, Channels& channels);

// deliver's OutputFailure for checker-cms: standard output (the score) could not be written with
// `code`. Standard error gets "cannot write the score on standard output: error N (...)" in place
// of the contestant's line, and the exit code is a failure's.
void renderCmsOutputFailure(Channels& channels, std::uint16_t code);

}  // namespace frontend
