// A reader attached to standard input reads it as it reads a file, in reads of every size; it is
// closed without closing standard input, and opened again it goes on where standard input stopped.

#include <gtest/gtest.h>

#include <string>

#include "platform/memory_platform.h"
#include "tests/unit/reader_script.h"
#include "textio/integer_reading.h"
#include "textio/text_reader.h"

namespace {

using reader_script::ChunkSizes;
using reader_script::SystemFault;

std::string text(const BoundedString& string) { return std::string(string.bytes, string.length); }

void freshMachine() {
    memory_platform::reset();
    IoStatus = 0;
}

TEST(StandardInput, ReadsLikeAFile) {
    for (const std::int32_t chunk : ChunkSizes) {
        SCOPED_TRACE("read size " + std::to_string(chunk));
        freshMachine();
        memory_platform::setStandardInput("JAH\r\n  17 x\r\nlast", chunk);
        TextReader reader{};
        openStandardInput(reader);
        EXPECT_EQ(takeIoStatus(), 0);
        EXPECT_EQ(text(readLineRest(reader, 255)), "JAH");
        skipLine(reader);
        EXPECT_EQ(readInteger(reader), 17);
        EXPECT_EQ(text(readLineRest(reader, 255)), " x");
        skipLine(reader);
        EXPECT_EQ(text(readLineRest(reader, 255)), "last");
        EXPECT_TRUE(atLineEnd(reader));
        EXPECT_EQ(takeIoStatus(), 0);
        // The end stays ended until the reader is opened again, which reads once more.
        const int readsToTheEnd = memory_platform::standardInputReadCount();
        EXPECT_EQ(readInteger(reader), 0);
        EXPECT_EQ(memory_platform::standardInputReadCount(), readsToTheEnd);
        close(reader);
        EXPECT_EQ(takeIoStatus(), 0);
        openStandardInput(reader);
        EXPECT_TRUE(atLineEnd(reader));
        EXPECT_EQ(memory_platform::standardInputReadCount(), readsToTheEnd + 1);
        EXPECT_EQ(takeIoStatus(), 0);
    }
}

// An open file is closed first; bytes left in the buffer are dropped when the reader is attached
// again, and reading goes on with what standard input delivers next.
TEST(StandardInput, ReopenGoesOnWhereStandardInputStopped) {
    freshMachine();
    memory_platform::addFile("f", "file\r\n");
    memory_platform::setStandardInput("AB\nCD\n", 3);
    TextReader reader{};
    assign(reader, "f");
    openForReading(reader);
    EXPECT_EQ(text(readLineRest(reader, 2)), "fi");
    openStandardInput(reader);
    EXPECT_EQ(memory_platform::closeCount("f"), 1);
    EXPECT_EQ(reader.name.length, 0);
    EXPECT_EQ(text(readLineRest(reader, 1)), "A");  // the read delivered "AB\n"
    close(reader);
    EXPECT_EQ(readLineRest(reader, 255).length, 0);
    EXPECT_EQ(takeIoStatus(), StatusNotOpen);
    openStandardInput(reader);
    EXPECT_EQ(text(readLineRest(reader, 255)), "CD");
    EXPECT_EQ(takeIoStatus(), 0);
}

TEST(StandardInput, FailuresAreStatusesAsForAFile) {
    // No standard input to attach: the code, a closed reader.
    freshMachine();
    memory_platform::failStandardInputAttach(SystemFault);
    TextReader reader{};
    assign(reader, "f");
    openStandardInput(reader);
    EXPECT_EQ(takeIoStatus(), SystemFault);
    EXPECT_EQ(reader.mode, ReaderMode::Closed);
    EXPECT_EQ(reader.handle, platform::NoFile);
    close(reader);
    EXPECT_EQ(takeIoStatus(), StatusNotOpen);

    // A pending status: nothing is attached, and the status stays.
    freshMachine();
    memory_platform::setStandardInput("X");
    assign(reader, "f");
    IoStatus = StatusBadNumber;
    openStandardInput(reader);
    EXPECT_EQ(takeIoStatus(), StatusBadNumber);
    EXPECT_EQ(reader.mode, ReaderMode::Closed);
    EXPECT_EQ(readLineRest(reader, 255).length, 0);
    EXPECT_EQ(takeIoStatus(), StatusNotOpen);

    // A read that fails: the bytes before it, then the code.
    for (const std::int32_t chunk : ChunkSizes) {
        SCOPED_TRACE("read size " + std::to_string(chunk));
        freshMachine();
        memory_platform::setStandardInput("JAH\r\n5\r\n", chunk);
        memory_platform::failStandardInputAt(5, SystemFault);
        openStandardInput(reader);
        EXPECT_EQ(text(readLineRest(reader, 255)), "JAH");
        skipLine(reader);
        EXPECT_EQ(takeIoStatus(), 0);
        EXPECT_EQ(readInteger(reader), 0);
        EXPECT_EQ(takeIoStatus(), SystemFault);
    }
}

// What front ends rely on in the in-memory platform: standard output, standard error and written
// files are kept apart, a written file reads back, and a failed create leaves the file alone.
TEST(MemoryPlatform, KeepsOutputsAndWrittenFilesApart) {
    freshMachine();
    platform::writeStandardOutput("out", 3);
    platform::writeStandardError("err", 3);
    EXPECT_EQ(platform::writeWholeFile("r.txt", "old and long", 12), 0);
    EXPECT_EQ(platform::writeWholeFile("r.txt", "new", 3), 0);
    EXPECT_EQ(memory_platform::output(), "out");
    EXPECT_EQ(memory_platform::errorOutput(), "err");
    EXPECT_EQ(memory_platform::createCount("r.txt"), 2);
    EXPECT_EQ(memory_platform::fileContents("r.txt"), "new");
    TextReader reader{};
    assign(reader, "r.txt");
    openForReading(reader);
    EXPECT_EQ(text(readLineRest(reader, 255)), "new");
    close(reader);

    memory_platform::failCreate("r.txt", 20);
    EXPECT_EQ(platform::writeWholeFile("r.txt", "x", 1), 20);
    EXPECT_EQ(memory_platform::fileContents("r.txt"), "new");
    EXPECT_EQ(memory_platform::createCount("r.txt"), 2);
    memory_platform::failErrorWrites(true);
    platform::writeStandardError("lost", 4);
    EXPECT_EQ(memory_platform::errorOutput(), "err");
    EXPECT_EQ(takeIoStatus(), 0);

    freshMachine();
    EXPECT_EQ(memory_platform::errorOutput(), "");
    EXPECT_EQ(memory_platform::createCount("r.txt"), 0);
    platform::writeStandardError("again", 5);
    EXPECT_EQ(memory_platform::errorOutput(), "again");
}

}  // namespace
