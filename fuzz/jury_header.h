#pragma once
// The header of the inputs of fuzz_strict_format and fuzz_as_read, read by both targets and
// written by fuzz_seeds: how the jury file after it is served and checked.
//
//   byte 0      bits 0-4: bytes per system read (0: as many as asked for); bit 5: CR LF is the
//               line end to expect (--crlf); bit 6: a read fails; bit 7: the limits of byte 3
//               (else the defaults, 32767 and 1000)
//   byte 1, 2   where the read fails: (byte1 + 256 * byte2) % (file size + 2), as in
//               fuzz_checker: the read that would deliver that byte fails, at the file's size the
//               read at its end, and one past it never
//   byte 3      the limits: n at most MaxNs[low 4 bits], the total at most MaxTotals[high 4 bits];
//               some lie beyond the defaults (the strict check refuses those and holds both
//               limits to the defaults)
//   byte 4, 5   fuzz_as_read only: byte 4 from 128 on stops the scan after value byte4 - 127
//               (else it reads on); byte 5, when not 0, is the 1-based offset whose place the
//               scan is asked to find

#include <cstddef>
#include <cstdint>
#include <string>

namespace jury_header {

constexpr std::size_t StrictSize = 4;
constexpr std::size_t AsReadSize = 6;

constexpr std::uint8_t CrLfBit = 0x20;
constexpr std::uint8_t FaultBit = 0x40;
constexpr std::uint8_t LimitsBit = 0x80;

constexpr std::int32_t MaxNs[16] = {0,     1,     2,     3,     5,     10, 100,  1000,
                                    32766, 32767, 32767, 32767, 32767, 32768, -1, 40000};
constexpr std::int32_t MaxTotals[16] = {0,    1,    2,    5,    6,    10, 100,  999,
                                        1000, 1000, 1000, 1000, 1000, 1001, -1, 5000};

struct Header {
    std::int32_t chunk;
    bool crlf;
    std::size_t faultAt;  // std::string::npos: no read fails
    std::int32_t maxN;
    std::int32_t maxTotal;
    std::int32_t stopAfterValue;  // fuzz_as_read: 0 to read on
    std::int64_t locateOffset;    // fuzz_as_read: 0 for none
};

// The header of `data` (at least StrictSize bytes; the as-read bytes are 0 when absent) for a
// file of `fileSize` bytes.
inline Header decode(const std::uint8_t* data, std::size_t headerSize, std::size_t fileSize) {
    Header h{};
    h.chunk = data[0] % 32;
    h.crlf = (data[0] & CrLfBit) != 0;
    h.faultAt = (data[0] & FaultBit) != 0 ? (data[1] + 256u * data[2]) % (fileSize + 2)
                                          : std::string::npos;
    const bool limited = (data[0] & LimitsBit) != 0;
    h.maxN = limited ? MaxNs[data[3] % 16] : 32767;
    h.maxTotal = limited ? MaxTotals[data[3] / 16] : 1000;
    if (headerSize >= AsReadSize) {
        h.stopAfterValue = data[4] >= 128 ? data[4] - 127 : 0;
        h.locateOffset = data[5];
    }
    return h;
}

// The header byte 3 for the limits maxN and maxTotal, and whether the tables hold them.
inline bool limitsByte(std::int32_t maxN, std::int32_t maxTotal, std::uint8_t& byte) {
    int n = -1, total = -1;
    for (int i = 0; i < 16; ++i) {
        if (n < 0 && MaxNs[i] == maxN) n = i;
        if (total < 0 && MaxTotals[i] == maxTotal) total = i;
    }
    if (n < 0 || total < 0) return false;
    byte = static_cast<std::uint8_t>(n + 16 * total);
    return true;
}

}  // namespace jury_header
