// The run with the answer on standard input (a null answer name): the same steps in the same
// order as with an answer file, so the same bytes give the same outcome and facts, at every read
// size; standard input is attached only after the jury file has been read and closed.

#include <gtest/gtest.h>

#include <string>

#include "checker/legacy_message.h"
#include "checker/run.h"
#include "platform/memory_platform.h"
#include "textio/text_reader.h"

namespace {

std::string text(const BoundedString& string) { return std::string(string.bytes, string.length); }

void freshMachine() {
    memory_platform::reset();
    IoStatus = 0;
}

// The outcome's kind, message and every fact a front end shows, as one comparable text.
std::string facts(const Outcome& o) {
    return std::to_string(static_cast<int>(o.kind)) + "|" + std::to_string(legacyScore(o.kind)) +
           "|" + text(legacyMessage(o)) + "|" + std::to_string(static_cast<int>(o.fault.phase)) +
           "," +
           std::to_string(o.fault.status) + "," + text(o.fault.token) + "," +
           std::to_string(o.fault.tokenOffset) + "," + std::to_string(o.fault.position) + "|" +
           text(o.word.line) + "|" + std::to_string(o.margin.claimed) + "," +
           std::to_string(o.margin.expected) + "|" + std::to_string(o.value.value) + "," +
           std::to_string(o.value.position) + "," + std::to_string(o.value.offset) + "," +
           std::to_string(o.value.outOfRange) + "," + std::to_string(o.value.juryBlocks) + "|" +
           std::to_string(o.sum.reached) + "," + std::to_string(o.sum.half) + "," +
           std::to_string(o.sum.valueCount);
}

TEST(JudgeStandardInput, SameOutcomeAsTheAnswerFile) {
    const char jah[] = "3\r\n2 4 7\r\n";  // JAH, margin 1
    const char ei[] = "3\r\n7 1 6\r\n";   // EI, half 7
    struct Row {
        const char* jury;
        std::string answer;
        OutcomeKind kind;
    } rows[] = {
        {jah, "JAH\r\n1\r\n", OutcomeKind::Accepted},
        {ei, "EI\n1 6\n", OutcomeKind::Accepted},
        {jah, "jah\r\n", OutcomeKind::WrongAnswerWord},
        {jah, "JAH\r\n\r\n  5 and more\r\n", OutcomeKind::WrongMargin},
        {ei, "EI\r\n1 6 6\r\n", OutcomeKind::InvalidValue},
        {ei, "EI\r\n  1001\r\n", OutcomeKind::InvalidValue},
        {ei, "EI\r\n6", OutcomeKind::WrongSum},
        {jah, "JAH\r\n12x\r\n", OutcomeKind::AnswerReadFault},
        {ei, "EI\r\n1 " + std::string(300, '6') + "\r\n", OutcomeKind::AnswerReadFault},
        {ei, "", OutcomeKind::WrongAnswerWord},
    };
    const std::int32_t chunks[] = {1, 5, 256, 0};
    for (const Row& row : rows) {
        for (const std::int32_t chunk : chunks) {
            SCOPED_TRACE("answer '" + row.answer + "', read size " + std::to_string(chunk));
            static Judging run;
            freshMachine();
            memory_platform::addFile("rk.sis", row.jury, chunk);
            memory_platform::addFile("rk.val", row.answer, chunk);
            judge(run, "rk.sis", "rk.val");
            const std::string fromFile = facts(run.outcome);
            EXPECT_EQ(run.outcome.kind, row.kind);

            freshMachine();
            memory_platform::addFile("rk.sis", row.jury, chunk);
            memory_platform::setStandardInput(row.answer, chunk);
            judge(run, "rk.sis", nullptr);
            EXPECT_EQ(facts(run.outcome), fromFile);
            EXPECT_EQ(memory_platform::openCount("rk.sis"), 1);
            EXPECT_EQ(memory_platform::closeCount("rk.sis"), 1);
            EXPECT_GT(memory_platform::standardInputReadCount(), 0);
            EXPECT_EQ(IoStatus, 0);
        }
    }
}

// A jury file that fails stops the run before standard input is touched.
TEST(JudgeStandardInput, JuryFailureLeavesStandardInputUnread) {
    struct Row {
        const char* jury;  // nullptr: no jury file
        OutcomeKind kind;
    } rows[] = {
        {nullptr, OutcomeKind::JuryOpenFailed},
        {"3\r\n1e2\r\n", OutcomeKind::JuryReadFault},
        {"2\r\n5 1001\r\n", OutcomeKind::JuryOutOfRange},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.jury != nullptr ? row.jury : "no jury file");
        freshMachine();
        if (row.jury != nullptr) memory_platform::addFile("rk.sis", row.jury);
        memory_platform::setStandardInput("EI\r\n");
        static Judging run;
        judge(run, "rk.sis", nullptr);
        EXPECT_EQ(run.outcome.kind, row.kind);
        EXPECT_EQ(memory_platform::standardInputReadCount(), 0);
        EXPECT_EQ(IoStatus, 0);
    }
}

// Standard input that cannot be attached, or whose read fails, is what an answer file that
// cannot be opened, or read, is.
TEST(JudgeStandardInput, FailuresAreThoseOfAnAnswerFile) {
    constexpr std::uint16_t BadDescriptor = 9;
    constexpr std::uint16_t IoError = 5;
    static Judging run;
    freshMachine();
    memory_platform::addFile("rk.sis", "1\r\n0\r\n");
    memory_platform::failStandardInputAttach(BadDescriptor);
    judge(run, "rk.sis", nullptr);
    EXPECT_EQ(run.outcome.kind, OutcomeKind::AnswerOpenFailed);
    EXPECT_EQ(text(legacyMessage(run.outcome)), "Viga v\x84ljundfaili avamisel");
    EXPECT_EQ(run.outcome.fault.file, FileRole::Answer);
    EXPECT_EQ(run.outcome.fault.status, BadDescriptor);
    EXPECT_TRUE(run.outcome.expected.known);

    freshMachine();
    memory_platform::addFile("rk.sis", "1\r\n0\r\n");
    memory_platform::setStandardInput("EI\r\n0 0 0\r\n", 2);
    memory_platform::failStandardInputAt(7, IoError);
    judge(run, "rk.sis", nullptr);
    EXPECT_EQ(run.outcome.kind, OutcomeKind::AnswerReadFault);
    EXPECT_EQ(legacyScore(run.outcome.kind), 0);
    EXPECT_EQ(run.outcome.fault.status, IoError);
    EXPECT_EQ(run.outcome.fault.phase, ReadPhase::AnswerValue);
    EXPECT_EQ(IoStatus, 0);
}

}  // namespace
