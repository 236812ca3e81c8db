#include "platform/device/ResidentMemory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace steppe {

std::optional<std::uint64_t> residentBytes() {
    // "VmRSS:    123456 kB": the resident set as the kernel counts it, read afresh on each call.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        std::istringstream fields(line.substr(6));
        std::uint64_t kilobytes = 0;
        if (fields >> kilobytes) return kilobytes * 1024;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace steppe
