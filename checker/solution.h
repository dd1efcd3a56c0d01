#pragma once
// The correct answer to a jury file, as a solution writes it, and a greedy one that a plausible
// wrong solution writes.
//
// The group listed after "EI" is fixed by a rule: blocks of value 0 are never listed; the group
// has the fewest blocks that reach half the total; among those, its values in ascending order are
// the lexicographically smallest list.

#include <cstdint>

#include "checker/jury_analysis.h"

// The largest half of a total: the most a group adds up to.
constexpr std::int32_t HalfTotalLimit = ValueLimit / 2;

// The most blocks a group can hold: every listed block has a value of at least 1.
constexpr std::int32_t GroupCapacity = HalfTotalLimit;

struct BlockGroup {
    std::int32_t count;
    Int16 values[GroupCapacity];  // ascending
};

// The group after "EI" by the rule above, built from the jury file's counts of each value. The
// analysis must have an even split.
BlockGroup correctGroup(const JuryAnalysis& analysis);

// What a greedy solution answers: the blocks in descending order, each to the side with the
// smaller total (the first side on a tie). It answers "EI" with the first side's values in
// ascending order when the two sides end equal, else "JAH" with their difference.
struct GreedyAnswer {
    bool evenSplit;
    Int16 margin;      // when not evenSplit
    BlockGroup group;  // when evenSplit: the first side
};
GreedyAnswer greedyAnswer(const JuryAnalysis& analysis);
