#include "checker/jury_analysis.h"

#include "textio/integer_reading.h"

namespace {
constexpr std::int32_t WordCount =
    static_cast<std::int32_t>(sizeof(SumSet::words) / sizeof(std::uint64_t));
constexpr std::uint64_t LastWordMask = (std::uint64_t{1} << (ValueLimit % 64 + 1)) - 1;
constexpr std::int32_t DistinctLimit = mostDistinctValues(ValueLimit);

// The reachable totals of `count` blocks of each of the `distinct` values, from {0}: the copies of
// a value go in as blocks of 1, 2, 4, ... copies and the rest, whose selections reach every
// multiple of the value up to `count` copies, as the blocks one by one would.
void addBlocks(SumSet& set, const Int16* distinct, std::int32_t distinctCount,
               const Int16* valueCount) {
    std::int32_t reached = 0;
    for (std::int32_t i = 0; i < distinctCount; ++i) {
        const std::int32_t value = distinct[i];
        std::int32_t left = valueCount[value];
        for (std::int32_t copies = 1; left > 0; copies *= 2) {
            const std::int32_t taken = copies < left ? copies : left;
            left -= taken;
            reached += taken * value;
            addBlock(set, taken * value, reached);
        }
    }
}
}  // namespace

void addBlock(SumSet& set, std::int32_t value, std::int32_t largestTotal) {
    if (value <= 0) return;
    const std::int32_t wordShift = value / 64;
    const std::int32_t bitShift = value % 64;
    const std::int32_t top = largestTotal / 64;
    // Downwards, so every word is read before it is changed.
    if (bitShift == 0) {
        for (std::int32_t i = top; i >= wordShift; --i) {
            set.words[i] |= set.words[i - wordShift];
        }
    } else {
        for (std::int32_t i = top; i > wordShift; --i) {
            set.words[i] |= set.words[i - wordShift] << bitShift |
                            set.words[i - wordShift - 1] >> (64 - bitShift);
        }
        set.words[wordShift] |= set.words[0] << bitShift;
    }
    set.words[WordCount - 1] &= LastWordMask;
}

bool analyseJuryFile(TextReader& reader, JuryAnalysis& analysis, Outcome& outcome) {
    analysis = JuryAnalysis{};
    analysis.reachableSum.words[0] = 1;

    analysis.blockCount = toInt16(readInteger(reader));
    skipLine(reader);
    std::uint16_t status = takeIoStatus();
    if (status != 0) {
        setReadFault(outcome, reader, FileRole::Jury, ReadPhase::JuryCount, status);
        return false;
    }

    const std::int32_t blockCount = analysis.blockCount;
    std::int32_t total = 0;
    // Blocks of value 0 leave the reachable totals as they are and are counted apart: they can
    // make up nearly all of a long file, and one table entry counted up for each would chain
    // every step of the loop through memory.
    std::int32_t zeroBlocks = 0;
    std::int32_t valuesRead = 0;
    // The positive values in the order they first appear; their blocks go into the reachable
    // totals once all are read, a few steps for each value in place of one for each block.
    Int16 distinct[DistinctLimit] = {};
    std::int32_t distinctCount = 0;
    // False for a value beyond the tables, whose facts go into the outcome.
    const auto addValue = [&](Int16 value) {
        // The tables hold values and totals up to ValueLimit; a jury file beyond that is broken.
        // One unsigned test covers a negative value, a value above the limit, and the total.
        if (static_cast<std::uint16_t>(value) > ValueLimit - total) {
            outcome.kind = OutcomeKind::JuryOutOfRange;
            outcome.jury = JuryFacts{value, valuesRead + 1, total};
            return false;
        }
        if (value == 0) {
            ++zeroBlocks;
            return true;
        }
        total += value;
        // A new value keeps the sum of the distinct ones within the total, so within the limit.
        if (analysis.valueCount[value] == 0) distinct[distinctCount++] = value;
        analysis.valueCount[value] = addInt16(analysis.valueCount[value], 1);
        return true;
    };
    bool inRange = true;
    while (valuesRead < blockCount) {
        // Runs of plain short numbers, which cannot set a status; then one value of any kind,
        // with the status taken after it.
        readIntegerRun(
            reader,
            [&](std::int32_t value) {
                if (!addValue(toInt16(value))) {
                    inRange = false;
                    return false;
                }
                return ++valuesRead < blockCount;
            },
            [&](std::int32_t count) {
                // As many calls of the above with 0: each counts a block, the last one wanted
                // says stop.
                const std::int32_t wanted = blockCount - valuesRead;
                const std::int32_t taken = count < wanted ? count : wanted;
                zeroBlocks += taken;
                valuesRead += taken;
                return taken < wanted ? taken : taken - 1;
            });
        if (!inRange) return false;
        if (valuesRead == blockCount) break;
        const Int16 value = toInt16(readInteger(reader));
        status = takeIoStatus();
        if (status != 0) {
            setReadFault(outcome, reader, FileRole::Jury, ReadPhase::JuryValue, status);
            outcome.fault.position = valuesRead + 1;
            return false;
        }
        if (!addValue(value)) return false;
        ++valuesRead;
        // Once no number is left, every value still missing reads as 0: count them in one step.
        if (value == 0 && numbersEnded(reader)) {
            zeroBlocks += blockCount - valuesRead;
            valuesRead = blockCount;
        }
    }
    analysis.valueCount[0] = toInt16(zeroBlocks);
    analysis.electorTotal = static_cast<Int16>(total);

    close(reader);
    if (takeIoStatus() != 0) {
        outcome.kind = OutcomeKind::JuryCloseFailed;
        outcome.fault.file = FileRole::Jury;
        return false;
    }

    addBlocks(analysis.reachableSum, distinct, distinctCount, analysis.valueCount);
    const std::int32_t half = total / 2;
    analysis.evenSplitImpossible = total % 2 == 1 || !isReachable(analysis.reachableSum, half);
    if (analysis.evenSplitImpossible) {
        std::int32_t lower = half;
        while (lower > 0 && !isReachable(analysis.reachableSum, lower)) --lower;
        std::int32_t upper = half + 1;
        while (upper < total && !isReachable(analysis.reachableSum, upper)) ++upper;
        analysis.lowerSum = static_cast<Int16>(lower);
        analysis.upperSum = static_cast<Int16>(upper);
        if (lower + upper != total || upper - lower == 0) {
            outcome.kind = OutcomeKind::InternalContradiction;
            outcome.lowerSum = analysis.lowerSum;
            outcome.upperSum = analysis.upperSum;
            outcome.expected.electorTotal = analysis.electorTotal;
            return false;
        }
        analysis.expectedMargin = static_cast<Int16>(upper - lower);
    }
    return true;
}
