#pragma once
// The check of the contestant's answer file against the jury analysis.
//
// Answer file: line 1 is exactly "JAH" or "EI" (the first 255 bytes, compared byte for byte).
// After "JAH" comes one number, the smallest difference, read from line 2 on. After "EI", line 2
// lists block values, separated by spaces or tabs, that make half the total.

#include "checker/jury_analysis.h"
#include "checker/outcome.h"
#include "textio/text_reader.h"

// Reads the answer file, open on `reader`, and leaves it open. Returns true when the answer is
// correct, with the facts of the check (the margin, or the sum) in `outcome`; otherwise false with
// the first fault in file order in `outcome`: a verdict of score 0 that names it, and its facts.
// Nothing is read after the fault. Each value after "EI" uses up one block of a copy of
// analysis.valueCount, which stays as the jury file has it.
bool verifyAnswer(TextReader& reader, const JuryAnalysis& analysis, Outcome& outcome);
