// Random jury files and answers, judged by the whole checker and by a small oracle of the test's
// own: the truth comes from trying every subset of the blocks, and the expected message from
// walking the answer as it was built, never from the checker's code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/unit/checker_harness.h"
#include "tests/unit/reader_script.h"

namespace {

using namespace checker_harness;

// One engine serves the whole test, so a fixed seed repeats the same cases, and adding or removing
// a single draw changes every case after it. Plain modulo is used because the standard leaves the
// algorithms of its distributions to each library.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    // 0 .. count - 1.
    int below(int count) {
        // The count must be at least 1, since 0 would divide by zero. The slight bias of the
        // modulo does not matter for choosing cases.
        return static_cast<int>(engine_() % static_cast<std::uint32_t>(count));
    }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool percent(int chance) { return below(100) < chance; }
    template <typename T>
    const T& of(const std::vector<T>& items) {
        // The list must not be empty. The reference points into it, so when a temporary vector is
        // passed the result has to be copied or used within the same statement.
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }
    template <typename T>
    void shuffle(std::vector<T>& items) {
        // Position i - 1 takes an element from 0 to i - 1, itself included, so lists of 0 or 1
        // elements draw nothing.
        for (std::size_t i = items.size(); i > 1; --i) {
            std::swap(items[i - 1], items[static_cast<std::size_t>(below(static_cast<int>(i)))]);
        }
    }

private:
    std::mt19937 engine_;
};

std::string digitsIn(std::uint64_t value, unsigned base, bool upper) {
    const char* const digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    // The lowest digit comes out first and each later one goes in front: 26 in base 16 gives "a",
    // then "1a". The body runs once even for 0, which therefore yields "0" and not an empty
    // string.
    do {
        out.insert(out.begin(), digits[value % base]);
        value /= base;
    } while (value != 0);
    return out;
}

std::string repeatedZeros(int count) { return std::string(static_cast<std::size_t>(count), '0'); }

// A number in one of the notations the checker reads; mostly plain decimal.
std::string written(Random& random, std::int64_t value) {
    if (value < 0) {
        std::string magnitude;
        // The magnitude is drawn again while it starts with a plus, so that the minus is never
        // followed by a second sign.
        do magnitude = written(random, -value);
        while (magnitude[0] == '+');
        return "-" + magnitude;
    }
    const auto v = static_cast<std::uint64_t>(value);
    if (random.percent(60)) return std::to_string(v);
    switch (random.below(8)) {
    case 0: return "+" + std::to_string(v);
    case 1: return repeatedZeros(random.between(1, 3)) + std::to_string(v);
    case 2: return "$" + digitsIn(v, 16, random.percent(50));
    case 3: return (random.percent(50) ? "0x" : "0X") + digitsIn(v, 16, random.percent(50));
    case 4: return "0x000" + digitsIn(v, 16, true);
    case 5: return "%" + digitsIn(v, 2, true);
    case 6: return "&" + digitsIn(v, 8, true);
    default: return value == 0 ? "-0" : std::to_string(v);
    }
}

// The 16-bit two's-complement value congruent to `value` modulo 65536.
int low16(std::int64_t value) {
    // The remainder of a negative number is negative in C++, hence the added 65536 and the second
    // modulo: -1 becomes 65535 and then -1 again, 65541 becomes 5, and 40000 becomes -25536.
    const std::int64_t m = ((value % 65536) + 65536) % 65536;
    return static_cast<int>(m >= 32768 ? m - 65536 : m);
}

const std::vector<std::string> LineEndStyles = {"\r\n", "\n", "\r"};

// Blanks between two values of the jury file: spaces, tabs, line ends, blank lines.
std::string juryGap(Random& random, const std::string& lineEnd) {
    // Each gap holds at least one blank, otherwise two neighbouring values would run together into
    // one token. The single space is listed twice to make it likelier.
    const std::vector<std::string> gaps = {" ", " ", "  ", "\t", lineEnd, lineEnd + lineEnd,
                                           " " + lineEnd + "\t", "\t " + lineEnd};
    return random.of(gaps);
}

