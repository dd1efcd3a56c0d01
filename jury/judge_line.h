#pragma once
// rk-judge's line for one judged pair: the legacy report in one line a program reads.
//
//   N STATUS SCORE MESSAGE
//
// N is the pair's number, from 1 in the order of the arguments; STATUS and SCORE are the report's
// (200 and the score for a verdict report; 400 and "-" for a failure report); MESSAGE is the bytes
// of its "Error: " line after that prefix, each byte from 0x20 to 0x7E as it is but for "\",
// written "\\", and every other byte "\xNN" (two lower-case hexadecimal digits). The line ends
// with LF. The report itself is, for STATUS 200, "200" CR LF "Score: " SCORE CR LF "Error: "
// MESSAGE CR LF, and for 400, "400" CR LF "Error: " MESSAGE CR LF.

#include <cstdint>

#include "checker/outcome.h"
#include "text/utf8_text.h"

// Appends the line of pair `number` whose run ended with `outcome`.
void appendJudgedLine(Utf8Text& text, std::int32_t number, const Outcome& outcome);

// Appends `count` bytes escaped as MESSAGE is.
void appendReportBytes(Utf8Text& text, const char* bytes, std::int32_t count);
