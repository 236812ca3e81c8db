/*
 * Converts a CameraState to and from JSON. One table pairs each numeric key with its member, and
 * both directions walk it, so they agree on the keys; "name" is handled apart because it is text.
 */
#include "platform/combatkit/CameraState.h"

#include <array>

namespace steppe {

namespace {

struct NumberKey {
    const char* key;
    float CameraState::*member;
};

// A new float member needs a row here, and the array size raised, to be written and accepted.
constexpr std::array<NumberKey, 7> kNumbers{{{"horizontalSensitivity", &CameraState::horizontalSensitivity},
                                             {"verticalSensitivity", &CameraState::verticalSensitivity},
                                             {"distance", &CameraState::distance},
                                             {"height", &CameraState::height},
                                             {"sideOffset", &CameraState::sideOffset},
                                             {"minPitch", &CameraState::minPitch},
                                             {"maxPitch", &CameraState::maxPitch}}};

} // namespace

Json FieldCodec<CameraState>::encode(const CameraState& s) {
    Json out = {{"name", s.name}};
    for (const NumberKey& n : kNumbers)
        out[n.key] = s.*n.member;
    return out;
}

// Members whose keys are absent keep what `out` already held.
void FieldCodec<CameraState>::decode(const Json& j, CameraState& out, DecodeContext&) {
    if (!j.is_object()) detail::wrongType(j, "a camera state object");
    for (const auto& [key, value] : j.items()) {
        if (key == "name") {
            if (!value.is_string()) throw LoadError("camera state \"name\" must be a string");
            out.name = value.get<std::string>();
            continue;
        }
        // clang 14 cannot capture a structured binding.
        const std::string& field = key;
        auto found = std::find_if(std::begin(kNumbers), std::end(kNumbers),
                                  [&](const NumberKey& n) { return field == n.key; });
        if (found == kNumbers.end()) throw LoadError("camera state has no field \"" + key + "\"");
        if (!value.is_number()) throw LoadError("camera state \"" + key + "\" must be a number");
        out.*(found->member) = value.get<float>();
    }
    // Checked after the loop, since the limits may come in either order or one may be absent: with
    // the default maxPitch of 60, a lone minPitch of 70 is refused.
    if (out.minPitch > out.maxPitch) throw LoadError("camera state minPitch is above maxPitch");
}

} // namespace steppe
