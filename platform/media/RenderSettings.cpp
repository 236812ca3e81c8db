/*
 * Turns the scene settings' "fog" and "sky" entries into the values the scene is drawn with. Each
 * load starts from the defaults, then parses each entry into a scratch value and adopts it only if
 * the whole entry is valid; otherwise the defaults stay and an error is logged. The two entries
 * are independent, so a bad sky does not affect the fog.
 */
#include "platform/media/RenderSettings.h"

#include "platform/engine/World.h"

namespace steppe {

namespace {

// An error text, or empty when `value` is a fog setting.
std::string readFog(const nlohmann::ordered_json& value, FogSettings& fog) {
    // The short form sets only the switch; colour and density keep their defaults.
    if (value.is_boolean()) {
        fog.enabled = value.get<bool>();
        return {};
    }
    if (!value.is_object()) return "is neither true/false nor an object";
    // Fields not given keep their defaults, and "enabled" defaults to false, so {"density": 0.02}
    // alone leaves the fog off. An error can leave earlier fields already written, which is why
    // the caller passes a scratch value.
    for (auto& [key, v] : value.items()) {
        if (key == "enabled") {
            if (!v.is_boolean()) return "\"enabled\" is not true/false";
            fog.enabled = v.get<bool>();
        } else if (key == "density") {
            if (!v.is_number() || v.get<double>() < 0) return "\"density\" is not a number of 0 or more";
            fog.density = v.get<float>();
        } else if (key == "color") {
            bool rgb =
                v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
            if (!rgb) return "\"color\" is not [r, g, b]";
            fog.color = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        } else {
            return "has an unknown field \"" + key + "\"";
        }
    }
    return {};
}

bool isTriple(const nlohmann::ordered_json& v) {
    return v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
}

// Call only after isTriple has accepted the value.
Vec3 triple(const nlohmann::ordered_json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// An error text, or empty when `value` is a sky setting.
std::string readSky(const nlohmann::ordered_json& value, SkySettings& sky) {
    if (!value.is_object()) return "is not an object";
    for (auto& [key, v] : value.items()) {
        if (key == "sun") {
            // A zero vector has no direction to normalize, so it is refused. Other lengths are
            // fine: [0, 2, 0] is stored as [0, 1, 0].
            if (!isTriple(v) || triple(v).sqrMagnitude() <= 0) return "\"sun\" is not a direction [x, y, z]";
            sky.sun = triple(v).normalized();
        } else if (key == "zenith") {
            if (!isTriple(v)) return "\"zenith\" is not [r, g, b]";
            sky.zenith = triple(v);
        } else if (key == "sunShown") {
            if (!v.is_boolean()) return "\"sunShown\" is not true/false";
            sky.sunShown = v.get<bool>();
        } else {
            return "has an unknown field \"" + key + "\"";
        }
    }
    return {};
}

} // namespace

// The world's current settings are applied at once, so the service does not wait for the next
// scene load. The world reference has to be set first, since a bad entry is logged through it.
RenderSettings::RenderSettings(World& world) : world_(world) {
    sceneLoaded(world.sceneSettings());
}

void RenderSettings::sceneLoaded(const nlohmann::ordered_json& settings) {
    // Fog belongs to the scene: one without a setting has none.
    fog_ = FogSettings{};
    // The reset also drops anything the previous scene set.
    sky_ = SkySettings{};
    // The contains check must come before the lookup: operator[] on a const object is undefined
    // for a missing key.
    if (settings.is_object() && settings.contains("sky")) {
        SkySettings read;
        if (std::string error = readSky(settings["sky"], read); error.empty())
            sky_ = read;
        else
            world_.log().error("scene settings: sky " + error);
    }
    // This return has to stay after the sky is read, or a scene without fog would lose its sky.
    if (!settings.is_object() || !settings.contains("fog")) return;
    FogSettings read;
    if (std::string error = readFog(settings["fog"], read); error.empty())
        fog_ = read;
    else
        world_.log().error("scene settings: fog " + error);
}

} // namespace steppe
