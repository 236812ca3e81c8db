#pragma once

#include "platform/device/SystemLanguage.h"
#include "platform/engine/WorldService.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace steppe {

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalNetwork };

// What the game asks of the device: its language, memory and network, and opening a web page.
// Headless runs set all of it from the command line and the input script.
class Device : public WorldService {
public:
    // Opens an address that already passed the checks; false when it could not.
    using Opener = std::function<bool(const std::string& url)>;

    static constexpr int kDefaultMemoryMb = 4096;

    explicit Device(World& world) : world_(world) {}

    SystemLanguage systemLanguage() const { return language_; }
    void setSystemLanguage(SystemLanguage language) { language_ = language; }
    int memoryMb() const { return memoryMb_; }
    // What the game holds in RAM now, in bytes (the soak's check that memory stays flat); nothing where the
    // system cannot say. Unlike memoryMb, never set from the command line.
    std::optional<std::uint64_t> residentBytes() const;
    void setMemoryMb(int megabytes) { memoryMb_ = megabytes; }
    NetworkReachability reachability() const { return reachability_; }
    void setReachability(NetworkReachability reachability) { reachability_ = reachability; }

    // Only an https address with no shell characters, spaces or control characters is opened; each open is
    // a `link` line of the trace. A refused address is one error line and returns false.
    bool openLink(std::string_view url);
    static bool acceptableLink(std::string_view url);
    // Without an opener (headless) nothing is opened.
    void setOpener(Opener opener) { opener_ = std::move(opener); }

    // The player asked to leave the game: the front end ends the run after this frame.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    World& world_;
    SystemLanguage language_ = SystemLanguage::English;
    int memoryMb_ = kDefaultMemoryMb;
    NetworkReachability reachability_ = NetworkReachability::ViaLocalNetwork;
    Opener opener_;
    bool quitRequested_ = false;
};

} // namespace steppe
