// The reader's hot operations over files served from memory in 256-byte reads, so the figures
// leave out the system calls: readInteger and readIntegerRun over tokens of several kinds, and
// the line operations over long lines and long blank runs. Each reports bytes per second and
// seconds per byte.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/memory_platform.h"
#include "textio/integer_reading.h"
#include "textio/text_reader.h"

namespace {

constexpr std::size_t FileSize = 1 << 20;

void reportBytes(benchmark::State& state, std::size_t bytesPerIteration) {
    const auto bytes = static_cast<std::int64_t>(bytesPerIteration);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["s/byte"] = benchmark::Counter(
        static_cast<double>(state.iterations() * bytes),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Serves `file` from memory and times `body(reader)` over it, the reader freshly opened on the
// file each time; reports the file's bytes.
template <typename Body>
void measureReads(benchmark::State& state, const std::string& file, Body body) {
    memory_platform::reset();
    memory_platform::addFile("input", file);
    TextReader reader;
    for (auto _ : state) {
        assign(reader, "input");
        openForReading(reader);
        body(reader);
        if (takeIoStatus() != 0) std::abort();
        close(reader);
    }
    reportBytes(state, file.size());
}

// A file of tokens separated by single spaces, a line end after every 64; `token` makes each.
template <typename MakeToken>
std::string tokenFile(MakeToken token, std::int32_t& count) {
    std::mt19937 random(1);
    std::string file;
    count = 0;
    while (file.size() < FileSize) {
        file += token(random);
        ++count;
        file += count % 64 == 0 ? "\r\n" : " ";
    }
    return file;
}

void readAllTokens(benchmark::State& state, const std::string& file, std::int32_t count) {
    measureReads(state, file, [count](TextReader& reader) {
        std::int32_t sum = 0;
        for (std::int32_t i = 0; i < count; ++i) sum += readInteger(reader);
        benchmark::DoNotOptimize(sum);
    });
}

// Jury values: mostly 0, a few 1.
void readIntegerJuryValues(benchmark::State& state) {
    std::int32_t count = 0;
    const std::string file = tokenFile(
        [](std::mt19937& random) { return random() % 32 == 0 ? "1" : "0"; }, count);
    readAllTokens(state, file, count);
}
BENCHMARK(readIntegerJuryValues);

// The same jury values through readIntegerRun, as the jury analysis reads them, with
// readInteger for the tokens the run leaves.
void readIntegerRunJuryValues(benchmark::State& state) {
    std::int32_t count = 0;
    const std::string file = tokenFile(
        [](std::mt19937& random) { return random() % 32 == 0 ? "1" : "0"; }, count);
    measureReads(state, file, [count](TextReader& reader) {
        std::int32_t sum = 0;
        std::int32_t read = 0;
        while (read < count) {
            readIntegerRun(reader, [&](std::int32_t value) {
                sum += value;
                return ++read < count;
            });
            if (read == count) break;
            sum += readInteger(reader);
            ++read;
        }
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(readIntegerRunJuryValues);

// Decimal values of 1 to 4 digits.
void readIntegerShortDecimal(benchmark::State& state) {
    std::int32_t count = 0;
    const std::string file = tokenFile(
        [](std::mt19937& random) { return std::to_string(random() % 1001); }, count);
    readAllTokens(state, file, count);
}
BENCHMARK(readIntegerShortDecimal);

// A mix: short and ten-digit decimals, signs, leading zeros, "$", "0x", "%" and "&" notations,
// and runs of blanks before some tokens.
void readIntegerMixed(benchmark::State& state) {
    static const char* const tokens[] = {"7",       "42",     "999",   "1000000000", "-5",
                                         "+12",     "0007",   "$1F",   "0x7fffffff", "%1011",
                                         "&17",     "2147483647",     "   3",       "\t\t15",
                                         "\r\n\r\n8", "65536"};
    std::int32_t count = 0;
    const std::string file = tokenFile(
        [](std::mt19937& random) { return tokens[random() % (sizeof tokens / sizeof tokens[0])]; },
        count);
    readAllTokens(state, file, count);
}
BENCHMARK(readIntegerMixed);

// skipLine over one line of FileSize bytes of text.
void skipLineLongLine(benchmark::State& state) {
    std::string file;
    while (file.size() < FileSize) file += "12345 ";
    file += "\r\n";
    measureReads(state, file, [](TextReader& reader) { skipLine(reader); });
}
BENCHMARK(skipLineLongLine);

// readLineRest and skipLine, line after line, over lines of 40 to 400 bytes.
void readLineRestAndSkipLine(benchmark::State& state) {
    std::mt19937 random(2);
    std::string file;
    std::int32_t lines = 0;
    while (file.size() < FileSize) {
        file.append(40 + random() % 361, 'x');
        file += "\r\n";
        ++lines;
    }
    measureReads(state, file, [lines](TextReader& reader) {
        std::int32_t total = 0;
        for (std::int32_t i = 0; i < lines; ++i) {
            total += readLineRest(reader, BoundedStringCapacity).length;
            skipLine(reader);
        }
        benchmark::DoNotOptimize(total);
    });
}
BENCHMARK(readLineRestAndSkipLine);

// atLineEnd over a blank run of FileSize spaces (Arg 0) or spaces and tabs (Arg 1) before a value.
void atLineEndLongBlankRun(benchmark::State& state) {
    std::string file(FileSize, ' ');
    if (state.range(0) == 1) {
        for (std::size_t i = 0; i < file.size(); i += 5) file[i] = '\t';
    }
    file += "2\r\n";
    measureReads(state, file, [](TextReader& reader) {
        if (atLineEnd(reader)) std::abort();
    });
}
BENCHMARK(atLineEndLongBlankRun)->Arg(0)->Arg(1);

// An answer line of values the way the answer check reads it: atLineEnd, then readInteger.
void atLineEndAndReadInteger(benchmark::State& state) {
    std::mt19937 random(3);
    std::string file;
    std::int32_t count = 0;
    while (file.size() < FileSize) {
        file += std::to_string(random() % 1001);
        file += ' ';
        ++count;
    }
    file += "\r\n";
    measureReads(state, file, [](TextReader& reader) {
        std::int32_t sum = 0;
        while (!atLineEnd(reader)) sum += readInteger(reader);
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(atLineEndAndReadInteger);

}  // namespace
