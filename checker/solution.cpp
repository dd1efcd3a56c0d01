#include "checker/solution.h"

namespace {

constexpr Int16 GroupUnreachable = 0x7FFF;

// The distinct nonzero values of the jury file, whose total is at most ValueLimit.
constexpr std::int32_t DistinctValueCapacity = mostDistinctValues(ValueLimit);

struct FewestTable {
    std::int32_t valueCount;             // distinct values
    Int16 value[DistinctValueCapacity];  // ascending
    Int16 count[DistinctValueCapacity];  // blocks of each
    // fewest[i][t]: the fewest blocks of the values value[i..] that make the total t.
    Int16 fewest[DistinctValueCapacity + 1][HalfTotalLimit + 1];
};

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): 45 KB, kept off the stack.
FewestTable fewestTable;

void buildFewestTable(const JuryAnalysis& analysis, std::int32_t half) {
    fewestTable.valueCount = 0;
    for (std::int32_t v = 1; v <= ValueLimit; ++v) {
        if (analysis.valueCount[v] > 0) {
            fewestTable.value[fewestTable.valueCount] = static_cast<Int16>(v);
            fewestTable.count[fewestTable.valueCount] = analysis.valueCount[v];
            ++fewestTable.valueCount;
        }
    }
    const std::int32_t n = fewestTable.valueCount;
    for (std::int32_t t = 0; t <= half; ++t) {
        fewestTable.fewest[n][t] = t == 0 ? 0 : GroupUnreachable;
    }
    for (std::int32_t i = n - 1; i >= 0; --i) {
        const std::int32_t v = fewestTable.value[i];
        const std::int32_t c = fewestTable.count[i];
        for (std::int32_t t = 0; t <= half; ++t) {
            std::int32_t best = GroupUnreachable;
            for (std::int32_t k = 0; k <= c && k * v <= t; ++k) {
                const std::int32_t rest = fewestTable.fewest[i + 1][t - k * v];
                if (rest != GroupUnreachable && rest + k < best) best = rest + k;
            }
            fewestTable.fewest[i][t] = static_cast<Int16>(best);
        }
    }
}

}  // namespace

BlockGroup correctGroup(const JuryAnalysis& analysis) {
    BlockGroup group{};
    const std::int32_t half = analysis.electorTotal / 2;
    buildFewestTable(analysis, half);
    // No even split: the caller does not ask then.
    if (fewestTable.fewest[0][half] == GroupUnreachable) return group;
    // From the smallest value up, as many blocks of it as still allow the fewest in all: an
    // ascending list with more of a smaller value is the smaller one.
    std::int32_t left = half;
    for (std::int32_t i = 0; i < fewestTable.valueCount && left > 0; ++i) {
        const std::int32_t v = fewestTable.value[i];
        const std::int32_t need = fewestTable.fewest[i][left];
        std::int32_t k = fewestTable.count[i];
        if (k > left / v) k = left / v;
        while (k > 0 && (fewestTable.fewest[i + 1][left - k * v] == GroupUnreachable ||
                         fewestTable.fewest[i + 1][left - k * v] + k != need)) {
            --k;
        }
        for (std::int32_t j = 0; j < k; ++j) group.values[group.count++] = static_cast<Int16>(v);
        left -= k * v;
    }
    return group;
}

GreedyAnswer greedyAnswer(const JuryAnalysis& analysis) {
    GreedyAnswer answer{};
    std::int32_t first = 0;
    std::int32_t second = 0;
    // Counts of the first side's values, then listed in ascending order.
    Int16 firstSide[TableSize] = {};
    for (std::int32_t v = ValueLimit; v >= 1; --v) {
        for (std::int32_t k = 0; k < analysis.valueCount[v]; ++k) {
            if (first <= second) {
                first += v;
                ++firstSide[v];
            } else {
                second += v;
            }
        }
    }
    answer.evenSplit = first == second;
    answer.margin = static_cast<Int16>(first > second ? first - second : second - first);
    if (answer.evenSplit) {
        for (std::int32_t v = 1; v <= ValueLimit; ++v) {
            for (std::int32_t k = 0; k < firstSide[v]; ++k) {
                answer.group.values[answer.group.count++] = static_cast<Int16>(v);
            }
        }
    }
    return answer;
}
