/*
 * Turns the scene's "navigation" object into bake settings. Each value is checked on its own, so a
 * bad one does not spoil the others.
 */
#include "platform/navigation/NavigationSettings.h"

#include "platform/engine/Log.h"

#include <string>

namespace steppe {

namespace {

void read(const nlohmann::ordered_json& navigation, const char* name, float& out, float max, Log& log) {
    auto it = navigation.find(name);
    if (it == navigation.end()) return;
    // Both limits are exclusive: a slope of exactly 90 is refused.
    if (it->is_number() && it->get<double>() > 0 && it->get<double>() < max) {
        out = it->get<float>();
        return;
    }
    // The limit is printed as an integer, so the limits passed in should be whole numbers.
    log.error("navigation setting \"" + std::string(name) + "\" must be a number above 0 and below " +
              std::to_string(static_cast<int>(max)) + "; the default is kept");
}

} // namespace

NavigationSettings NavigationSettings::fromScene(const nlohmann::ordered_json& sceneSettings, Log& log) {
    NavigationSettings s;
    if (!sceneSettings.is_object()) return s;
    auto it = sceneSettings.find("navigation");
    // A "navigation" that is not an object is passed over without a log line.
    if (it == sceneSettings.end() || !it->is_object()) return s;
    const float large = 1000.0f;
    read(*it, "cellSize", s.cellSize, large, log);
    read(*it, "cellHeight", s.cellHeight, large, log);
    read(*it, "agentRadius", s.agentRadius, large, log);
    read(*it, "agentHeight", s.agentHeight, large, log);
    read(*it, "agentClimb", s.agentClimb, large, log);
    read(*it, "agentSlope", s.agentSlope, 90.0f, log);
    return s;
}

} // namespace steppe
