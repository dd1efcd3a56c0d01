// The buffer scans, each with both kinds of block (four words, eight vectors) against a plain
// loop over the bytes: every byte value planted at every offset of a range and just outside it,
// over backgrounds the scan runs through and ones it stops in, for ranges that end at every
// offset around the planted byte and at the longest length, 280 bytes (so that two vector
// blocks, eight word blocks, the 8-byte steps and the tail each meet the planted byte at every
// offset), and starts at every offset of a word.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "textio/byte_scan.h"

namespace {

using Scan = std::int32_t (*)(const unsigned char*, std::int32_t, std::int32_t);

// A scan and, written out from its meaning, the bytes it stops at.
struct ScanCase {
    const char* name;
    Scan scan;
    bool (*stopsAt)(unsigned char);
};

bool isLineEnd(unsigned char b) { return b == 13 || b == 10; }
bool isLineEndOrCtrlZ(unsigned char b) { return b == 13 || b == 10 || b == 26; }
bool isNeitherSpaceNorTab(unsigned char b) { return b != ' ' && b != '\t'; }
bool isTextOrCtrlZ(unsigned char b) { return b > 32 || b == 26; }
bool isBlankByte(unsigned char b) { return b <= 32; }

template <typename Blocks>
constexpr ScanCase ScansWith[] = {
    {"findLineEnd", byte_scan::findLineEnd<Blocks>, isLineEnd},
    {"findLineEndOrCtrlZ", byte_scan::findLineEndOrCtrlZ<Blocks>, isLineEndOrCtrlZ},
    {"skipSpacesAndTabs", byte_scan::skipSpacesAndTabs<Blocks>, isNeitherSpaceNorTab},
    {"skipBlanks", byte_scan::skipBlanks<Blocks>, isTextOrCtrlZ},
    {"findBlank", byte_scan::findBlank<Blocks>, isBlankByte},
};

// The background pattern repeats from the start of the buffer; periods that are no multiple of
// 8 put each neighbour of the planted byte at every offset of a word.
struct Background {
    const char* name;
    std::string pattern;
};

std::string controlBlanks() {
    std::string pattern;
    for (int b = 0; b <= 32; ++b) {
        if (b != 10 && b != 13 && b != 26) pattern += static_cast<char>(b);
    }
    return pattern;
}

std::string letters() {
    std::string pattern;
    for (char c = 'A'; c <= 'Z'; ++c) pattern += c;
    for (char c = 'a'; c <= 'z'; ++c) pattern += c;
    for (int b = 0x80; b <= 0xFF; ++b) pattern += static_cast<char>(b);
    return pattern;
}

const Background Backgrounds[] = {
    {"spaces", " "},
    {"tabs", "\t"},
    {"spaces and tabs", " \t  \t\t \t   \t \t\t"},
    {"blanks but CR, LF and Ctrl-Z", controlBlanks()},
    {"letters, ASCII and above 127", letters()},
};

// Ranges up to 280 bytes take every mix of up to two 128-byte steps or eight 32-byte steps,
// 8-byte steps and a tail.
constexpr std::int32_t MaxLength = 2 * byte_scan::VectorBlocks::Size + 3 * 8;
constexpr std::int32_t Slack = 8;  // room before the start; bytes planted past the end

template <typename Blocks>
void expectPlainLoopStops() {
    unsigned char buffer[Slack + MaxLength + Slack];
    constexpr std::int32_t Size = sizeof buffer;
    for (const ScanCase& scan : ScansWith<Blocks>) {
        for (const Background& background : Backgrounds) {
            for (std::int32_t i = 0; i < Size; ++i) {
                buffer[i] = static_cast<unsigned char>(
                    background.pattern[static_cast<std::size_t>(i) % background.pattern.size()]);
            }
            int failures = 0;
            for (int value = 0; value < 256; ++value) {
                // The start takes each offset of a word in turn as the byte value changes.
                const std::int32_t start = 1 + value % Slack;
                for (std::int32_t at = start - 1; at < Size; ++at) {
                    const unsigned char saved = buffer[at];
                    buffer[at] = static_cast<unsigned char>(value);
                    std::int32_t first = start;
                    while (first < Size && !scan.stopsAt(buffer[first])) ++first;
                    const auto check = [&](std::int32_t end) {
                        const std::int32_t expected = std::min(first, end);
                        const std::int32_t got = scan.scan(buffer, start, end);
                        if (got != expected && ++failures <= 5) {
                            ADD_FAILURE() << scan.name << " over " << background.name << ": byte "
                                          << value << " at " << at << ", range [" << start << ", "
                                          << end << "): got " << got << ", expected " << expected;
                        }
                    };
                    // The ranges from the start that end up to Slack bytes before or after
                    // `at`, and the longest one.
                    const std::int32_t longest = start + MaxLength;
                    const std::int32_t last = std::min(longest - 1, at + Slack);
                    for (std::int32_t end = std::max(start, at - Slack + 1); end <= last; ++end) {
                        check(end);
                    }
                    check(longest);
                    buffer[at] = saved;
                }
            }
            EXPECT_EQ(failures, 0) << scan.name << " over " << background.name;
        }
    }
}

TEST(ByteScan, EachScanStopsWhereAPlainLoopStopsWithWordBlocks) {
    expectPlainLoopStops<byte_scan::WordBlocks>();
}

TEST(ByteScan, EachScanStopsWhereAPlainLoopStopsWithVectorBlocks) {
    expectPlainLoopStops<byte_scan::VectorBlocks>();
}

}  // namespace
