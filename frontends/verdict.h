#pragma once
// How a judging system sees an outcome.

#include <cstdint>

#include "checker/outcome.h"

namespace frontend {

enum class Verdict : std::uint8_t { Accepted, WrongAnswer, PresentationError, Failure };

// Accepted and the wrong answers stay what they are; an answer file that cannot be opened is a
// presentation error, as the judges' own checker libraries blame it on the contestant; every
// other checker failure (the jury file, a path too long, a close) is a failure.
Verdict verdictOf(const Outcome& outcome);

}  // namespace frontend
