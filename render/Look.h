#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

#include <string>

namespace steppe {

enum class LookKind { Hero, Enemy, Ally, Wolf, Deer, Hostage, Villager, Horse, Boss };

template <>
struct FieldCodec<LookKind> : PlainCopy<LookKind> {
    static std::string typeName() { return "look"; }
    static Json encode(LookKind kind);
    static void decode(const Json& j, LookKind& out, DecodeContext&);
};

// A character drawn as a figure of its own kind, so hero, enemies, allies, animals and hostages are told
// apart at a glance. The figure (content/looks/KIND.json) stands on the object's position and turns, falls
// and swings with its transform; its limbs walk at the pace the character moves and follow the clips it
// plays. Children with their own shapes (a sword the attack clip moves) are drawn as well, in its hand.
// The limbs are drawing only: nothing of the figure collides or is seen by a behaviour.
// Objects tagged "Player", "Enemy" or "Rehine" with nothing else to draw get the hero's, enemy's or
// hostage's figure without one.
class Look : public Component {
public:
    LookKind kind = LookKind::Villager;
    // Where the feet are relative to the object (a controller's centre sits above them).
    Vec3 offset;
    // A hero's costume by hero name ("Selvar"); empty or unknown is the kind's own.
    std::string skin;
    // A figure clip played on a loop whatever the character does (a gait walks in place): for the look
    // book and for scenery. Empty: the figure follows the character.
    std::string clip;

    static void describe(Describe<Look>& d);
};

} // namespace steppe
