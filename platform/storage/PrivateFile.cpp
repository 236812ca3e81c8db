/*
 * Opens, fills and closes one file through a raw descriptor that the object owns; -1 stands for no
 * open file, and a successful open has to come before write or back.
 */
#include "platform/storage/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace steppe {

PrivateFile::~PrivateFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool PrivateFile::open(const std::filesystem::path& file) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    // A file that was there already keeps its old mode through O_CREAT.
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode) || ::fchmod(fd_, 0600) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool PrivateFile::write(std::string_view text) {
    while (!text.empty()) {
        // The system may take only part of the text, so the loop drops what was taken and goes on
        // with the rest; a call that a signal broke off is made again.
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool PrivateFile::back(int bytes) {
    return ::lseek(fd_, -bytes, SEEK_CUR) >= 0;
}

bool PrivateFile::writeWhole(const std::filesystem::path& file, std::string_view text) {
    PrivateFile out;
    return out.open(file) && out.write(text);
}

} // namespace steppe
