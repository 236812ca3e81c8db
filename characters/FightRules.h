#pragma once

#include "platform/animation/Animation.h"
#include "platform/physics/BoxCollider.h"

#include <initializer_list>
#include <string_view>

namespace steppe {

class World;

// The rules every fighting character shares: its target is the nearest object of a tag, it strikes within
// its range and chases within its sight, and its strike and death fall when a clip passes a share of its
// length.

// A fighter's distance to its target, held against its striking range and its sight; both limits are strict.
class Reach {
public:
    Reach(const Transform& self, const Transform& target, float range, int sight);

    bool inRange() const { return distance_ < range_; }
    bool seen() const { return distance_ < sight_; }
    // On the very edge of sight the target is neither seen nor lost.
    bool lost() const { return distance_ > sight_; }

    // The smallest squared distance wins; on a tie the first the tag search lists stays. None for an empty
    // list.
    static GameObject* nearest(const World& world, std::string_view tag, Vec3 from);
    // Turns about the vertical axis only: the target's x and z at one's own height.
    static void face(Transform& self, Vec3 target);

    // Looks for the nearest object of `tag` to `self` and keeps it in `target`; tells whether one was found,
    // which outlives the target itself until the next search.
    static bool search(const Component& self, std::string_view tag, ObjectRef& target);

private:
    float distance_ = 0;
    float range_ = 0;
    float sight_ = 0;
};

// A character's legacy clips: its strike and death fall when a clip passes a share of its length.
class CharacterClips {
public:
    static bool playing(const Animation* animation, const AnimationClip& clip);
    // The clip's time is past `share` of its length (in double precision).
    static bool past(const Animation* animation, const AnimationClip& clip, double share);
    // A character's clips play on its own legacy animation, which may not list them itself.
    static void hold(Animation* animation, std::initializer_list<const AnimationClip*> clips);
    // The clips of a character deciding every 0.1 s: a shorter attack may slip its strike between two
    // cycles (a warning), a death clip that stops returns to its start and never completes (refused).
    static void checkCycle(const AnimationClip& attackClip, const AnimationClip& dead,
                           ValidationReport& report);
};

// Allies, wolves and deer stand on no side.
class NoSide {
public:
    // "Player" draws the enemies and the hero's volumes onto them, "Enemy" turns the hero and the allies on
    // them (a warning).
    static void check(const Component& character, ValidationReport& report);
    // Arrows that strike them are taken out of the scene.
    static void removeArrow(World& world, GameObject* other);
};

// The box an ally strikes with.
class AllyHitBox {
public:
    // Its combat-kit hit box, else its first box collider, so a box body beside the hit box is never taken
    // for it.
    static BoxCollider* of(const GameObject& ally);
    // A combat-kit hit box is re-armed by switching it on, a plain box collider enabled.
    static void set(BoxCollider* box, bool on);
};

} // namespace steppe
