#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace steppe {

enum class RadarKind { Enemy, Ally, Hostage, Story, Exit };

// Scene form: "enemy", "ally", "hostage", "story" or "exit".
template <>
struct FieldCodec<RadarKind> : PlainCopy<RadarKind> {
    static std::string typeName() { return "radar kind (enemy, ally, hostage, story, exit)"; }
    static Json encode(RadarKind kind);
    static void decode(const Json& j, RadarKind& out, DecodeContext& ctx);
};

// Something the hero's radar shows, in the colour of its kind.
class RadarTarget : public Component {
public:
    RadarKind kind = RadarKind::Enemy;

    Color color() const;

    static void describe(Describe<RadarTarget>& d);
};

} // namespace steppe
