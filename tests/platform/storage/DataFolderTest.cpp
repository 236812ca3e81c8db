/*
 * Checks the default data folder against pairs of XDG_DATA_HOME and HOME, each set only for the
 * length of one case.
 */
#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace steppe::test {
namespace {

// Sets or clears a variable for one case and puts back what the process had.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied before the variable changes, because the text getenv points to
        // may not survive setenv. The name is kept as a bare pointer, so it must outlive the
        // object, as a literal does.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A null pointer means the variable is unset, which is a different case from an empty one.
struct Case {
    const char* dataHome;
    const char* home;
    const char* expected;
};

TEST(DataFolder, FollowsTheDesktopsDataHome) {
    const Case cases[] = {
        {"/data/xdg", "/home/player", "/data/xdg/steppe"},
        {"", "/home/player", "/home/player/.local/share/steppe"},
        {nullptr, "/home/player", "/home/player/.local/share/steppe"},
        {nullptr, "", ".steppe"},
        {nullptr, nullptr, ".steppe"},
    };
    for (const Case& c : cases) {
        ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(DataFolder::defaultPath(), std::filesystem::path(c.expected))
            << "XDG_DATA_HOME=" << (c.dataHome ? c.dataHome : "(unset)")
            << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

} // namespace
} // namespace steppe::test
