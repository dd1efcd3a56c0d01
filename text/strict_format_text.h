#pragma once
// The strict check's problems in English (see juryfile/strict_format.h).

#include "juryfile/strict_format.h"
#include "text/utf8_text.h"

// Appends the English message of `result` (nothing when it is valid) to `text`, file bytes escaped
// as the front ends escape them. The message holds no location: the caller puts "line:column: "
// before it.
void appendStrictProblem(Utf8Text& text, const StrictResult& result);
