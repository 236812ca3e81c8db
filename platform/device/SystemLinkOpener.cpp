#include "platform/device/SystemLinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace steppe {

SystemLinkOpener::~SystemLinkOpener() {
    reap();
}

bool SystemLinkOpener::open(const std::string& url) {
    reap();
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    children_.push_back(child);
    return true;
}

// The opener hands the page to a browser and ends; collect it without ever blocking a frame.
void SystemLinkOpener::reap() {
    std::erase_if(children_, [](int child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

} // namespace steppe
