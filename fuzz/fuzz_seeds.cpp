// Writes the seeds of fuzz_strict_format and fuzz_as_read, with the headers of jury_header.h:
// the jury file "rk.sis" of every case folder (a symbolic link followed), served whole, with
// --crlf when it holds a CR LF, and once more with a read failing at its middle byte; and every
// valid and every invalid row of the unit tests' strict table (tests/unit/jury_file_table.h)
// with the row's options, served whole and in reads of 3 bytes, and each valid row once more
// with its last value as large as the limits allow, and each row with a long token once more
// with that token 256 bytes long, a number in its first 255.
//
//   fuzz_seeds CASES_DIR STRICT_DIR AS_READ_DIR

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/jury_header.h"
#include "tests/unit/jury_file_table.h"

namespace {

struct Seed {
    std::string name;
    std::string bytes;
    StrictOptions options;
    std::int32_t chunk;
    std::size_t faultAt;  // npos: none
};

// The header for a seed, of `size` bytes.
std::string header(const Seed& seed, std::size_t size) {
    std::string h(size, '\0');
    auto first = static_cast<std::uint8_t>(seed.chunk);
    if (seed.options.crlf) first |= jury_header::CrLfBit;
    if (seed.faultAt != std::string::npos) {
        first |= jury_header::FaultBit;
        h[1] = static_cast<char>(seed.faultAt % 256);
        h[2] = static_cast<char>(seed.faultAt / 256);
    }
    std::uint8_t limits = 0;
    if ((seed.options.maxN != StrictLargestN || seed.options.maxTotal != StrictLargestTotal) &&
        jury_header::limitsByte(seed.options.maxN, seed.options.maxTotal, limits)) {
        first |= jury_header::LimitsBit;
        h[3] = static_cast<char>(limits);
    }
    h[0] = static_cast<char>(first);
    return h;
}

bool writeSeed(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzz_seeds CASES_DIR STRICT_DIR AS_READ_DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    std::vector<Seed> seeds;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(argv[1], error)) {
        const fs::path jury = entry.path() / "rk.sis";
        if (!fs::is_regular_file(jury, error)) continue;
        std::ifstream in(jury, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        const StrictOptions options = {bytes.find("\r\n") != std::string::npos, StrictLargestN,
                                       StrictLargestTotal};
        const std::string name = "seed-" + entry.path().filename().string();
        seeds.push_back({name, bytes, options, 0, std::string::npos});
        seeds.push_back({name + "-fault", bytes, options, 0, bytes.size() / 2});
    }
    if (error) {
        std::fprintf(stderr, "fuzz_seeds: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    int index = 0;
    const auto addRow = [&](const std::string& bytes, const StrictOptions& options) {
        for (const std::int32_t chunk : {0, 3}) {
            seeds.push_back({"seed-table-" + std::to_string(index++), bytes, options, chunk,
                             std::string::npos});
        }
    };
    for (const auto& row : jury_file_table::validRows()) {
        addRow(row.bytes, row.options);
        // Once more with the last value raised as far as the total's limit allows: a value of
        // 1000 after 32,766 zeros is one edit of a 65 KB file, which mutations rarely make.
        if (row.values.empty()) continue;
        std::vector<int> raised = row.values;
        int total = 0;
        for (const int v : raised) total += v;
        const int limit = std::min<int>(ValueLimit, row.options.maxTotal);
        raised.back() = std::min<int>(ValueLimit, limit - (total - raised.back()));
        const std::string end = row.options.crlf ? "\r\n" : "\n";
        addRow(std::to_string(raised.size()) + end + jury_file_table::joined(raised) + end,
               row.options);
    }
    for (const auto& row : jury_file_table::invalidRows()) {
        addRow(row.bytes, row.options);
        // A row with a token of over 100 bytes once more with that token made 255 zeros and its
        // last byte, one byte past what the reading takes as one token, a number in both parts:
        // mutations rarely grow a token so far.
        std::size_t start = 0, longest = 0, at = 0;
        for (std::size_t i = 0; i <= row.bytes.size(); ++i) {
            if (i == row.bytes.size() || static_cast<unsigned char>(row.bytes[i]) <= ' ') {
                if (i - start > longest) {
                    longest = i - start;
                    at = start;
                }
                start = i + 1;
            }
        }
        if (longest > 100 && longest < 256) {
            const std::string token = std::string(255, '0') + row.bytes[at + longest - 1];
            addRow(row.bytes.substr(0, at) + token + row.bytes.substr(at + longest),
                   row.options);
        }
    }

    for (const Seed& seed : seeds) {
        if (!writeSeed(std::string(argv[2]) + "/" + seed.name,
                       header(seed, jury_header::StrictSize) + seed.bytes) ||
            !writeSeed(std::string(argv[3]) + "/" + seed.name,
                       header(seed, jury_header::AsReadSize) + seed.bytes)) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", seed.name.c_str());
            return 1;
        }
    }
    return 0;
}
