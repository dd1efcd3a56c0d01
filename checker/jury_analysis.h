#pragma once
// The correct answer, worked out from the jury file: can the blocks be split into two groups with
// equal totals, and if not, what is the smallest difference between the two group totals?
//
// Jury file: the first number is n (the rest of its line is ignored), then n block values
// separated by any blanks; anything after them is ignored. A missing value reads as 0.

#include <cstdint>

#include "checker/outcome.h"
#include "textio/basic_types.h"
#include "textio/text_reader.h"

// The largest block value, the largest total recorded, and the last index of both tables.
constexpr Int16 ValueLimit = 1000;
constexpr std::int32_t TableSize = ValueLimit + 1;

// The most distinct nonzero values whose total is at most `limit`: the largest k with
// 1 + 2 + ... + k <= limit.
constexpr std::int32_t mostDistinctValues(std::int32_t limit) {
    std::int32_t k = 0;
    while ((k + 1) * (k + 2) / 2 <= limit) ++k;
    return k;
}

// The set of reachable totals 0..ValueLimit, one bit each.
struct SumSet {
    std::uint64_t words[(TableSize + 63) / 64];
};

inline bool isReachable(const SumSet& set, std::int32_t total) {
    return total >= 0 && total <= ValueLimit && ((set.words[total / 64] >> (total % 64)) & 1u) != 0;
}

// Adds every total t + value for t already in the set, as long as it stays within ValueLimit
// (a block joining each selection once). `value` must lie in 0..largestTotal, and
// `largestTotal`, at most ValueLimit, must be at least every total in the set plus `value`: the
// words of the set above it are neither read nor changed.
void addBlock(SumSet& set, std::int32_t value, std::int32_t largestTotal = ValueLimit);

struct JuryAnalysis {
    Int16 blockCount;            // n, as read
    Int16 electorTotal;          // S, the sum of all block values
    Int16 valueCount[TableSize]; // blocks left with each value; the answer check uses them up
    SumSet reachableSum;         // totals some selection of blocks reaches; 0 always
    bool evenSplitImpossible;    // the expected answer is "JAH"
    Int16 lowerSum;              // largest reachable total <= S / 2 (only when impossible)
    Int16 upperSum;              // smallest reachable total > S / 2 and <= S (only when impossible)
    Int16 expectedMargin;        // upperSum - lowerSum (only when impossible)
};

// Reads and closes the jury file, already open on `reader`, into `analysis`. Returns false on a
// failure, described in `outcome` with its facts: a read fault or a value outside 0..ValueLimit or
// a total above ValueLimit ("Viga sisendfaili lugemisel"), a close fault ("Viga sisendfaili
// sulgemisel"), or a failed self-check ("Sisemine vastuolu testimisprogrammis"); nothing is read
// after the failure.
bool analyseJuryFile(TextReader& reader, JuryAnalysis& analysis, Outcome& outcome);

