/*
 * Sets up the simulated device from the run's options and lets an input script change parts of it
 * later. The language option is looked up in a fixed table and handed to the Device service along
 * with memory and reachability. The two script steps act on the same world's services, so a later
 * "network" step overrides what the options set.
 */
#include "app/DeviceSetup.h"

#include "app/InputScript.h"
#include "platform/device/Device.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"

#include <array>
#include <utility>

namespace steppe {

namespace {

// `ur` has no platform identifier, so an Urdu device reports Unknown; `other` stands for a language outside
// the game's six.
constexpr std::array<std::pair<std::string_view, SystemLanguage>, 7> kLanguageOptions{{
    {"tr", SystemLanguage::Turkish},
    {"en", SystemLanguage::English},
    {"ar", SystemLanguage::Arabic},
    {"ru", SystemLanguage::Russian},
    {"es", SystemLanguage::Spanish},
    {"ur", SystemLanguage::Unknown},
    {"other", SystemLanguage::French},
}};

} // namespace

void setupDevice(World& world, const HeadlessOptions& options) {
    Device& device = world.service<Device>();
    bool known = false;
    for (auto& [option, language] : kLanguageOptions)
        if (option == options.language) {
            // A code missing from the table never gets here, so the device keeps the language it
            // had; the error is logged and the remaining options still apply.
            device.setSystemLanguage(language);
            known = true;
        }
    if (!known) world.log().error("unknown device language \"" + options.language + "\"");
    if (options.memoryMb) device.setMemoryMb(*options.memoryMb);
    // Unlike memory, reachability is written on every call, online being the default.
    device.setReachability(options.offline ? NetworkReachability::NotReachable
                                           : NetworkReachability::ViaLocalNetwork);
}

void addDeviceScriptSteps(ScriptedInput& input) {
    input.handle("network", [](World& world, const ScriptStep& step) -> std::optional<std::string> {
        world.service<Device>().setReachability(step.body.get<bool>() ? NetworkReachability::ViaLocalNetwork
                                                                      : NetworkReachability::NotReachable);
        // An empty result tells the script that the step raised no error.
        return std::nullopt;
    });
    input.handle("screen", [](World& world, const ScriptStep& step) -> std::optional<std::string> {
        world.service<Screen>().resize(step.body["width"].get<int>(), step.body["height"].get<int>());
        return std::nullopt;
    });
}

} // namespace steppe
