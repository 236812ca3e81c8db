#include "render/Spray.h"

#include "render/SolidBatch.h"

#include <algorithm>
#include <cmath>

namespace steppe {

namespace {

constexpr float kDropLife = 0.9f; // s from the blow to the last of the splash
constexpr float kGround = 0.02f;  // where a drop lands: the walkable ground's top
constexpr size_t kMostDrops = 100;
constexpr float kPuffLife = 0.7f;
constexpr float kRunning = 2.6f;  // m/s: a trot or faster
constexpr size_t kMostPuffs = 32; // the crowd's dust stays cheap to draw

} // namespace

float Spray::random01() {
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    return static_cast<float>(noise_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

void Spray::bleed(Vec3 origin, int count, Color colour) {
    for (int i = 0; i < count && drops_.size() < kMostDrops; ++i) {
        Vec3 out{random01() * 2 - 1, 0, random01() * 2 - 1};
        Vec3 velocity = out * (0.8f + 1.4f * random01()) + Vec3{0, 1.2f + 2.0f * random01(), 0};
        drops_.push_back({origin, velocity, 0, 0.035f + 0.035f * random01(), false, colour});
    }
}

void Spray::kickUp(const void* runner, Vec3 feet, float speed, float size, double now, Color ground) {
    if (speed < kRunning || puffs_.size() >= kMostPuffs) return;
    // Faster feet raise dust more often.
    double every = 1.4 / speed;
    auto [last, fresh] = lastPuff_.try_emplace(runner, now);
    if (!fresh && now - last->second < every) return;
    last->second = now;
    Vec3 at = feet + Vec3{(random01() - 0.5f) * 0.3f * size, 0.05f, (random01() - 0.5f) * 0.3f * size};
    Vec3 drift{(random01() - 0.5f) * 0.4f, 0.25f + 0.3f * random01(), (random01() - 0.5f) * 0.4f};
    Color dust{std::min(ground.r * 0.6f + 0.4f, 1.0f), std::min(ground.g * 0.5f + 0.38f, 1.0f),
               std::min(ground.b * 0.5f + 0.3f, 1.0f), 1};
    puffs_.push_back({at, drift, 0, 0.16f * size, dust});
}

void Spray::advance(float dt) {
    for (Drop& d : drops_) {
        d.age += dt;
        if (d.landed) continue;
        d.velocity.y -= 9.8f * dt;
        d.position += d.velocity * dt;
        if (d.position.y <= kGround) {
            d.position.y = kGround;
            d.landed = true;
        }
    }
    std::erase_if(drops_, [](const Drop& d) { return d.age >= kDropLife; });
    for (Puff& p : puffs_) {
        p.age += dt;
        p.position += p.drift * dt;
    }
    std::erase_if(puffs_, [](const Puff& p) { return p.age >= kPuffLife; });
}

void Spray::draw(SolidBatch& solids) const {
    for (const Drop& d : drops_) {
        // A drop darkens as it dries and shrinks away; on the ground it is a flat splash.
        float left = 1 - d.age / kDropLife;
        float size = d.size * (0.4f + 0.6f * left);
        Color c{d.colour.r * (0.55f + 0.45f * left), d.colour.g, d.colour.b, 1};
        Vec3 scale = d.landed ? Vec3{size * 2.2f, size * 0.25f, size * 2.2f} : Vec3{size, size * 1.6f, size};
        Quat turn = d.landed ? Quat::identity() : Quat::fromToRotation({0, 1, 0}, d.velocity.normalized());
        solids.add(ShapeKind::Sphere, 1, d.position, turn, scale, c);
    }
    for (const Puff& p : puffs_) {
        // A puff swells as it thins, then sinks back into the haze.
        float share = p.age / kPuffLife;
        float size = p.size * (0.6f + 1.4f * share) * (1 - share * share);
        solids.add(ShapeKind::Sphere, 1, p.position, Quat::identity(), {size, size * 0.7f, size}, p.colour);
    }
}

void Spray::clear() {
    drops_.clear();
    puffs_.clear();
    lastPuff_.clear();
}

} // namespace steppe
