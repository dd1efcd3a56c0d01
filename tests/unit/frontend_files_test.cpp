// The files a front end writes after the run: the run's open file is closed first, Kattis'
// feedback files are written as regular files only (teammessage.txt with the flag, on a wrong
// answer), testlib's result file by name, as testlib writes it, and a file that fails with no
// handler of the failure changes nothing.

#include <gtest/gtest.h>

#include <string>

#include "checker/run.h"
#include "frontends/kattis.h"
#include "frontends/testlib.h"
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

// The code the platform gives a name that is not a regular file (ELOOP: a symbolic link).
constexpr std::uint16_t NotRegular = 40;

struct Delivered {
    int exitCode;
    std::string error;
};

Delivered deliverKattis(const char* answer, bool teamMessage, const char* jury = JahJury) {
    static Judging run;
    static frontend::KattisPaths paths;
    static frontend::Channels channels;
    memory_platform::addFile("rk.sis", jury);
    memory_platform::setStandardInput(answer);
    judge(run, "rk.sis", nullptr);
    frontend::renderKattis(run.outcome, "fb", teamMessage, paths, channels);
    const int code = frontend::deliver(channels, frontend::renderKattisFileFailure);
    return {code, memory_platform::errorOutput()};
}

TEST(FeedbackFiles, RegularFilesOnlyAndTheTeamMessage) {
    const std::string message = "Vale h\xc3\xa4\xc3\xa4lte vahe\n";
    const std::string judgeMessage =
        message + "wrong margin: the answer says 5, the smallest possible difference is 1\n";

    // A wrong answer with the flag: both files, the team's holding the message alone.
    freshMachine();
    Delivered got = deliverKattis("JAH\r\n5\r\n", true);
    EXPECT_EQ(got.exitCode, 43);
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(memory_platform::fileContents("fb/judgemessage.txt"), judgeMessage);
    EXPECT_EQ(memory_platform::fileContents("fb/teammessage.txt"), message);

    // A wrong answer without the flag, an accepted one with it: no team message.
    const struct {
        const char* answer;
        bool flag;
    } without[] = {{"JAH\r\n5\r\n", false}, {"JAH\r\n1\r\n", true}};
    for (const auto& row : without) {
        freshMachine();
        EXPECT_EQ(deliverKattis(row.answer, row.flag).error, "");
        EXPECT_EQ(memory_platform::createCount("fb/judgemessage.txt"), 1);
        EXPECT_EQ(memory_platform::createCount("fb/teammessage.txt"), 0);
    }
    // A failure (a jury value out of range) with the flag: judgeerror.txt alone.
    freshMachine();
    EXPECT_EQ(deliverKattis("JAH\r\n5\r\n", true, "1\r\n1001\r\n").exitCode, 1);
    EXPECT_EQ(memory_platform::createCount("fb/judgeerror.txt"), 1);
    EXPECT_EQ(memory_platform::createCount("fb/teammessage.txt"), 0);

    // Either name standing as something other than a regular file: that file is not written,
    // which standard error says; the other file is written, and the exit code stays.
    for (const char* name : {"judgemessage.txt", "teammessage.txt"}) {
        SCOPED_TRACE(name);
        freshMachine();
        const std::string path = std::string("fb/") + name;
        memory_platform::standNonRegular(path.c_str(), NotRegular);
        got = deliverKattis("JAH\r\n5\r\n", true);
        EXPECT_EQ(got.exitCode, 43);
        EXPECT_EQ(got.error, std::string("cannot write ") + name + ": error 40\n");
        EXPECT_EQ(memory_platform::createCount(path.c_str()), 0);
        const char* const other =
            std::string(name) == "judgemessage.txt" ? "fb/teammessage.txt" : "fb/judgemessage.txt";
        EXPECT_EQ(memory_platform::createCount(other), 1);
    }
}

TEST(ResultFile, WrittenByNameAsTestlibWritesIt) {
    // A link standing as the result file is followed: its target gets the text.
    static Judging run;
    static Utf8Text text;
    static frontend::Channels channels;
    freshMachine();
    memory_platform::addFile("rk.sis", JahJury);
    memory_platform::addFile("rk.val", "JAH\r\n5\r\n");
    memory_platform::standNonRegular("result.txt", NotRegular);
    judge(run, "rk.sis", "rk.val");
    clearText(text);
    frontend::appendTestlibText(text, run.outcome);
    frontend::renderTestlib(run.outcome, text, "result.txt", false, channels);
    EXPECT_EQ(frontend::deliver(channels, frontend::renderTestlibFileFailure), 1);
    EXPECT_EQ(memory_platform::createCount("result.txt"), 1);
    EXPECT_EQ(memory_platform::fileContents("result.txt"), std::string(text.bytes, text.length));
}

// Without a handler of file failures (the front ends that write no file pass none), a file that
// cannot be written changes nothing: the next file, standard output and standard error are
// written, and the exit code stays.
TEST(Deliver, AFailingFileWithoutAHandler) {
    static frontend::Channels channels;
    freshMachine();
    frontend::clearChannels(channels);
    memory_platform::standNonRegular("first.txt", NotRegular);
    channels.files[0].path = "first.txt";
    appendText(channels.files[0].text, "one\n");
    channels.files[1].path = "second.txt";
    channels.files[1].kind = frontend::FileKind::Whole;
    appendText(channels.files[1].text, "two\n");
    appendText(channels.output, "out\n");
    appendText(channels.error, "err\n");
    channels.exitCode = 43;
    EXPECT_EQ(frontend::deliver(channels, nullptr), 43);
    EXPECT_EQ(memory_platform::createCount("first.txt"), 0);
    EXPECT_EQ(memory_platform::fileContents("second.txt"), "two\n");
    EXPECT_EQ(memory_platform::output(), "out\n");
    EXPECT_EQ(memory_platform::errorOutput(), "err\n");
}

}  // namespace