struct Jury {
    std::vector<int> blocks;  // every block the checker counts, values missing from the file as 0
    std::string bytes;
};

Jury makeJury(Random& random) {
    const std::string lineEnd = random.of(LineEndStyles);
    // At most 14 blocks keeps bruteForce to 16384 subsets for each jury file.
    const int n = random.percent(4) ? 0 : random.between(1, 14);
    // Small limits give many equal blocks, large ones more distinct values. The largest, 150, is
    // also the bound up to which evenSplitAnswers looks for absent values, so the two must change
    // together.
    const int largest = random.of(std::vector<int>{6, 12, 60, 150});
    Jury jury;
    int total = 0;
    for (int i = 0; i < n; ++i) {
        // The cap keeps the total within 1000, beyond which a jury file is rejected before the
        // answer matters. With 950 reached, a draw of 120 becomes 50 and all later blocks become
        // 0.
        const int value = std::min(random.between(0, largest), 1000 - total);
        jury.blocks.push_back(value);
        total += value;
    }
    // Sometimes the file ends early: the missing values read as 0.
    const int listed = n > 0 && random.percent(8) ? n - random.between(1, std::min(n, 3)) : n;
    // The count written to the file stays n, so these zeros are still blocks: they add nothing to
    // a sum, but each lets an answer list one more 0.
    for (int i = listed; i < n; ++i) jury.blocks[static_cast<std::size_t>(i)] = 0;

    std::string& out = jury.bytes;
    if (random.percent(10)) out += "  ";
    out += written(random, n);
    out += random.of(std::vector<std::string>{"", "", " blocks follow", "\t3 4 5", " x,y;z", "  "});
    out += lineEnd;
    for (int i = 0; i < listed; ++i) {
        if (i > 0) out += juryGap(random, lineEnd);
        else if (random.percent(20)) out += " \t";
        out += written(random, jury.blocks[static_cast<std::size_t>(i)]);
    }
    // Trailing words are added only when all n values are listed. In a shortened file "end" would
    // stand where a missing value is expected and would no longer read as 0.
    if (listed == n && random.percent(15)) out += juryGap(random, lineEnd) + "end 1,2 x";
    if (random.percent(70)) out += lineEnd;
    return jury;
}

struct Truth {
    int total;
    bool evenSplit;
    int margin;                  // the smallest |S - 2x| over all subsets, 0 for an even split
    std::vector<int> half;       // a subset of the blocks that reaches the smallest difference
    std::vector<int> otherHalf;  // the blocks outside it
};

// Bit i of the subset number says whether block i is taken, so the work doubles with each block.
// For 2, 4 and 7 the total is 13, and subset 3 takes 2 and 4: |13 - 12| = 1 is the margin, with 7
// as the other half. With no blocks the one empty subset gives an even split of 0.
Truth bruteForce(const std::vector<int>& blocks) {
    Truth truth{0, false, 0, {}, {}};
    for (const int b : blocks) truth.total += b;
    const std::uint32_t subsets = 1u << blocks.size();
    int best = -1;
    std::uint32_t bestSubset = 0;
    for (std::uint32_t subset = 0; subset < subsets; ++subset) {
        int sum = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (subset & (1u << i)) sum += blocks[i];
        }
        const int difference = std::abs(truth.total - 2 * sum);
        // A negative best means that nothing has been tried yet. Of subsets with equal differences
        // the first is kept, so a total of 0 always leaves half empty.
        if (best < 0 || difference < best) {
            best = difference;
            bestSubset = subset;
        }
    }
    truth.margin = best;
    truth.evenSplit = best == 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        (bestSubset & (1u << i) ? truth.half : truth.otherHalf).push_back(blocks[i]);
    }
    return truth;
}

// One token of an answer: a number as written, or a token that does not parse.
struct Item {
    std::string text;
    bool parses;
    std::int64_t value;
};

