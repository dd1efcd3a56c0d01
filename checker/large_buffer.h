#pragma once
// A large read buffer in static storage, for the executables whose reading no rule ties to 256
// bytes (the front ends for judging systems and the jury tools): the same decisions with far
// fewer system reads. The legacy checker never links it.

#include <cstdint>

#include "checker/run.h"

constexpr std::int32_t LargeReaderBufferSize = 65536;

// Makes the run read both files through the one large buffer.
void useLargeBuffer(Judging& run);
