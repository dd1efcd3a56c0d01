// The jury analysis takes exactly n values, however the n-th falls in the words and vectors the
// values are read in: files whose n values are followed by more (zeros, then a 7) that would
// change the counts or the total, for every n up to 80 over layouts of zeros and small values,
// through the reader's own buffer and a large one. The reachable totals of files with many
// blocks of a few values against the set built block by block in the order of the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "checker/jury_analysis.h"
#include "platform/memory_platform.h"

namespace {

// Layouts of the values, repeated; the digits are the values.
const std::string Layouts[] = {"0 ", "0\n", "0\r\n", "1 0 0 0 ", "0 0 0 2 ", "0  0\t0\n"};

TEST(JuryAnalysis, TakesExactlyNValuesWhereverTheLastFalls) {
    static unsigned char large[65536];
    for (const std::string& layout : Layouts) {
        for (std::int32_t n = 0; n <= 80; ++n) {
            for (const bool largeBuffer : {false, true}) {
                std::string file = std::to_string(n) + "\n";
                std::vector<std::int32_t> values;
                for (std::size_t i = 0; static_cast<std::int32_t>(values.size()) < n; ++i) {
                    const char byte = layout[i % layout.size()];
                    file += byte;
                    if (byte >= '0' && byte <= '9') values.push_back(byte - '0');
                }
                file += " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 7 0 7 7 7 7 7 7 7 7\n";

                memory_platform::reset();
                memory_platform::addFile("rk.sis", file);
                takeIoStatus();
                TextReader reader;
                assign(reader, "rk.sis");
                if (largeBuffer) useBuffer(reader, large, sizeof large);
                openForReading(reader);
                ASSERT_EQ(takeIoStatus(), 0);
                JuryAnalysis analysis{};
                Outcome outcome{};
                ASSERT_TRUE(analyseJuryFile(reader, analysis, outcome)) << file;

                std::int32_t counts[10] = {};
                std::int32_t total = 0;
                for (const std::int32_t value : values) {
                    ++counts[value];
                    total += value;
                }
                const std::string context = "layout \"" + layout + "\", n = " + std::to_string(n) +
                                            (largeBuffer ? ", large buffer" : "");
                EXPECT_EQ(analysis.blockCount, n) << context;
                EXPECT_EQ(analysis.electorTotal, total) << context;
                for (std::int32_t v = 0; v < 10; ++v) {
                    EXPECT_EQ(analysis.valueCount[v], counts[v]) << context << ", value " << v;
                }
            }
        }
    }
}

TEST(JuryAnalysis, ReachesTheTotalsOfTheBlocksOneByOne) {
    std::mt19937 random(31);
    for (int round = 0; round < 300; ++round) {
        // A few values, each with from 1 to 40 blocks (every count of copies, every way it
        // splits into powers of two), and zeros among them, in a random order.
        std::vector<std::int32_t> values;
        std::int32_t total = 0;
        const int distinct = std::uniform_int_distribution<int>(1, 5)(random);
        for (int d = 0; d < distinct; ++d) {
            const std::int32_t value = std::uniform_int_distribution<int>(1, round % 2 ? 9 : 70)(random);
            const int copies = std::uniform_int_distribution<int>(1, 40)(random);
            for (int c = 0; c < copies && total + value <= ValueLimit; ++c) {
                values.push_back(value);
                total += value;
            }
        }
        values.insert(values.end(), static_cast<std::size_t>(round % 7), 0);
        std::shuffle(values.begin(), values.end(), random);

        std::string file = std::to_string(values.size()) + "\n";
        SumSet expected{};
        expected.words[0] = 1;
        for (const std::int32_t value : values) {
            file += std::to_string(value) + " ";
            addBlock(expected, value);
        }
        memory_platform::reset();
        memory_platform::addFile("rk.sis", file);
        takeIoStatus();
        TextReader reader;
        assign(reader, "rk.sis");
        openForReading(reader);
        ASSERT_EQ(takeIoStatus(), 0);
        JuryAnalysis analysis{};
        Outcome outcome{};
        const bool analysed = analyseJuryFile(reader, analysis, outcome);
        ASSERT_TRUE(analysed) << file;
        ASSERT_EQ(analysis.electorTotal, total) << file;
        for (std::int32_t t = 0; t < TableSize; ++t) {
            ASSERT_EQ(isReachable(analysis.reachableSum, t), isReachable(expected, t))
                << "total " << t << ", file " << file;
        }
    }
}

}  // namespace
