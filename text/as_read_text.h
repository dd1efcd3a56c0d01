#pragma once
// The as-read scan's warnings in English (see juryfile/as_read.h).

#include "juryfile/as_read.h"
#include "text/utf8_text.h"

// Appends the English warning for the note of `kind` (which must have been met), without its
// place: "\"$1F\" is not plain decimal: read as 31 (3 numbers in all)". Nothing for Count.
void appendAsReadWarning(Utf8Text& text, const AsReadScan& scan, AsReadIrregularity kind);
