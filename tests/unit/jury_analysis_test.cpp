// The jury analysis takes exactly n values, however the n-th falls in the words and vectors the
// values are read in: files whose n values are followed by more (zeros, then a 7) that would
// change the counts or the total, for every n up to 80 over layouts of zeros and small values,
// through the reader's own buffer and a large one.

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
