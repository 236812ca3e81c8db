/*
 * Resolves a sound clip's name to a file and works out how long it plays. A length request tries
 * the cache first, then finds the path, reads the WAVE header there and remembers the result, with
 * the default length standing in when no file or no usable header is found. The name is checked
 * before a path is built from it, so a refused name never reaches the disk.
 */
#include "platform/media/AudioClips.h"

#include "platform/engine/World.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace steppe {

namespace {

// The unsigned char cast keeps bytes of 0x80 and up from sign-extending: 44 AC 00 00 gives 0xAC44,
// which is 44100.
uint32_t readLittle32(const char* bytes) {
    auto b = [bytes](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// The play time of a RIFF/WAVE file from its header: data bytes over bytes per second.
std::optional<double> waveLength(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<char, 12> riff{};
    if (!in.read(riff.data(), riff.size())) return std::nullopt;
    if (std::string_view(riff.data(), 4) != "RIFF" || std::string_view(riff.data() + 8, 4) != "WAVE")
        return std::nullopt;
    uint32_t bytesPerSecond = 0;
    std::array<char, 8> header{};
    while (in.read(header.data(), header.size())) {
        std::string_view id(header.data(), 4);
        uint32_t size = readLittle32(header.data() + 4);
        if (id == "fmt ") {
            std::array<char, 12> format{};
            if (size < format.size() || !in.read(format.data(), format.size())) return std::nullopt;
            bytesPerSecond = readLittle32(format.data() + 8);
            // Twelve bytes of the chunk are already read, so a 16-byte one leaves 4 to skip. An
            // odd-sized chunk is followed by a pad byte that its size does not count.
            in.seekg(size - format.size() + (size & 1), std::ios::cur);
        } else if (id == "data") {
            // The rate must come from an earlier "fmt " chunk; 352800 data bytes at 176400 per
            // second make 2 seconds.
            if (bytesPerSecond == 0) return std::nullopt;
            return static_cast<double>(size) / bytesPerSecond;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return std::nullopt;
}

} // namespace

AudioClips::AudioClips(World& world) : world_(world) {}

bool AudioClips::validName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    // Without the cast, UTF-8 bytes above 0x7f could compare as negative and be refused as control
    // characters.
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

std::filesystem::path AudioClips::file(const World& world, std::string_view name) {
    if (!validName(name)) return {};
    const std::string fileName = std::string(name) + ".wav";
    for (const std::filesystem::path& folder :
         {world.options().contentDir / "sounds", std::filesystem::path(STEPPE_BUILT_SOUNDS)}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(folder / fileName, error)) return folder / fileName;
    }
    return {};
}

double AudioClips::length(std::string_view name) {
    if (auto found = lengths_.find(name); found != lengths_.end()) return found->second;
    double seconds = kDefaultLength;
    if (auto path = file(world_, name); !path.empty())
        if (auto read = waveLength(path)) seconds = *read;
    // The default is remembered too, so a file that appears after the first request does not
    // change the length.
    lengths_.emplace(std::string(name), seconds);
    return seconds;
}

} // namespace steppe
