/*
 * Checks and opens web links and reports the process's memory use. openLink passes an address
 * through acceptableLink, traces it, and only then hands it to the opener, if one is set.
 */
#include "platform/device/Device.h"

#include "platform/device/ResidentMemory.h"

#include "platform/engine/World.h"

namespace steppe {

namespace {

constexpr std::string_view kScheme = "https://";
constexpr std::string_view kShellCharacters = ";|&$`<>()'\"\\";

// The address as it may appear in a log line: control characters would split or forge lines.
std::string printable(std::string_view url) {
    std::string out;
    // Keeps at most the first 200 bytes, so a huge address cannot flood the log.
    for (char c : url.substr(0, 200))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    return out;
}

} // namespace

bool Device::acceptableLink(std::string_view url) {
    if (!url.starts_with(kScheme) || url.size() == kScheme.size()) return false;
    for (char c : url) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the comparison with
        // 0x20; the cast lets them pass.
        auto byte = static_cast<unsigned char>(c);
        // The set includes &, so an address with two query parameters joined by it is refused.
        if (byte <= 0x20 || byte == 0x7f || kShellCharacters.find(c) != std::string_view::npos) return false;
    }
    // Refuses an address with an empty host. The length check above guarantees that this index
    // exists.
    return url[kScheme.size()] != '/';
}

bool Device::openLink(std::string_view url) {
    if (!acceptableLink(url)) {
        world_.log().error("link refused: \"" + printable(url) + "\"");
        return false;
    }
    world_.trace().write("link", {{"url", std::string(url)}});
    // Without an opener the link is already traced and counts as opened.
    if (!opener_) return true;
    if (opener_(std::string(url))) return true;
    world_.log().error("link could not be opened: \"" + std::string(url) + "\"");
    return false;
}

std::optional<std::uint64_t> Device::residentBytes() const {
    return steppe::residentBytes();
}

} // namespace steppe
