// The bit set of reachable totals against the table the jury analysis is defined by: one flag
// per total, updated from the new total downwards for every block.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "checker/jury_analysis.h"

namespace {

TEST(SumSet, AgreesWithTheFlagTableForRandomBlockLists) {
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        SumSet set{};
        set.words[0] = 1;
        bool reachable[TableSize] = {true};
        std::int32_t total = 0;
        std::string blocks;
        // Small values, values that are multiples of 64 (whole-word shifts), and large ones.
        const int kind = round % 3;
        while (true) {
            std::int32_t value = 0;
            if (kind == 0) value = std::uniform_int_distribution<int>(0, 20)(random);
            if (kind == 1) value = 64 * std::uniform_int_distribution<int>(0, 4)(random);
            if (kind == 2) value = std::uniform_int_distribution<int>(0, 400)(random);
            // The last block fills the total up to the limit exactly.
            const bool last = total + value > ValueLimit;
            if (last) value = ValueLimit - total;
            total += value;
            blocks += " " + std::to_string(value);
            for (std::int32_t j = total; j >= 0; --j) {
                if (reachable[j] && j + value <= ValueLimit) reachable[j + value] = true;
            }
            // The same block added with the new total as the bound gives the same set.
            SumSet bounded = set;
            addBlock(set, value);
            addBlock(bounded, value, total);
            for (std::int32_t t = 0; t < TableSize; ++t) {
                ASSERT_EQ(isReachable(set, t), reachable[t])
                    << "total " << t << ", blocks" << blocks;
                ASSERT_EQ(isReachable(bounded, t), reachable[t])
                    << "total " << t << ", bounded by " << total << ", blocks" << blocks;
            }
            if (last) break;
        }
    }
}

}  // namespace
