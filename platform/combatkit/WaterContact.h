#pragma once

#include "platform/engine/Ref.h"
#include "platform/physics/Collider.h"

#include <optional>
#include <string>

namespace steppe {

// Tracks the water volume a swimmer is in. The engine reports only entering a trigger, so leaving is
// found by testing, each frame, whether the swimmer still overlaps the volume.
class WaterContact {
public:
    // A trigger collider whose object is tagged `waterTag` and not on `ignoredLayer` (empty ignores none).
    static bool isWater(const Collider& other, const std::string& waterTag, const std::string& ignoredLayer);

    bool inWater() const { return static_cast<bool>(water_); }
    void enter(Collider& water) { water_ = Ref<Collider>(water); }
    void leave() { water_.reset(); }
    // False once the volume is gone, switched off, moved to the ignored layer or no longer overlapped by
    // `swimmer` (its own collider's bounds when it has one, else its position).
    bool stillInside(const GameObject& swimmer, const std::string& ignoredLayer) const;
    // The water surface height, when in water.
    std::optional<float> surface() const;

private:
    Ref<Collider> water_;
};

} // namespace steppe
