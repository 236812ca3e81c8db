/*
 * Checks which addresses Device agrees to open and what it writes to the trace for each outcome.
 * LinkWorld gathers the trace lines and the addresses that reach the opener, so a test can tell a
 * refusal from a link that was passed on. A refused address leaves one error line and never
 * reaches the opener; an accepted one leaves a link line, even when no opener is set.
 */
#include "platform/device/Device.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

namespace steppe {
namespace {

struct LinkWorld {
    World world;
    std::vector<Trace::Line> lines;
    std::vector<std::string> opened;
    LinkWorld() {
        // The listener holds this object's address, so a LinkWorld must stay where it was built
        // and not be copied or moved.
        world.trace().addListener([this](const Trace::Line& line) { lines.push_back(line); });
    }
    int count(std::string_view kind) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const Trace::Line& l) { return l["kind"] == kind; }));
    }
};

TEST(LinkOpener, RefusesAnythingButAPlainHttpsAddress) {
    // The cases cover a missing or different scheme, an empty host, an upper-case scheme, blanks
    // and control characters, and characters with a meaning to a shell. Even "&" between query
    // parameters is refused, so a link can carry only one parameter.
    const std::vector<std::string> refused{
        "",
        "http://play.example.com/store",
        "ftp://example.com",
        "file:///etc/passwd",
        "https://",
        "https:///etc",
        "HTTPS://example.com",
        " https://example.com",
        "https://example.com/a b",
        "https://example.com/\nhttps://evil.example",
        "https://example.com/\t",
        "https://example.com/;rm -rf",
        "https://example.com/|cat",
        "https://example.com/?id=1&hl=en",
        "https://example.com/$HOME",
        "https://example.com/`id`",
        "https://example.com/<x>",
        "https://example.com/(x)",
        "https://example.com/'x'",
        "https://example.com/\"x\"",
        "https://example.com/\\x",
        std::string("https://example.com/\0x", 22),
    };
    for (const std::string& url : refused) {
        LinkWorld t;
        // This opener accepts whatever it gets, so a false result below can come only from the
        // check made before it.
        t.world.service<Device>().setOpener([&](const std::string& u) {
            t.opened.push_back(u);
            return true;
        });
        EXPECT_FALSE(t.world.service<Device>().openLink(url)) << url;
        EXPECT_EQ(t.count("link"), 0) << url;
        // Must hold before the last line is read, because back() on an empty list is undefined.
        ASSERT_EQ(t.count("log"), 1) << url;
        EXPECT_EQ(t.lines.back()["level"], "error");
        // The refused address never forges a second log line.
        EXPECT_EQ(t.lines.back()["text"].get<std::string>().find('\n'), std::string::npos);
        EXPECT_TRUE(t.opened.empty()) << url;
    }
}

TEST(LinkOpener, AnHttpsAddressIsOneLinkLineAndReachesTheOpener) {
    LinkWorld t;
    Device& device = t.world.service<Device>();
    const std::string url = "https://play.example.com/store/apps/details?id=com.example.steppe";
    EXPECT_TRUE(device.openLink(url)); // headless: no opener, nothing opens
    device.setOpener([&](const std::string& u) {
        t.opened.push_back(u);
        return true;
    });
    EXPECT_TRUE(device.openLink(url));
    EXPECT_EQ(t.count("link"), 2);
    EXPECT_EQ(t.lines.front()["url"], url);
    EXPECT_EQ(t.count("log"), 0);
    // Two calls made two link lines, but only the second had an opener, so one address is
    // recorded.
    EXPECT_EQ(t.opened, std::vector<std::string>{url});

    // An opener that reports failure turns the result to false and adds an error line, even though
    // the address itself is acceptable.
    device.setOpener([](const std::string&) { return false; });
    EXPECT_FALSE(device.openLink(url));
    EXPECT_EQ(t.lines.back()["kind"], "log");
    EXPECT_EQ(t.lines.back()["level"], "error");
}

} // namespace
} // namespace steppe
