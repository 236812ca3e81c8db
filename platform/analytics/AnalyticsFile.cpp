#include "platform/analytics/AnalyticsFile.h"

#include "platform/storage/KeepAside.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace steppe {

namespace {

// Never through a link, and never blocking on a pipe: either would send the lines somewhere else.
int openForAppend(const std::filesystem::path& file) {
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return errno == ELOOP || errno == ENXIO ? -2 : -1; // ENXIO: a pipe no one reads
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -2;
    }
    return fd;
}

} // namespace

bool AnalyticsFile::send(const AnalyticsEvent& event) {
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    // Opened per event: events are rare, and a crash right after one still leaves it on disk.
    int fd = openForAppend(file_);
    if (fd == -2) {
        const auto aside = keepAside(file_, "bad");
        if (report_)
            report_(file_.string() + " is not a file of ours; " +
                    (aside ? "kept aside as " + aside->string() : std::string("could not be moved aside")));
        fd = aside ? openForAppend(file_) : -1;
    }
    if (fd < 0) return false;
    nlohmann::ordered_json line{{"name", event.name}, {"frame", event.frame}, {"t", event.time}};
    const std::string text = line.dump() + '\n';
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return written == text.size();
}

} // namespace steppe
