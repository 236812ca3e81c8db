#pragma once

#include <filesystem>
#include <string_view>

namespace steppe {

// A file written for the player alone (0600), opened without following a link: a link planted where the
// file goes is refused, never written through.
class PrivateFile {
public:
    PrivateFile() = default;
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;
    ~PrivateFile();

    // Made empty; false when the place holds a link or cannot be written.
    bool open(const std::filesystem::path& file);
    bool write(std::string_view text);
    // Moves the write position back over the last `bytes` written.
    bool back(int bytes);
    bool isOpen() const { return fd_ >= 0; }

    // The whole file at once.
    static bool writeWhole(const std::filesystem::path& file, std::string_view text);

private:
    int fd_ = -1;
};

} // namespace steppe