// No lines at all and one empty line are different answers: the first renders as the word alone,
// the second adds a line end after it. The kind only labels a failure and has no part in the
// expected result.
struct Answer {
    const char* kind;
    std::string word;                      // line 1
    std::vector<std::vector<Item>> lines;  // the lines after it
    bool finalLineEnd;
};

Item number(Random& random, std::int64_t value) {
    return Item{written(random, value), true, value};
}

Item malformed(Random& random) {
    // None of these contains a blank, so each stays one token. 2147483648 is one above the largest
    // signed 32-bit number and counts as unreadable, whereas 40000 is read and then narrowed to 16
    // bits.
    const std::vector<std::string> tokens = {"1x", "1,", "+-2", "$", "0x", "%2", "&9", "1.0",
                                             "2147483648", "$1FFFFFFFF", "5,6", "12a", "--1"};
    return Item{random.of(tokens), false, 0};
}

// The values are taken by copy, so shuffling them leaves the caller's list in its order.
std::vector<Item> numbers(Random& random, std::vector<int> values) {
    random.shuffle(values);
    std::vector<Item> items;
    for (const int v : values) items.push_back(number(random, v));
    return items;
}

void insertAnywhere(Random& random, std::vector<Item>& items, Item item) {
    // The position may equal the size, which appends; an empty list is fine too.
    const int at = random.between(0, static_cast<int>(items.size()));
    items.insert(items.begin() + at, std::move(item));
}

std::string render(Random& random, const Answer& answer, const std::string& lineEnd) {
    const std::vector<std::string> indents = {"", "", " ", "\t", "  \t"};
    const std::vector<std::string> separators = {" ", " ", "\t", "  ", " \t "};
    std::string out = answer.word;
    for (const std::vector<Item>& line : answer.lines) {
        // The line end goes before each line rather than after it, so whether the file finishes
        // with one depends on finalLineEnd alone.
        out += lineEnd + random.of(indents);
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i > 0) out += random.of(separators);
            out += line[i].text;
        }
        if (random.percent(20)) out += random.of(separators);
    }
    if (answer.finalLineEnd) out += lineEnd;
    return out;
}

// The report for `answer`, from the rules of the answer file alone.
std::string oracle(const std::vector<int>& blocks, const Truth& truth, const Answer& answer) {
    const std::string word = answer.word.substr(0, 255);
    if (word != (truth.evenSplit ? "EI" : "JAH")) {
        return verdictReport(0, (text::WrongAnswerPrefix + word).substr(0, 255));
    }
    if (!truth.evenSplit) {
        // The margin is the first token after line 1, blank lines skipped; none reads as 0.
        for (const std::vector<Item>& line : answer.lines) {
            if (line.empty()) continue;
            // Only the first token of the line is looked at, so words after the margin change
            // nothing.
            if (!line[0].parses) return verdictReport(0, text::AnswerRead);
            // The margin is compared after narrowing to 16 bits: for an expected 1, both 65537 and
            // -131071 are accepted.
            return low16(line[0].value) == truth.margin ? verdictReport(100, text::Accepted)
                                                        : verdictReport(0, text::WrongMargin);
        }
        return truth.margin == 0 ? verdictReport(100, text::Accepted)
                                 : verdictReport(0, text::WrongMargin);
    }
    // Only line 2 counts; each value uses up one block of that value.
    std::vector<int> left(1001, 0);
    // The table covers 0 to 1000, which makeJury guarantees for every block.
    for (const int b : blocks) ++left[static_cast<std::size_t>(b)];
    int sum = 0;
    if (!answer.lines.empty()) {
        // The first item that fails decides the report, so an unreadable token after a value with
        // no block left is never reported. The range test must come before the table lookup,
        // because a narrowed value can be negative or far above 1000.
        for (const Item& item : answer.lines[0]) {
            if (!item.parses) return verdictReport(0, text::AnswerRead);
            const int v = low16(item.value);
            if (v < 0 || v > 1000 || left[static_cast<std::size_t>(v)] == 0) {
                return verdictReport(0, text::InvalidValue);
            }
            --left[static_cast<std::size_t>(v)];
            sum = low16(sum + v);
        }
    }
    // The total is even here, since an even split exists, so the halving loses nothing.
    return sum == truth.total / 2 ? verdictReport(100, text::Accepted)
                                  : verdictReport(0, text::WrongSum);
}

