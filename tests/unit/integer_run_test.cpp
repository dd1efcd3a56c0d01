// readIntegerRun against readInteger called again and again on the same file: the values, and
// where the reader is left, after every number of values the caller takes and when the run
// stops by itself. The files are the layouts of a long jury file (tokens "0" and one-digit
// values apart by blanks) with one byte planted at every offset after the start, the start at
// every offset of a vector, so that the vector, word and token steps and the end of the buffer
// each meet the planted byte at every place; with both kinds of block, and with the values of 0
// taken one by one or a word or vector at a time.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory_platform.h"
#include "textio/integer_reading.h"
#include "textio/text_reader.h"

namespace {

using namespace std::string_literals;

// Layouts the run meets, repeated to the file's length.
const std::string Layouts[] = {
    "0 ", "0\n", "0\r\n", "0\t ", "1 0 0 3 0 0 9 0 ", "0\x01", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 7\n",
    "                 0\n",
};

// Bytes planted into a layout: digits (two side by side make a longer token), blanks, Ctrl-Z,
// the bytes next to the digits, to the blanks and to Ctrl-Z, and bytes no token may hold or
// start with.
const std::string Planted = "059 \n\r\t\x1a/:!\x19\x1b" "x\xb0-$"s + '\0';

constexpr std::int32_t Body = 48;  // bytes after the first line: three vectors

// A reader at the start of line 2 of `file`, read in one piece.
void openAtLineTwo(TextReader& reader, const std::string& file) {
    memory_platform::reset();
    memory_platform::addFile("rk.sis", file);
    takeIoStatus();
    assign(reader, "rk.sis");
    openForReading(reader);
    skipLine(reader);
}

struct Stop {
    std::vector<std::int32_t> values;
    std::int32_t position;
};

// readInteger until no number is left or a token does not parse: the values, and where the
// reader is left after each (the first position: before any).
struct OneByOne {
    std::vector<std::int32_t> values;
    std::vector<std::int32_t> positions;
};

OneByOne readOneByOne(const std::string& file) {
    TextReader reader;
    openAtLineTwo(reader, file);
    OneByOne read{{}, {reader.bufPos}};
    while (!numbersEnded(reader)) {
        const std::int32_t value = readInteger(reader);
        if (takeIoStatus() != 0) break;
        read.values.push_back(value);
        read.positions.push_back(reader.bufPos);
    }
    return read;
}

// One run that takes at most `wanted` values, their zeros in words or vectors when `inBulk`.
template <typename Blocks>
Stop runOnce(const std::string& file, std::size_t wanted, bool inBulk) {
    TextReader reader;
    openAtLineTwo(reader, file);
    Stop stop{{}, 0};
    const auto take = [&](std::int32_t value) {
        stop.values.push_back(value);
        return stop.values.size() < wanted;
    };
    if (inBulk) {
        readIntegerRun<Blocks>(reader, take, [&](std::int32_t count) {
            std::int32_t trueCalls = 0;
            while (trueCalls < count && take(0)) ++trueCalls;
            return trueCalls;
        });
    } else {
        readIntegerRun<Blocks>(reader, take);
    }
    EXPECT_EQ(takeIoStatus(), 0);
    stop.position = reader.bufPos;
    return stop;
}

std::string shown(const std::string& bytes) {
    static const char Hex[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b < 127) {
            text += c;
        } else {
            text += "\\x";
            text += Hex[b >> 4];
            text += Hex[b & 15];
        }
    }
    return text;
}

template <typename Blocks>
void expectRunsReadAsOneByOne() {
    int failures = 0;
    for (const std::string& layout : Layouts) {
        for (std::int32_t lead = 2; lead < 2 + byte_scan::VectorBytes; ++lead) {
            std::string plain = std::string(static_cast<std::size_t>(lead - 1), 'n') + "\n";
            while (plain.size() < static_cast<std::size_t>(lead + Body)) plain += layout;
            plain.resize(static_cast<std::size_t>(lead + Body));
            for (const char byte : Planted) {
                // Every count the caller may stop at, for the bytes that keep the run going.
                const bool everyStop = byte == '5' || byte == ' ';
                for (std::int32_t at = lead; at < lead + Body; ++at) {
                    std::string file = plain;
                    file[static_cast<std::size_t>(at)] = byte;
                    const OneByOne model = readOneByOne(file);
                    const auto check = [&](std::size_t wanted, bool inBulk) {
                        const Stop run = runOnce<Blocks>(file, wanted, inBulk);
                        // A run may stop by itself before `wanted`, near the end of the
                        // buffer or before a token of another kind.
                        const std::size_t taken = run.values.size();
                        const bool agrees =
                            taken <= wanted && taken < model.positions.size() &&
                            run.values == std::vector<std::int32_t>(
                                              model.values.begin(),
                                              model.values.begin() +
                                                  static_cast<std::ptrdiff_t>(taken)) &&
                            run.position == model.positions[taken];
                        if (!agrees && ++failures <= 5) {
                            ADD_FAILURE()
                                << "file \"" << shown(file) << "\", planted at " << at
                                << (wanted == SIZE_MAX ? ", the run left to stop"
                                                       : ", stopped after " + std::to_string(wanted))
                                << (inBulk ? ", zeros in bulk" : "") << ": " << run.values.size()
                                << " values, left at " << run.position;
                        }
                    };
                    for (const bool inBulk : {false, true}) {
                        check(SIZE_MAX, inBulk);
                        if (!everyStop) continue;
                        for (std::size_t wanted = 1; wanted < model.positions.size(); ++wanted) {
                            check(wanted, inBulk);
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(ReadIntegerRun, ReadsAsReadIntegerOneByOneWithWordBlocks) {
    expectRunsReadAsOneByOne<byte_scan::WordBlocks>();
}

TEST(ReadIntegerRun, ReadsAsReadIntegerOneByOneWithVectorBlocks) {
    expectRunsReadAsOneByOne<byte_scan::VectorBlocks>();
}

}  // namespace
