#pragma once

#include "platform/engine/Math.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace steppe {

class SolidBatch;

// What flies off the fighters and the ground, drawn only: blood as a short burst of drops that fall, splash
// flat where they land and fade; dust kicked up under running feet and hooves, rising and thinning.
class Spray {
public:
    // `count` drops from `origin`, flung outwards and up.
    void bleed(Vec3 origin, int count, Color colour);
    // A puff under `feet` now and then while a character runs faster than a trot; `size` is the figure's
    // height, so a horse raises more than a man. Each character puffs at its own pace, however many views
    // draw it in a frame.
    void kickUp(const void* runner, Vec3 feet, float speed, float size, double now, Color ground);
    void advance(float dt);
    void draw(SolidBatch& solids) const;
    void clear();
    size_t drops() const { return drops_.size(); }
    size_t puffs() const { return puffs_.size(); }

private:
    struct Drop {
        Vec3 position, velocity;
        float age = 0, size = 0;
        bool landed = false;
        Color colour;
    };
    struct Puff {
        Vec3 position, drift;
        float age = 0, size = 0;
        Color colour;
    };
    float random01();

    std::vector<Drop> drops_;
    std::vector<Puff> puffs_;
    std::unordered_map<const void*, double> lastPuff_;
    uint32_t noise_ = 0x2545F491u; // its own generator: the game's draws stay untouched
};

} // namespace steppe
