#include "checker/jury_analysis.h"

#include "checker/report.h"
#include "textio/integer_reading.h"

namespace {
constexpr std::int32_t WordCount =
    static_cast<std::int32_t>(sizeof(SumSet::words) / sizeof(std::uint64_t));
constexpr std::uint64_t LastWordMask = (std::uint64_t{1} << (ValueLimit % 64 + 1)) - 1;
}  // namespace

void addBlock(SumSet& set, std::int32_t value) {
    if (value <= 0) return;
    const std::int32_t wordShift = value / 64;
    const std::int32_t bitShift = value % 64;
    // Downwards, so every word is read before it is changed.
    if (bitShift == 0) {
        for (std::int32_t i = WordCount - 1; i >= wordShift; --i) {
            set.words[i] |= set.words[i - wordShift];
        }
    } else {
        for (std::int32_t i = WordCount - 1; i > wordShift; --i) {
            set.words[i] |= set.words[i - wordShift] << bitShift |
                            set.words[i - wordShift - 1] >> (64 - bitShift);
        }
        set.words[wordShift] |= set.words[0] << bitShift;
    }
    set.words[WordCount - 1] &= LastWordMask;
}

JuryAnalysis analyseJuryFile(TextReader& reader) {
    JuryAnalysis analysis{};
    analysis.reachableSum.words[0] = 1;

    analysis.blockCount = toInt16(readInteger(reader));
    skipLine(reader);
    if (takeIoStatus() != 0) reportFailure(message::JuryRead);

    const std::int32_t blockCount = analysis.blockCount;
    std::int32_t total = 0;
    // Blocks of value 0 leave the reachable totals as they are and are counted apart: they can
    // make up nearly all of a long file, and one table entry counted up for each would chain
    // every step of the loop through memory.
    std::int32_t zeroBlocks = 0;
    const auto addValue = [&](Int16 value) {
        // The tables hold values and totals up to ValueLimit; a jury file beyond that is broken.
        // One unsigned test covers a negative value, a value above the limit, and the total.
        if (static_cast<std::uint16_t>(value) > ValueLimit - total) {
            reportFailure(message::JuryRead);
        }
        if (value == 0) {
            ++zeroBlocks;
            return;
        }
        total += value;
        analysis.valueCount[value] = addInt16(analysis.valueCount[value], 1);
        addBlock(analysis.reachableSum, value);
    };
    std::int32_t valuesRead = 0;
    while (valuesRead < blockCount) {
        // Runs of plain short numbers, which cannot set a status; then one value of any kind,
        // with the status taken after it.
        readIntegerRun(reader, [&](std::int32_t value) {
            addValue(toInt16(value));
            return ++valuesRead < blockCount;
        });
        if (valuesRead == blockCount) break;
        const Int16 value = toInt16(readInteger(reader));
        if (takeIoStatus() != 0) reportFailure(message::JuryRead);
        addValue(value);
        ++valuesRead;
    }
    analysis.valueCount[0] = toInt16(zeroBlocks);
    analysis.electorTotal = static_cast<Int16>(total);

    close(reader);
    if (takeIoStatus() != 0) reportFailure(message::JuryClose);

    const std::int32_t half = total / 2;
    analysis.evenSplitImpossible = total % 2 == 1 || !contains(analysis.reachableSum, half);
    if (analysis.evenSplitImpossible) {
        std::int32_t lower = half;
        while (lower > 0 && !contains(analysis.reachableSum, lower)) --lower;
        std::int32_t upper = half + 1;
        while (upper < total && !contains(analysis.reachableSum, upper)) ++upper;
        if (lower + upper != total) reportFailure(message::InternalContradiction);
        if (upper - lower == 0) reportFailure(message::InternalContradiction);
        analysis.lowerSum = static_cast<Int16>(lower);
        analysis.upperSum = static_cast<Int16>(upper);
        analysis.expectedMargin = static_cast<Int16>(upper - lower);
    }
    return analysis;
}
