#pragma once

#include <string>
#include <vector>

namespace steppe {

// Hands a checked web address to the desktop's opener (xdg-open) as one argument of a new process,
// never through a shell. For the windowed game: Device::setOpener.
class SystemLinkOpener {
public:
    SystemLinkOpener() = default;
    ~SystemLinkOpener();
    SystemLinkOpener(const SystemLinkOpener&) = delete;
    SystemLinkOpener& operator=(const SystemLinkOpener&) = delete;

    bool open(const std::string& url);

private:
    void reap();
    std::vector<int> children_;
};

} // namespace steppe
