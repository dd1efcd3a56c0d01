#pragma once
// The run of the checker and its one report on standard output.
//
// Failure report (the checker cannot do its job):  "400" CR LF "Error: " message CR LF
// Verdict report (the answer was judged):          "200" CR LF "Score: " score CR LF
//                                                  "Error: " message CR LF
// Messages are bytes in the DOS code page: "\x84" is the letter a-umlaut.

#include "textio/basic_types.h"

namespace message {
constexpr const char JuryOpen[] = "Viga sisendfaili avamisel";
constexpr const char JuryRead[] = "Viga sisendfaili lugemisel";
constexpr const char JuryClose[] = "Viga sisendfaili sulgemisel";
constexpr const char InternalContradiction[] = "Sisemine vastuolu testimisprogrammis";
constexpr const char AnswerOpen[] = "Viga v\x84ljundfaili avamisel";
constexpr const char AnswerRead[] = "Viga v\x84ljundfaili lugemisel";
constexpr const char WrongAnswerPrefix[] = "Vale vastus ";
constexpr const char WrongMargin[] = "Vale h\x84\x84lte vahe";
constexpr const char InvalidValue[] = "Lubamatu valijameeste arv";
constexpr const char WrongSum[] = "Vale h\x84\x84lte summa";
constexpr const char AnswerClose[] = "Viga v\x84ljundfaili sulgemisel";
constexpr const char Accepted[] = "OK";
}  // namespace message

// Judges "rk.val" in the current directory against the jury file "rk.sis", writes the report and
// ends the process with exit code 0.
[[noreturn]] void runChecker();

// Writes the failure report (status 400) and ends the process with exit code 0.
[[noreturn]] void reportFailure(const BoundedString& message);
[[noreturn]] void reportFailure(const char* message);

// Writes the verdict report (status 200) with `score` and ends the process with exit code 0.
[[noreturn]] void reportVerdict(Int16 score, const BoundedString& message);
[[noreturn]] void reportVerdict(Int16 score, const char* message);
