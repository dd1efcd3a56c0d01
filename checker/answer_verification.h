#pragma once
// The check of the contestant's answer file against the jury analysis.
//
// Answer file: line 1 is exactly "JAH" or "EI" (the first 255 bytes, compared byte for byte).
// After "JAH" comes one number, the smallest difference, read from line 2 on. After "EI", line 2
// lists block values, separated by spaces or tabs, that make half the total.

#include "checker/jury_analysis.h"
#include "textio/text_reader.h"

// Reads the answer file, open on `reader`, and returns only when the answer is correct, leaving
// the file open. Every fault ends the run with a verdict of score 0 that names it. Uses up the
// blocks of analysis.valueCount as values are accepted.
void verifyAnswer(TextReader& reader, JuryAnalysis& analysis);
