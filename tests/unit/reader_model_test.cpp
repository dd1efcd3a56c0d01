// Random scripts of reader operations, readIntegerRun among them, run against the real reader
// over the in-memory platform (files served in chunks of many sizes) and against a
// byte-at-a-time model of the reading rules over the whole file. The buffer scans and the
// in-place token parse must agree with the model wherever a token, a blank run or a line end
// falls relative to the buffer's edges.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/memory_platform.h"
#include "textio/integer_reading.h"
#include "textio/text_reader.h"

namespace {

// The reading rules, one byte at a time, over the whole file.
struct ModelReader {
    std::string bytes;
    std::size_t pos = 0;
    std::uint16_t status = 0;

    bool atEnd() const { return pos >= bytes.size(); }
    unsigned char peek() const { return static_cast<unsigned char>(bytes[pos]); }

    std::string readLineRest(std::size_t maxLength) {
        std::string line;
        if (status != 0) return line;
        while (!atEnd() && line.size() < maxLength && peek() != 13 && peek() != 10) {
            line += bytes[pos++];
        }
        return line;
    }

    void skipLine() {
        if (status != 0) return;
        for (;;) {
            if (atEnd() || peek() == 26) return;
            const unsigned char b = peek();
            ++pos;
            if (b == 10) return;
            if (atEnd() || peek() == 26) return;
            if (b == 13) {
                if (peek() == 10) ++pos;
                return;
            }
        }
    }

    bool atLineEnd() {
        if (status != 0) return true;
        while (!atEnd() && (peek() == ' ' || peek() == '\t')) ++pos;
        return atEnd() || peek() == 13 || peek() == 10 || peek() == 26;
    }

    // Token values come from parseInteger, which has its own table; the model checks the
    // reading around it.
    static bool parse(const std::string& token, std::int32_t& value) {
        const ParsedInteger parsed =
            parseInteger(reinterpret_cast<const unsigned char*>(token.data()),
                         static_cast<std::int32_t>(token.size()));
        value = parsed.value;
        return parsed.errorPosition == 0;
    }

    std::int32_t readInteger() {
        if (status != 0) return 0;
        while (!atEnd() && peek() <= 32 && peek() != 26) ++pos;
        if (atEnd() || peek() == 26) return 0;
        std::string token;
        while (token.size() < 255 && !atEnd() && peek() > 32) token += bytes[pos++];
        std::int32_t value = 0;
        if (!parse(token, value)) {
            status = StatusBadNumber;
            return 0;
        }
        return value;
    }
};

// Pieces that the scans and the token parse treat differently, glued at random.
std::string randomFile(std::mt19937& random) {
    static const char* const pieces[] = {
        "0", "7", "42", "123456789", "999999999", "1000000000", "2147483647", "2147483648",
        "-2147483648", "-0", "+7", "+-1", "007", "0000000000000000012", "$1F", "0x1f", "-0X10",
        "%101", "&17", "%2", "&8", "12a", "1.5", "$", "0x", "+", "-", "abc", "EI", "JAH", "x",
        " ", "  ", "\t", " \t ", "\r", "\n", "\r\n", "\n\r", "\x1a", "\x0c",
    };
    const int pieceCount = sizeof pieces / sizeof pieces[0];
    std::string file;
    const int count = std::uniform_int_distribution<int>(0, 120)(random);
    for (int i = 0; i < count; ++i) {
        const int kind = std::uniform_int_distribution<int>(0, 99)(random);
        if (kind < 4) {
            // A long run of one byte (or of spaces and tabs), around the 255-byte limits.
            const int length = std::uniform_int_distribution<int>(1, 600)(random);
            const int fill = std::uniform_int_distribution<int>(0, 6)(random);
            for (int j = 0; j < length; ++j) {
                // The last kind mixes spaces and tabs.
                file += fill < 6 ? " \t\n0a5"[fill] : " \t"[random() % 4 == 0];
            }
        } else if (kind < 6) {
            file += '\0';
        } else {
            file += pieces[std::uniform_int_distribution<int>(0, pieceCount - 1)(random)];
        }
    }
    return file;
}

std::string escaped(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b < 127) {
            out += c;
        } else {
            char text[8];
            std::snprintf(text, sizeof text, "\\x%02x", b);
            out += text;
        }
    }
    return out;
}

TEST(ReaderModel, RandomScriptsAgreeWithTheByteAtATimeRules) {
    static const std::int32_t chunks[] = {0, 1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 63, 100, 255};
    std::mt19937 random(20240601);
    for (int round = 0; round < 3000; ++round) {
        const std::string file = randomFile(random);
        const int chunkIndex =
            std::uniform_int_distribution<int>(0, sizeof chunks / sizeof chunks[0] - 1)(random);
        const std::int32_t chunk = chunks[chunkIndex];
        memory_platform::reset();
        memory_platform::addFile("rk.val", file, chunk);
        takeIoStatus();
        TextReader reader;
        assign(reader, "rk.val");
        openForReading(reader);
        ASSERT_EQ(takeIoStatus(), 0);

        ModelReader model;
        model.bytes = file;
        std::string script;
        for (int step = 0; step < 80; ++step) {
            const int op = std::uniform_int_distribution<int>(0, 10)(random);
            const auto context = [&] {
                return "file \"" + escaped(file) + "\", chunk " + std::to_string(chunk) +
                       ", operations " + script;
            };
            if (op == 10) {
                // A run of integers, stopped after `wanted` of them at most: each must be what
                // the rules give for the next integer, and none may change the status.
                const int wanted = std::uniform_int_distribution<int>(1, 40)(random);
                const std::uint16_t statusBefore = model.status;
                script += "U" + std::to_string(wanted);
                std::vector<std::int32_t> values;
                readIntegerRun(reader, [&](std::int32_t value) {
                    values.push_back(value);
                    return static_cast<int>(values.size()) < wanted;
                });
                ASSERT_LE(static_cast<int>(values.size()), wanted) << context();
                for (const std::int32_t value : values) {
                    ASSERT_EQ(value, model.readInteger()) << context();
                }
                ASSERT_EQ(model.status, statusBefore) << context();
            } else if (op < 5) {
                script += "I";
                const std::int32_t expected = model.readInteger();
                ASSERT_EQ(readInteger(reader), expected) << context();
            } else if (op < 7) {
                script += "E";
                const bool expected = model.atLineEnd();
                ASSERT_EQ(atLineEnd(reader), expected) << context();
            } else if (op < 8) {
                script += "S";
                model.skipLine();
                skipLine(reader);
            } else if (op < 9) {
                const std::int32_t maxLength = std::uniform_int_distribution<int>(0, 255)(random);
                script += "R" + std::to_string(maxLength);
                const std::string expected =
                    model.readLineRest(static_cast<std::size_t>(maxLength));
                const BoundedString line = readLineRest(reader, maxLength);
                ASSERT_EQ(std::string(line.bytes, line.length), expected) << context();
            } else {
                script += "T";
                const std::uint16_t expected = model.status;
                model.status = 0;
                ASSERT_EQ(takeIoStatus(), expected) << context();
            }
            ASSERT_EQ(IoStatus, model.status) << context();
        }
        close(reader);
        takeIoStatus();
    }
}

}  // namespace
