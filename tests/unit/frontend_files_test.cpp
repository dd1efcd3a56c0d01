// The files a front end writes after the run: the run's open file is closed first.

#include <gtest/gtest.h>

#include <string>

#include "checker/run.h"
#include "platform/memory_platform.h"
#include "textio/text_reader.h"

namespace {

// Blocks {2, 4, 7}: no even split, the smallest difference is 1.
const char* const JahJury = "3\r\n2 4 7\r\n";

void freshMachine() {
    memory_platform::reset();
    IoStatus = 0;
}

// Files still open: opened and not closed.
int openFiles(const char* name) {
    return memory_platform::openCount(name) - memory_platform::closeCount(name);
}

TEST(FinishRun, ClosesTheFileTheRunLeftOpen) {
    struct Row {
        const char* name;
        const char* jury;
        const char* answer;  // nullptr: there is none
        OutcomeKind kind;
        const char* leftOpen;  // the file judge leaves open, nullptr for none
    } rows[] = {
        {"a jury value out of range", "2\r\n1 1001\r\n", "EI\r\n", OutcomeKind::JuryOutOfRange,
         "rk.sis"},
        {"a wrong line 1", JahJury, "EI\r\n1\r\n", OutcomeKind::WrongAnswerWord, "rk.val"},
        {"a wrong margin", JahJury, "JAH\r\n5\r\n", OutcomeKind::WrongMargin, "rk.val"},
        {"accepted", JahJury, "JAH\r\n1\r\n", OutcomeKind::Accepted, nullptr},
        {"no answer file", JahJury, nullptr, OutcomeKind::AnswerOpenFailed, nullptr},
    };
    static Judging run;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshMachine();
        memory_platform::addFile("rk.sis", row.jury);
        if (row.answer != nullptr) memory_platform::addFile("rk.val", row.answer);
        judge(run, "rk.sis", "rk.val");
        ASSERT_EQ(run.outcome.kind, row.kind);
        for (const char* name : {"rk.sis", "rk.val"}) {
            const bool open = row.leftOpen != nullptr && std::string(row.leftOpen) == name;
            EXPECT_EQ(openFiles(name), open ? 1 : 0) << name << " after judge";
        }
        // Twice: once nothing is open, there is nothing to close.
        for (int call = 1; call <= 2; ++call) {
            finishRun(run);
            EXPECT_EQ(openFiles("rk.sis"), 0);
            EXPECT_EQ(openFiles("rk.val"), 0);
            EXPECT_EQ(IoStatus, 0);
            EXPECT_EQ(run.outcome.kind, row.kind);
        }
    }

    // The answer on standard input (checker-kattis): standard input stays attached.
    freshMachine();
    memory_platform::addFile("rk.sis", JahJury);
    memory_platform::setStandardInput("EI\r\n1\r\n");
    judge(run, "rk.sis", nullptr);
    ASSERT_EQ(run.outcome.kind, OutcomeKind::WrongAnswerWord);
    finishRun(run);
    EXPECT_EQ(IoStatus, 0);
    EXPECT_EQ(openFiles("rk.sis"), 0);
}

}  // namespace
