#pragma once
// Scripts of reader operations over an in-memory file, each run once for every chunk size the
// file can be served in, so that bytes of interest land at every place of the reader's buffer.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory_platform.h"
#include "textio/integer_reading.h"
#include "textio/text_reader.h"

namespace reader_script {

// Bytes per system read: 1 and 2 byte reads, reads around the eight-byte scan width, reads one
// short of and as large as the buffer, and 0 for as many as the reader asks for.
const std::int32_t ChunkSizes[] = {1, 2, 3, 7, 8, 9, 255, 256, 0};

// The code the in-memory system reports for an injected open or read failure.
constexpr std::uint16_t SystemFault = 29;

// Serves `bytes` as "rk.sis" in reads of `chunk` bytes (0: as many as asked for), a read failing
// with SystemFault at byte `failAt`, on a fresh in-memory system with IoStatus cleared.
inline void serveJuryFile(const std::string& bytes, std::int32_t chunk,
                          std::size_t failAt = SIZE_MAX) {
    memory_platform::reset();
    IoStatus = 0;
    memory_platform::addFile("rk.sis", bytes, chunk);
    if (failAt != SIZE_MAX) {
        memory_platform::failReadAt("rk.sis", failAt, SystemFault);
    }
}

enum class Op { Open, Close, Line, Skip, AtEnd, Integer, Peek, Take };

// One operation and what it must give. IoStatus is compared right after the operation and then
// taken, unless `keep` leaves it pending for the next step.
struct Step {
    Op op;
    std::int32_t value = 0;       // readInteger's or peekByte's result, or atLineEnd's as 0 / 1
    std::string text;             // readLineRest's result
    std::int32_t maxLength = 255; // readLineRest's limit
    std::uint16_t status = 0;
    bool keep = false;
};

inline Step openReader(std::uint16_t status = 0) { return Step{Op::Open, 0, "", 255, status}; }
inline Step closeReader(std::uint16_t status = 0) { return Step{Op::Close, 0, "", 255, status}; }
inline Step skip(std::uint16_t status = 0) { return Step{Op::Skip, 0, "", 255, status}; }
inline Step line(std::string text, std::uint16_t status = 0) {
    return Step{Op::Line, 0, std::move(text), 255, status};
}
inline Step lineOf(std::int32_t maxLength, std::string text) {
    return Step{Op::Line, 0, std::move(text), maxLength, 0};
}
inline Step atEnd(bool value, std::uint16_t status = 0) {
    return Step{Op::AtEnd, value ? 1 : 0, "", 255, status};
}
inline Step integer(std::int32_t value, std::uint16_t status = 0) {
    return Step{Op::Integer, value, "", 255, status};
}
inline Step peek(int value, std::uint16_t status = 0) {
    return Step{Op::Peek, value, "", 255, status};
}
inline Step take() { return Step{Op::Take, 0, "", 255, 0}; }
// The same step, with its status left pending.
inline Step kept(Step step) {
    step.keep = true;
    return step;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<Step> steps;
    std::size_t failReadAt = SIZE_MAX;  // every read from this byte offset on fails
    bool failOpen = false;
    bool startOpen = true;  // the script starts on an open reader (else only assigned)
};

inline std::string repeat(char byte, std::size_t count) { return std::string(count, byte); }

inline std::string visible(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        if (b >= 32 && b < 127 && b != '\\') {
            out += static_cast<char>(b);
        } else {
            static const char Hex[] = "0123456789abcdef";
            out += "\\x";
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
    }
    return out;
}

inline void runStep(TextReader& reader, const Step& step) {
    switch (step.op) {
    case Op::Open:
        openForReading(reader);
        break;
    case Op::Close:
        close(reader);
        break;
    case Op::Skip:
        skipLine(reader);
        break;
    case Op::Line: {
        const BoundedString got = readLineRest(reader, step.maxLength);
        EXPECT_EQ(visible(std::string(got.bytes, got.length)), visible(step.text));
        break;
    }
    case Op::AtEnd:
        EXPECT_EQ(atLineEnd(reader), step.value != 0);
        break;
    case Op::Integer:
        EXPECT_EQ(readInteger(reader), step.value);
        break;
    case Op::Peek:
        EXPECT_EQ(peekByte(reader), step.value);
        break;
    case Op::Take:
        takeByte(reader);
        break;
    }
    EXPECT_EQ(IoStatus, step.status);
    if (!step.keep) {
        EXPECT_EQ(takeIoStatus(), step.status);
        EXPECT_EQ(IoStatus, 0);
    }
}

// The system reads that deliver the first `bytes` bytes of a file served in reads of `chunk`
// bytes into the reader's buffer, and then the one that meets the end of the file or a failure.
inline int readsThrough(std::size_t bytes, std::int32_t chunk) {
    const auto perRead = static_cast<std::size_t>(
        chunk == 0 || chunk > ReaderBufferSize ? ReaderBufferSize : chunk);
    return static_cast<int>((bytes + perRead - 1) / perRead) + 1;
}

// Runs every case once per chunk size on a fresh reader assigned to the file.
inline void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        for (const std::int32_t chunk : ChunkSizes) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            memory_platform::reset();
            IoStatus = 0;
            memory_platform::addFile("f", c.bytes, chunk);
            if (c.failReadAt != SIZE_MAX) {
                memory_platform::failReadAt("f", c.failReadAt, SystemFault);
            }
            if (c.failOpen) memory_platform::failOpen("f", SystemFault);
            TextReader reader;
            assign(reader, "f");
            if (c.startOpen) {
                openForReading(reader);
                ASSERT_EQ(takeIoStatus(), 0);
            }
            for (std::size_t i = 0; i < c.steps.size(); ++i) {
                SCOPED_TRACE("step " + std::to_string(i + 1));
                runStep(reader, c.steps[i]);
            }
        }
    }
    IoStatus = 0;
}

}  // namespace reader_script
