#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace steppe {

enum class LookKind { Hero, Enemy, Ally, Wolf, Deer, Hostage, Villager, Horse };

template <>
struct FieldCodec<LookKind> : PlainCopy<LookKind> {
    static std::string typeName() { return "look"; }
    static Json encode(LookKind kind);
    static void decode(const Json& j, LookKind& out, DecodeContext&);
};

// A character drawn as a figure of its own kind, so hero, enemies, allies, animals and hostages are told
// apart at a glance. The figure stands on the object's position and turns, falls and swings with its
// transform; children with their own shapes (a sword the attack clip moves) are drawn as well.
// Objects tagged "Player", "Enemy" or "Rehine" with nothing else to draw get the hero's, enemy's or
// hostage's figure without one.
class Look : public Component {
public:
    LookKind kind = LookKind::Villager;
    // Where the feet are relative to the object (a controller's centre sits above them).
    Vec3 offset;

    static void describe(Describe<Look>& d);
};

} // namespace steppe
