#pragma once

#include "platform/engine/Reflection.h"

#include <string>

namespace steppe {

// How the third-person camera looks at the hero in one situation (on foot, aiming, riding, ...).
struct CameraState {
    std::string name;
    float horizontalSensitivity = 4; // degrees of turn per unit of look axis
    float verticalSensitivity = 4;
    float distance = 4;   // behind the hero
    float height = 1.6f;  // of the looked-at point above the hero's feet
    float sideOffset = 0; // to the right, for an over-the-shoulder aim
    float minPitch = -30; // degrees, looking up
    float maxPitch = 60;  // looking down
};

// Scene form: {"name": "Aim", "horizontalSensitivity": 2, "distance": 2, ...}; absent keys keep defaults.
template <>
struct FieldCodec<CameraState> : PlainCopy<CameraState> {
    static std::string typeName() { return "camera state"; }
    static Json encode(const CameraState& s);
    static void decode(const Json& j, CameraState& out, DecodeContext& ctx);
};

} // namespace steppe