// Each kind says how an answer was built, not what verdict it deserves; the oracle decides that.
// Leaving out a block of 0, for instance, still gives a correct answer.
std::vector<Answer> evenSplitAnswers(Random& random, const std::vector<int>& blocks,
                                     const Truth& truth) {
    std::vector<Answer> answers;
    const auto listing = [&](const char* kind, std::vector<Item> line) {
        answers.push_back(Answer{kind, "EI", {std::move(line)}, random.percent(70)});
        // Later lines are never read.
        if (random.percent(20)) {
            answers.back().lines.push_back({malformed(random), number(random, 1)});
        }
    };
    listing("one half", numbers(random, truth.half));
    listing("the other half", numbers(random, truth.otherHalf));
    const std::vector<std::string> words = {"JAH", "ei", "EI ", " EI", "E I", "", "EI\t",
                                            std::string(300, 'E')};
    answers.push_back(Answer{"wrong word", random.of(words), {numbers(random, truth.half)}, true});
    // With no values the sum is 0, so this answer and the next one are right only when the blocks
    // total 0.
    answers.push_back(Answer{"no line 2", "EI", {}, random.percent(50)});
    answers.push_back(Answer{"empty line 2", "EI", {{}, numbers(random, truth.half)}, true});

    std::vector<Item> line = numbers(random, truth.half);
    // Every value of the half has a block to use up, so the oracle always gets as far as the
    // unreadable token.
    insertAnywhere(random, line, malformed(random));
    listing("a token that does not parse", line);

    // None of these can match a block after narrowing: 65535 becomes -1, 32768 becomes -32768 and
    // 40000 becomes -25536.
    std::vector<int> absent = {1001, -1, 65535, 32768, 40000};
    for (int v = 0; v <= 150; ++v) {
        if (std::find(blocks.begin(), blocks.end(), v) == blocks.end()) absent.push_back(v);
    }
    line = numbers(random, truth.half);
    insertAnywhere(random, line, number(random, random.of(absent)));
    listing("a value that is no block", line);

    std::vector<int> split = truth.half;
    const int cut = random.between(0, static_cast<int>(split.size()));
    answers.push_back(Answer{"values over two lines", "EI",
                             {numbers(random, std::vector<int>(split.begin(), split.begin() + cut)),
                              numbers(random, std::vector<int>(split.begin() + cut, split.end()))},
                             random.percent(50)});

    // The half is empty when the blocks total 0, and taking the last element of an empty list
    // would be undefined.
    if (!truth.half.empty()) {
        std::vector<int> values = truth.half;
        random.shuffle(values);
        const int v = values.back();
        line = numbers(random, values);
        // The report depends on the other half. With blocks 1, 2, 3 the second 1 has no block left
        // and is invalid; with blocks 5 and 5 the second 5 is allowed and the sum of 10 is wrong.
        insertAnywhere(random, line, number(random, v));
        listing("a value used twice", line);

        line = numbers(random, values);
        line.back() = number(random, v + random.of(std::vector<int>{65536, -65536, 131072}));
        listing("a value written 65536 away", line);

        line = numbers(random, values);
        line.back() = number(random, v + random.of(std::vector<int>{1, -1}));
        listing("a value off by one", line);

        values.pop_back();
        listing("a value left out", numbers(random, values));
    }
    if (!truth.otherHalf.empty()) {
        std::vector<int> values = truth.half;
        // The extra value has a block of its own, so it passes the value check and only the sum
        // can give it away.
        values.push_back(random.of(truth.otherHalf));
        listing("a value too many", numbers(random, values));
    }
    return answers;
}

