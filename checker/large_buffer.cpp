#include "checker/large_buffer.h"

namespace {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the one large buffer.
unsigned char largeBuffer[LargeReaderBufferSize];

}  // namespace

void useLargeBuffer(Judging& run) {
    run.readBuffer = largeBuffer;
    run.readBufferSize = LargeReaderBufferSize;
}
