// The outcome of a run and the facts behind it, one row per kind of outcome, through the
// in-memory platform at several read sizes, so that offsets across buffer refills are exact.
// Closing an open reader never fails and reachable totals always pair up, so the kinds
// JuryCloseFailed, AnswerCloseFailed and InternalContradiction have no row: no file reaches them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "checker/large_buffer.h"
#include "checker/legacy_message.h"
#include "checker/run.h"
#include "platform/memory_platform.h"
#include "textio/text_reader.h"

namespace {

constexpr std::size_t NoFault = SIZE_MAX;
constexpr std::size_t OpenFails = SIZE_MAX - 1;

struct FactsRow {
    const char* name;
    const char* jury;    // nullptr: no jury file
    const char* answer;  // nullptr: no answer file
    OutcomeKind kind;
    std::string message;
    // The facts that the kind carries; the rest of the row is ignored for it.
    ReadPhase phase = ReadPhase::None;
    std::uint16_t status = 0;
    std::string token = "";
    std::int64_t offset = 0;     // token offset, or the value's
    std::int32_t position = 0;   // of the value, jury or answer
    std::int32_t first = 0;      // margin: claimed; value: value; sum: reached; jury: value
    std::int32_t second = 0;     // margin: expected; value: jury blocks; sum: half; jury: total
    std::int32_t third = 0;      // value: 1 when out of range; sum: values read
    const char* faultyFile = nullptr;
    std::size_t faultAt = NoFault;
};

const std::string AnswerRead = "Viga v\x84ljundfaili lugemisel";
// Line 1 far longer than the 255 bytes compared, and than the reader's own buffer.
const std::string LongLineOne = std::string(1000, 'x') + "\r\n1\r\n";
const std::string JuryRead = "Viga sisendfaili lugemisel";

std::string text(const BoundedString& s) { return std::string(s.bytes, s.length); }

void expectFacts(const FactsRow& row, const Outcome& got) {
    EXPECT_EQ(got.kind, row.kind);
    EXPECT_EQ(text(legacyMessage(got)), row.message);
    switch (row.kind) {
        case OutcomeKind::Accepted:
            EXPECT_EQ(legacyScore(got.kind), 100);
            break;
        case OutcomeKind::WrongAnswerWord:
            EXPECT_EQ(text(got.word.line), row.token);
            EXPECT_STREQ(got.word.expected, row.position == 1 ? "JAH" : "EI");
            break;
        case OutcomeKind::WrongMargin:
            EXPECT_EQ(got.margin.claimed, row.first);
            EXPECT_EQ(got.margin.expected, row.second);
            break;
        case OutcomeKind::InvalidValue:
            EXPECT_EQ(got.value.value, row.first);
            EXPECT_EQ(got.value.position, row.position);
            EXPECT_EQ(got.value.offset, row.offset);
            EXPECT_EQ(got.value.outOfRange, row.third == 1);
            EXPECT_EQ(got.value.juryBlocks, row.second);
            break;
        case OutcomeKind::WrongSum:
            EXPECT_EQ(got.sum.reached, row.first);
            EXPECT_EQ(got.sum.half, row.second);
            EXPECT_EQ(got.sum.valueCount, row.third);
            break;
        case OutcomeKind::AnswerReadFault:
        case OutcomeKind::JuryReadFault:
            EXPECT_EQ(got.fault.file, row.kind == OutcomeKind::JuryReadFault ? FileRole::Jury
                                                                             : FileRole::Answer);
            EXPECT_EQ(got.fault.phase, row.phase);
            EXPECT_EQ(got.fault.status, row.status);
            EXPECT_EQ(isBadNumber(got.fault), !row.token.empty());
            if (!row.token.empty()) {
                EXPECT_EQ(text(got.fault.token), row.token);
                EXPECT_EQ(got.fault.tokenOffset, row.offset);
            }
            if (row.phase == ReadPhase::JuryValue || row.phase == ReadPhase::AnswerValue) {
                EXPECT_EQ(got.fault.position, row.position);
            }
            break;
        case OutcomeKind::JuryOutOfRange:
            EXPECT_EQ(got.jury.value, row.first);
            EXPECT_EQ(got.jury.position, row.position);
            EXPECT_EQ(got.jury.total, row.second);
            break;
        case OutcomeKind::JuryOpenFailed:
        case OutcomeKind::AnswerOpenFailed:
            EXPECT_EQ(got.fault.status, row.status);
            break;
        case OutcomeKind::PathTooLong:
            EXPECT_EQ(got.fault.file, row.position == 1 ? FileRole::Jury : FileRole::Answer);
            break;
        default:
            ADD_FAILURE() << "no file reaches this kind";
    }
    if (isWrongAnswer(row.kind)) {
        EXPECT_EQ(legacyScore(got.kind), 0);
    }
}

TEST(OutcomeFacts, OneRowPerKind) {
    const char* const ei = "3\r\n1 2 3\r\n";         // half 3
    const char* const jah = "3\r\n2 4 7\r\n";        // margin 1
    const FactsRow rows[] = {
        {"EI accepted", ei, "EI\r\n1 2\r\n", OutcomeKind::Accepted, "OK"},
        {"JAH accepted", jah, "JAH\r\n1\r\n", OutcomeKind::Accepted, "OK"},
        {"answer word", jah, "jah\r\n1\r\n", OutcomeKind::WrongAnswerWord, "Vale vastus jah",
         ReadPhase::None, 0, "jah", 0, 1},
        {"answer word EI", ei, "EI \r\n3\r\n", OutcomeKind::WrongAnswerWord, "Vale vastus EI ",
         ReadPhase::None, 0, "EI ", 0, 2},
        {"margin narrowed", jah, "JAH\r\n65541\r\n", OutcomeKind::WrongMargin,
         "Vale h\x84\x84lte vahe", ReadPhase::None, 0, "", 0, 0, 5, 1},
        {"value used up", ei, "EI\r\n1 1\r\n", OutcomeKind::InvalidValue,
         "Lubamatu valijameeste arv", ReadPhase::None, 0, "", 7, 2, 1, 1, 0},
        {"value used up, far from the end of the buffer", ei, "EI\r\n2 2               x",
         OutcomeKind::InvalidValue, "Lubamatu valijameeste arv", ReadPhase::None, 0, "", 7, 2, 2,
         1, 0},
        {"value above 1000, after a long blank run", ei,
         "EI\r\n                                                                     1001",
         OutcomeKind::InvalidValue, "Lubamatu valijameeste arv", ReadPhase::None, 0, "", 74, 1,
         1001, 0, 1},
        {"value negative", ei, "EI\r\n2 -1", OutcomeKind::InvalidValue,
         "Lubamatu valijameeste arv", ReadPhase::None, 0, "", 7, 2, -1, 0, 1},
        {"value with no block", "4\r\n1 2 3 2\r\n", "EI\r\n2\t2 2", OutcomeKind::InvalidValue,
         "Lubamatu valijameeste arv", ReadPhase::None, 0, "", 9, 3, 2, 2, 0},
        {"value absent from the jury file", ei, "EI\r\n4", OutcomeKind::InvalidValue,
         "Lubamatu valijameeste arv", ReadPhase::None, 0, "", 5, 1, 4, 0, 0},
        {"value 1000, in range, absent from the jury file", "2\r\n1 1\r\n", "EI\r\n1000\r\n",
         OutcomeKind::InvalidValue, "Lubamatu valijameeste arv", ReadPhase::None, 0, "", 5, 1,
         1000, 0, 0},
        // A value that reads as 0 because no token follows (a form feed keeps the line open) is
        // placed where the reading stopped: one past the end of the file, or the Ctrl-Z.
        {"value missing at the end of the file", ei, "EI\r\n1 \x0c\r\n",
         OutcomeKind::InvalidValue, "Lubamatu valijameeste arv", ReadPhase::None, 0, "", 10, 2,
         0, 0, 0},
        {"value missing before a Ctrl-Z", ei, "EI\r\n\x0c\x1a 3", OutcomeKind::InvalidValue,
         "Lubamatu valijameeste arv", ReadPhase::None, 0, "", 6, 1, 0, 0, 0},
        {"sum", ei, "EI\r\n1\r\n2", OutcomeKind::WrongSum, "Vale h\x84\x84lte summa",
         ReadPhase::None, 0, "", 0, 0, 1, 3, 1},
        {"value narrowed to 0", "2\r\n500 500\r\n", "EI\r\n$10000 500", OutcomeKind::InvalidValue,
         "Lubamatu valijameeste arv", ReadPhase::None, 0, "", 5, 1, 0, 0, 0},
        {"bad number on line 2", ei, "EI\r\n1 2x\r\n", OutcomeKind::AnswerReadFault, AnswerRead,
         ReadPhase::AnswerValue, StatusBadNumber, "2x", 7, 2},
        {"bad margin", jah, "JAH\r\n\r\n  12x", OutcomeKind::AnswerReadFault, AnswerRead,
         ReadPhase::AnswerMargin, StatusBadNumber, "12x", 10},
        {"read fault in line 1", ei, "EI\r\n3\r\n", OutcomeKind::AnswerReadFault, AnswerRead,
         ReadPhase::AnswerWord, 5, "", 0, 0, 0, 0, 0, "rk.val", 1},
        {"read fault deep in a long line 1", ei, LongLineOne.c_str(), OutcomeKind::AnswerReadFault,
         AnswerRead, ReadPhase::AnswerWord, 5, "", 0, 0, 0, 0, 0, "rk.val", 600},
        {"read fault after the values", ei, "EI\r\n3  \r\n", OutcomeKind::AnswerReadFault,
         AnswerRead, ReadPhase::AnswerLineEnd, 5, "", 0, 0, 0, 0, 0, "rk.val", 6},
        {"no jury file", nullptr, "EI\r\n", OutcomeKind::JuryOpenFailed,
         "Viga sisendfaili avamisel", ReadPhase::None, 2},
        {"jury open fails", ei, "EI\r\n", OutcomeKind::JuryOpenFailed,
         "Viga sisendfaili avamisel", ReadPhase::None, 13, "", 0, 0, 0, 0, 0, "rk.sis",
         OpenFails},
        {"bad n", "x3\r\n1\r\n", "EI\r\n", OutcomeKind::JuryReadFault, JuryRead,
         ReadPhase::JuryCount, StatusBadNumber, "x3", 1},
        {"bad jury value", "3\r\n1\r\n 2e 3", "EI\r\n", OutcomeKind::JuryReadFault, JuryRead,
         ReadPhase::JuryValue, StatusBadNumber, "2e", 8, 2},
        {"jury read fault", ei, "EI\r\n", OutcomeKind::JuryReadFault, JuryRead,
         ReadPhase::JuryValue, 5, "", 0, 3, 0, 0, 0, "rk.sis", 7},
        {"jury value above 1000", "3\r\n1 1001 3\r\n", "EI\r\n", OutcomeKind::JuryOutOfRange,
         JuryRead, ReadPhase::None, 0, "", 0, 2, 1001, 1},
        {"jury total above 1000", "3\r\n700 1 $190\r\n", "EI\r\n", OutcomeKind::JuryOutOfRange,
         JuryRead, ReadPhase::None, 0, "", 0, 3, 400, 701},
        {"jury value negative", "2\r\n5 -1\r\n", "EI\r\n", OutcomeKind::JuryOutOfRange,
         JuryRead, ReadPhase::None, 0, "", 0, 2, -1, 5},
        {"no answer file", ei, nullptr, OutcomeKind::AnswerOpenFailed,
         "Viga v\x84ljundfaili avamisel", ReadPhase::None, 2},
    };
    const std::int32_t chunks[] = {1, 3, 7, 256, 0};
    // The reader's own 256 bytes (0), a small odd buffer, and the front ends' large one: the
    // decisions and the facts are the same whatever the buffer.
    static unsigned char buffers[LargeReaderBufferSize];
    const std::int32_t bufferSizes[] = {0, 67, LargeReaderBufferSize};
    for (const FactsRow& row : rows) {
        for (const std::int32_t chunk : chunks) {
            for (const std::int32_t bufferSize : bufferSizes) {
                SCOPED_TRACE(std::string(row.name) + ", read size " + std::to_string(chunk) +
                             ", buffer " + std::to_string(bufferSize));
                memory_platform::reset();
                IoStatus = 0;
                if (row.jury != nullptr) memory_platform::addFile("rk.sis", row.jury, chunk);
                if (row.answer != nullptr) memory_platform::addFile("rk.val", row.answer, chunk);
                if (row.faultAt == OpenFails) {
                    memory_platform::failOpen(row.faultyFile, row.status);
                } else if (row.faultAt != NoFault) {
                    memory_platform::failReadAt(row.faultyFile, row.faultAt, row.status);
                }
                static Judging run;
                run.readBuffer = bufferSize == 0 ? nullptr : buffers;
                run.readBufferSize = bufferSize;
                judge(run, "rk.sis", "rk.val");
                expectFacts(row, run.outcome);
                EXPECT_EQ(IoStatus, 0);
            }
        }
    }
}

TEST(OutcomeFacts, ExpectedAnswerOnceTheJuryFileIsRead) {
    memory_platform::reset();
    IoStatus = 0;
    memory_platform::addFile("rk.sis", "3\r\n5 5 2\r\n");
    memory_platform::addFile("rk.val", "EI\r\n");
    static Judging run;
    judge(run, "rk.sis", "rk.val");
    EXPECT_EQ(run.outcome.kind, OutcomeKind::WrongAnswerWord);
    EXPECT_TRUE(run.outcome.expected.known);
    EXPECT_TRUE(run.outcome.expected.evenSplitImpossible);
    EXPECT_EQ(run.outcome.expected.blockCount, 3);
    EXPECT_EQ(run.outcome.expected.electorTotal, 12);
    EXPECT_EQ(run.outcome.expected.expectedMargin, 2);

    // The answer's values use up a copy: the analysis keeps the jury file's counts.
    memory_platform::reset();
    memory_platform::addFile("rk.sis", "3\r\n1 2 3\r\n");
    memory_platform::addFile("rk.val", "EI\r\n1 2\r\n");
    judge(run, "rk.sis", "rk.val");
    EXPECT_EQ(run.outcome.kind, OutcomeKind::Accepted);
    EXPECT_EQ(run.analysis.valueCount[1], 1);
    EXPECT_EQ(run.analysis.valueCount[2], 1);

    memory_platform::reset();
    memory_platform::addFile("rk.val", "EI\r\n");
    judge(run, "rk.sis", "rk.val");
    EXPECT_FALSE(run.outcome.expected.known);
}

// The names a run takes: the legacy checker's through the reader's name, up to 255 bytes; the
// front ends' and the jury tools' as paths, up to the platform's limit (4095 bytes, the in-memory
// layer's as POSIX's). A longer name is refused before anything is opened, and the facts keep the
// limit; an open that the system refuses as too long is the same failure, with its code.
TEST(OutcomeFacts, NamesUpToTheLimitOfTheirRouteAndNoLonger) {
    enum class Route { Judge, JudgePaths, LoadJury };
    const std::string name255(255, 'a');
    const std::string name256(256, 'a');
    const std::string name4095(4095, 'a');
    const std::string name4096(4096, 'a');
    constexpr std::uint16_t TooLongForTheSystem = 36;  // the in-memory layer's ENAMETOOLONG
    struct Row {
        const char* label;
        Route route;
        std::string jury, answer;
        OutcomeKind kind;
        FileRole file = FileRole::Jury;
        std::int32_t limit = 0;
        std::uint16_t status = 0;  // PathTooLong: 0 refused by its length, else the system's code
        const char* refusedBySystem = nullptr;  // the open of this name fails as too long
    };
    const Row rows[] = {
        {"judge: jury of 255 bytes", Route::Judge, name255, "rk.val", OutcomeKind::Accepted},
        {"judge: jury of 256 bytes", Route::Judge, name256, "rk.val", OutcomeKind::PathTooLong,
         FileRole::Jury, 255},
        {"judge: answer of 256 bytes", Route::Judge, "rk.sis", name256, OutcomeKind::PathTooLong,
         FileRole::Answer, 255},
        {"paths: jury of 256 bytes", Route::JudgePaths, name256, "rk.val", OutcomeKind::Accepted},
        {"paths: jury of 4095 bytes", Route::JudgePaths, name4095, "rk.val",
         OutcomeKind::Accepted},
        {"paths: answer of 4095 bytes", Route::JudgePaths, "rk.sis", name4095,
         OutcomeKind::Accepted},
        {"paths: jury of 4096 bytes", Route::JudgePaths, name4096, "rk.val",
         OutcomeKind::PathTooLong, FileRole::Jury, 4095},
        {"paths: answer of 4096 bytes", Route::JudgePaths, "rk.sis", name4096,
         OutcomeKind::PathTooLong, FileRole::Answer, 4095},
        {"paths: both of 4096 bytes, the jury file named", Route::JudgePaths, name4096, name4096,
         OutcomeKind::PathTooLong, FileRole::Jury, 4095},
        {"paths: answer refused by the system", Route::JudgePaths, "rk.sis", "rk.val",
         OutcomeKind::PathTooLong, FileRole::Answer, 4095, TooLongForTheSystem, "rk.val"},
        {"judge: jury refused by the system", Route::Judge, "rk.sis", "rk.val",
         OutcomeKind::PathTooLong, FileRole::Jury, 255, TooLongForTheSystem, "rk.sis"},
        {"loadJury: 4095 bytes", Route::LoadJury, name4095, "", OutcomeKind::Accepted},
        {"loadJury: 4096 bytes", Route::LoadJury, name4096, "", OutcomeKind::PathTooLong,
         FileRole::Jury, 4095},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        memory_platform::reset();
        IoStatus = 0;
        memory_platform::addFile(row.jury.c_str(), "1\r\n0\r\n");
        memory_platform::addFile(row.answer.c_str(), "EI\r\n");
        if (row.refusedBySystem != nullptr) {
            memory_platform::failOpen(row.refusedBySystem, TooLongForTheSystem);
        }
        static Judging run;
        if (row.route == Route::Judge) judge(run, row.jury.c_str(), row.answer.c_str());
        if (row.route == Route::JudgePaths) judgePaths(run, row.jury.c_str(), row.answer.c_str());
        if (row.route == Route::LoadJury) {
            EXPECT_EQ(loadJury(run, row.jury.c_str()), row.kind == OutcomeKind::Accepted);
        }
        EXPECT_EQ(run.outcome.kind, row.kind);
        EXPECT_EQ(IoStatus, 0);
        if (row.kind != OutcomeKind::PathTooLong) continue;
        EXPECT_EQ(run.outcome.fault.file, row.file);
        EXPECT_EQ(run.outcome.fault.pathLimit, row.limit);
        EXPECT_EQ(run.outcome.fault.status, row.status);
        if (row.refusedBySystem == nullptr) {
            EXPECT_EQ(memory_platform::openCount(row.jury.c_str()), 0);
            EXPECT_EQ(memory_platform::openCount(row.answer.c_str()), 0);
        }
    }
}

}  // namespace
