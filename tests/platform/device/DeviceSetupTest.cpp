/*
 * Checks, inside the test process, how command-line options and script steps end up in the world's
 * Device service. One test passes options through setupDevice and reads the device back. The other
 * registers the device steps with the scripted input, sets a script and steps the world to see in
 * which frame the network state changes.
 */
#include "app/DeviceSetup.h"
#include "app/InputScript.h"
#include "platform/device/Device.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

namespace steppe {
namespace {

TEST(DeviceSetup, HeadlessOptionsSetTheDevice) {
    struct Case {
        std::string option;
        SystemLanguage language;
    };
    // A known code without an identifier of its own, such as "ur", gives Unknown, while "other"
    // gives French, so the two must not be merged into one fallback.
    for (const Case& c : {Case{"tr", SystemLanguage::Turkish}, Case{"en", SystemLanguage::English},
                          Case{"ar", SystemLanguage::Arabic}, Case{"ru", SystemLanguage::Russian},
                          Case{"es", SystemLanguage::Spanish}, Case{"ur", SystemLanguage::Unknown},
                          Case{"other", SystemLanguage::French}}) {
        World world;
        HeadlessOptions options;
        options.language = c.option;
        setupDevice(world, options);
        EXPECT_EQ(world.service<Device>().systemLanguage(), c.language) << c.option;
    }

    World world;
    HeadlessOptions options;
    setupDevice(world, options);
    EXPECT_EQ(world.service<Device>().memoryMb(), Device::kDefaultMemoryMb);
    EXPECT_EQ(world.service<Device>().reachability(), NetworkReachability::ViaLocalNetwork);
    options.memoryMb = 8000;
    options.offline = true;
    // Applied a second time to the same world, the options replace the earlier defaults.
    setupDevice(world, options);
    EXPECT_EQ(world.service<Device>().memoryMb(), 8000);
    EXPECT_EQ(world.service<Device>().reachability(), NetworkReachability::NotReachable);
}

TEST(DeviceSetup, NetworkStepsSwitchReachabilityInTheirFrame) {
    World world;
    auto& input = world.service<ScriptedInput>();
    addDeviceScriptSteps(input);
    input.setScript(InputScript::parse(
        nlohmann::ordered_json::parse(R"([{"at": 0.1, "network": false}, {"at": 0.2, "network": true}])"),
        "net"));
    Device& device = world.service<Device>();
    std::vector<NetworkReachability> seen;
    // The state is read after each step, so seen[n] belongs to frame n + 1. Fifteen frames are
    // 0.25 seconds, enough to pass both script steps.
    for (int frame = 0; frame < 15; ++frame) {
        world.step(1.0 / 60);
        seen.push_back(device.reachability());
    }
    ASSERT_FALSE(input.failure());
    // 0.1 s is reached in frame 6, 0.2 s in frame 12.
    EXPECT_EQ(seen[4], NetworkReachability::ViaLocalNetwork);
    EXPECT_EQ(seen[5], NetworkReachability::NotReachable);
    EXPECT_EQ(seen[10], NetworkReachability::NotReachable);
    EXPECT_EQ(seen[11], NetworkReachability::ViaLocalNetwork);
}

} // namespace
} // namespace steppe
