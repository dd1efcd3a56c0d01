// The correct group after "EI" (fewest blocks, then the smallest ascending list) against a brute
// force over every selection of blocks, and the greedy answer on files built to defeat it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "checker/run.h"
#include "checker/solution.h"
#include "platform/memory_platform.h"

namespace {

Judging& analysed(const std::string& jury) {
    memory_platform::reset();
    IoStatus = 0;
    memory_platform::addFile("rk.sis", jury);
    static Judging run;
    EXPECT_TRUE(loadJury(run, "rk.sis"));
    return run;
}

std::vector<int> values(const BlockGroup& group) {
    return std::vector<int>(group.values, group.values + group.count);
}

std::string juryFile(const std::vector<int>& blocks) {
    std::string text = std::to_string(blocks.size()) + "\n";
    for (const int b : blocks) text += std::to_string(b) + " ";
    return text + "\n";
}

// Every selection of the nonzero blocks with half the total: the fewest, then the smallest
// ascending list.
std::vector<int> bruteForceGroup(const std::vector<int>& blocks) {
    std::vector<int> nonzero;
    int total = 0;
    for (const int b : blocks) {
        total += b;
        if (b != 0) nonzero.push_back(b);
    }
    std::vector<int> best;
    bool found = false;
    for (std::uint32_t mask = 0; mask < (1u << nonzero.size()); ++mask) {
        std::vector<int> pick;
        int sum = 0;
        for (std::size_t i = 0; i < nonzero.size(); ++i) {
            if ((mask >> i) & 1u) {
                pick.push_back(nonzero[i]);
                sum += nonzero[i];
            }
        }
        if (sum * 2 != total) continue;
        std::sort(pick.begin(), pick.end());
        if (!found || pick.size() < best.size() || (pick.size() == best.size() && pick < best)) {
            best = pick;
            found = true;
        }
    }
    return best;
}

TEST(Solution, GroupRule) {
    struct Row {
        std::vector<int> blocks;
        std::vector<int> group;
    } rows[] = {
        {{1, 2, 3}, {3}},
        {{0, 0}, {}},
        {{}, {}},
        {{0, 5, 0, 5}, {5}},
        {{1, 1, 1, 1, 2, 2, 4, 4}, {4, 4}},
        {{1, 6, 2, 5, 3, 4, 3}, {1, 5, 6}},      // four groups of three blocks
        {{3, 3, 2, 2, 2}, {3, 3}},
        {{1, 1, 1, 1, 1, 1}, {1, 1, 1}},
        {{500, 250, 250}, {500}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(juryFile(row.blocks));
        const Judging& run = analysed(juryFile(row.blocks));
        ASSERT_FALSE(run.analysis.evenSplitImpossible);
        EXPECT_EQ(values(correctGroup(run.analysis)), row.group);
    }
}

TEST(Solution, GroupAgreesWithBruteForce) {
    std::mt19937 random(20261222);
    int evenSplits = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int n = static_cast<int>(random() % 13);
        const int top = 1 + static_cast<int>(random() % (trial % 3 == 0 ? 4 : 30));
        std::vector<int> blocks;
        for (int i = 0; i < n; ++i) blocks.push_back(static_cast<int>(random() % (top + 1)));
        const Judging& run = analysed(juryFile(blocks));
        if (run.analysis.evenSplitImpossible) continue;
        ++evenSplits;
        SCOPED_TRACE(juryFile(blocks));
        ASSERT_EQ(values(correctGroup(run.analysis)), bruteForceGroup(blocks));
    }
    EXPECT_GT(evenSplits, 500);
}

TEST(Solution, GreedyIsWrongWhereDescendingOrderFails) {
    // 3 3 2 2 2: greedy ends 7 against 5, though 3 + 3 = 2 + 2 + 2.
    const Judging& defeated = analysed("5\n3 3 2 2 2\n");
    ASSERT_FALSE(defeated.analysis.evenSplitImpossible);
    const GreedyAnswer wrong = greedyAnswer(defeated.analysis);
    EXPECT_FALSE(wrong.evenSplit);
    EXPECT_EQ(wrong.margin, 2);

    // 4 3 2 1: greedy puts 4 + 1 against 3 + 2.
    const Judging& easy = analysed("4\n1 2 3 4\n");
    const GreedyAnswer right = greedyAnswer(easy.analysis);
    EXPECT_TRUE(right.evenSplit);
    EXPECT_EQ(values(right.group), (std::vector<int>{1, 4}));

    // No even split: greedy's difference, here the smallest one too.
    const Judging& odd = analysed("3\n2 4 7\n");
    const GreedyAnswer jah = greedyAnswer(odd.analysis);
    EXPECT_FALSE(jah.evenSplit);
    EXPECT_EQ(jah.margin, 1);
}

}  // namespace
