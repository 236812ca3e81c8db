#pragma once

#include <nlohmann/json.hpp>

namespace steppe {

class Log;

// How the navigation mesh is baked: the scene file's "navigation" object. Defaults suit a human-sized
// character.
struct NavigationSettings {
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f; // degrees

    // A missing value keeps its default; a value out of range is logged and keeps its default too.
    static NavigationSettings fromScene(const nlohmann::ordered_json& sceneSettings, Log& log);
};

} // namespace steppe
