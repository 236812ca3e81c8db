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

// The time of day a scene is drawn at: where the sun stands (a direction towards it), the colour of the sky
// overhead, and whether the sun's disc and glow show through the clouds. The horizon is the fog's colour.
struct SkySettings {
    Vec3 sun{0.35f, 0.85f, -0.4f};
    Vec3 zenith{0.24f, 0.45f, 0.8f};
    bool sunShown = true;
    bool operator==(const SkySettings&) const = default;
};

// The scene's look: its fog, from the scene settings' "fog", changeable while the scene runs, and its sky.
// Settings form: "fog": true, or "fog": {"enabled": true, "color": [r, g, b], "density": 0.02};
// "sky": {"sun": [x, y, z], "zenith": [r, g, b], "sunShown": false}.
class RenderSettings : public WorldService {
public:
    explicit RenderSettings(World& world);

    const FogSettings& fog() const { return fog_; }
    bool fogEnabled() const { return fog_.enabled; }
    void setFog(bool enabled) { fog_.enabled = enabled; }
    void setFog(const FogSettings& fog) { fog_ = fog; }
    const SkySettings& sky() const { return sky_; }

    void sceneLoaded(const nlohmann::ordered_json& settings) override;

private:
    World& world_;
    FogSettings fog_;
    SkySettings sky_;
};

} // namespace steppe