std::vector<Answer> noEvenSplitAnswers(Random& random, const Truth& truth) {
    std::vector<Answer> answers;
    const auto margin = [&](const char* kind, Item item) {
        Answer answer{kind, "JAH", {}, random.percent(70)};
        // Up to two empty lines come before the margin, which must be found all the same.
        for (int blank = random.below(3); blank > 0; --blank) answer.lines.push_back({});
        std::vector<Item> line = {std::move(item)};
        // This item stands for several words and is marked unreadable, yet it never affects the
        // result because it follows the margin.
        if (random.percent(30)) line.push_back(Item{"extra words 1,2", false, 0});
        answer.lines.push_back(line);
        if (random.percent(20)) answer.lines.push_back({malformed(random)});
        answers.push_back(answer);
    };
    margin("the margin", number(random, truth.margin));
    margin("the margin + 65536", number(random, truth.margin + 65536));
    margin("the margin - 131072", number(random, truth.margin - 131072));
    margin("the margin + 1", number(random, truth.margin + 1));
    // The margin is at least 1 here, so this is never negative; for a margin of 1 it writes 0, the
    // same value that a missing margin reads as.
    margin("the margin - 1", number(random, truth.margin - 1));
    margin("a margin that does not parse", malformed(random));
    answers.push_back(Answer{"no margin", "JAH", {}, random.percent(50)});
    const std::vector<std::string> words = {"EI", "jah", "JAH ", " JAH", "JAH\t", "",
                                            "JAH " + std::to_string(truth.margin),
                                            std::string(300, 'J')};
    answers.push_back(
        Answer{"wrong word", random.of(words), {{number(random, truth.margin)}}, true});
    return answers;
}

TEST(RandomJudging, AgainstBruteForce) {
    Random random(20240611);
    const std::vector<std::int32_t> chunks(std::begin(reader_script::ChunkSizes),
                                           std::end(reader_script::ChunkSizes));
    int failures = 0;
    int evenSplits = 0;
    // Ten failures stop further rounds, but the current round still runs all its answers, so more
    // than ten may be reported. An early stop can also make the lower bound on even splits fail.
    for (int round = 0; round < 500 && failures < 10; ++round) {
        const Jury jury = makeJury(random);
        const Truth truth = bruteForce(jury.blocks);
        evenSplits += truth.evenSplit ? 1 : 0;
        const std::vector<Answer> answers = truth.evenSplit
                                                ? evenSplitAnswers(random, jury.blocks, truth)
                                                : noEvenSplitAnswers(random, truth);
        for (const Answer& answer : answers) {
            const std::string bytes = render(random, answer, random.of(LineEndStyles));
            const std::string expected = oracle(jury.blocks, truth, answer);
            freshMachine();
            // The two files draw their read sizes separately, and the expected report takes no
            // account of either, so a result that depends on where a read ends shows up as a
            // failure.
            memory_platform::addFile("rk.sis", jury.bytes, random.of(chunks));
            memory_platform::addFile("rk.val", bytes, random.of(chunks));
            const RunResult run = judge();
            // The exit code must be 0 for wrong and unreadable answers as well; only the output
            // tells the verdicts apart.
            if (run.exitCode != 0 || run.output != expected) {
                ++failures;
                ADD_FAILURE() << answer.kind << "\n  rk.sis: " << reader_script::visible(jury.bytes)
                              << "\n  rk.val: " << reader_script::visible(bytes)
                              << "\n  expected: " << reader_script::visible(expected)
                              << "\n  got:      " << reader_script::visible(run.output)
                              << "\n  exit code " << run.exitCode;
            }
        }
    }
    // The generator must reach both kinds of jury file often.
    EXPECT_GT(evenSplits, 100);
    EXPECT_LT(evenSplits, 400);
}

}  // namespace
