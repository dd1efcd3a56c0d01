#pragma once
// The jury file the two jury file targets serve through the in-memory platform: its bytes, the
// size of each system read, and the byte whose read fails.

#include <cstdint>
#include <string>

#include "platform/memory_platform.h"
#include "textio/text_reader.h"

namespace served_jury_file {

// The status a failing read of the served file gives.
constexpr std::uint16_t ReadFaultCode = 5;

struct Served {
    std::string bytes;
    std::int32_t chunk;
    std::size_t faultAt;  // npos: none
};

// A fresh in-memory platform holding `file` as "rk.sis", and IoStatus 0.
inline void serve(const Served& file) {
    memory_platform::reset();
    IoStatus = 0;
    memory_platform::addFile("rk.sis", file.bytes, file.chunk);
    if (file.faultAt != std::string::npos) {
        memory_platform::failReadAt("rk.sis", file.faultAt, ReadFaultCode);
    }
}

}  // namespace served_jury_file
