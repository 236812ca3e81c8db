#include "settings/Quality.h"

#include "platform/device/Device.h"
#include "platform/engine/World.h"
#include "platform/media/QualitySettings.h"
#include "platform/storage/StoreService.h"

#include <array>
#include <string>

namespace steppe {

void Quality::describe(Describe<Quality>& d) {
    d.field("qualityDropdown", &Quality::qualityDropdown);
    d.field("DeviceRam", &Quality::DeviceRam).atLeast(0);
    d.method("SetQualityLevel", &Quality::SetQualityLevel);
    d.method("PlayerQualityLevel", &Quality::PlayerQualityLevel);
}

namespace {

// The fixed-DPI resolution scale of each stored level 1 to 6.
constexpr std::array<float, 6> kResolutionScale{0.5f, 0.75f, 1, 1, 1, 1};

} // namespace

void Quality::Start() {
    DeviceRam = world().service<Device>().memoryMb();
    PlayerQualityLevel();
}

void Quality::PlayerQualityLevel() {
    PlainStore& plain = world().service<StoreService>().plain();
    QualitySettings& quality = world().service<QualitySettings>();

    // A stored choice, tested from 6 down to 1; each test reads the key anew, as the drop-down's own
    // change may have written it.
    for (int stored = 6; stored >= 1; --stored) {
        if (plain.getInt("QualityLevel") != stored) continue;
        quality.setLevel(stored - 1);
        if (Dropdown* dropdown = qualityDropdown.get()) dropdown->setValue(stored - 1);
        quality.setResolutionScale(kResolutionScale[static_cast<size_t>(stored - 1)]);
        world().log().info(std::to_string(plain.getInt("QualityLevel")));
    }

    // Never chosen: a device with memory to spare starts at the top level.
    if (plain.getInt("QualityLevel") == 0) {
        Dropdown* dropdown = qualityDropdown.get();
        if (DeviceRam < 6001) {
            if (dropdown) dropdown->setValue(quality.level());
        } else {
            quality.setLevel(5);
            if (dropdown) dropdown->setValue(5);
            quality.setResolutionScale(1);
            plain.setInt("QualityLevel", (dropdown ? dropdown->value() : quality.level()) + 1);
        }
    }
}

// The resolution scale is left to the next start of a quality control.
void Quality::SetQualityLevel() {
    Dropdown* dropdown = qualityDropdown.get();
    if (!dropdown) return;
    PlainStore& plain = world().service<StoreService>().plain();
    world().service<QualitySettings>().setLevel(dropdown->value());
    plain.setInt("QualityLevel", dropdown->value() + 1);
    world().log().info(std::to_string(plain.getInt("QualityLevel")));
}

STEPPE_COMPONENT(Quality)

} // namespace steppe
