#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/WorldService.h"

namespace steppe {

struct FogSettings {
    bool enabled = false;
    Vec3 color{0.5f, 0.5f, 0.5f}; // red, green, blue in 0..1
    float density = 0.01f;        // exponential fog
    bool operator==(const FogSettings&) const = default;
};

// The scene's look: its fog, from the scene settings' "fog", changeable while the scene runs.
// Settings form: "fog": true, or "fog": {"enabled": true, "color": [r, g, b], "density": 0.02}.
class RenderSettings : public WorldService {
public:
    explicit RenderSettings(World& world);

    const FogSettings& fog() const { return fog_; }
    bool fogEnabled() const { return fog_.enabled; }
    void setFog(bool enabled) { fog_.enabled = enabled; }
    void setFog(const FogSettings& fog) { fog_ = fog; }

    void sceneLoaded(const nlohmann::ordered_json& settings) override;

private:
    World& world_;
    FogSettings fog_;
};

} // namespace steppe
