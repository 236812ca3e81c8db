/*
 * Walks a fixed grid of 1.6 m cells over the part of a ground near the eye and adds one dome to
 * the batch for about half of them. A tuft's place, turn, size and shade come from a hash of its
 * cell's indices, so it stays put while the eye moves.
 */
#include "render/GrassField.h"

#include "render/SolidBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace steppe {

namespace {

constexpr float kCell = 1.6f;   // m between tuft places
constexpr float kReach = 28.0f; // m from the eye within which tufts are drawn

// Unsigned arithmetic wraps, so cells with negative indices hash as well as any other.
uint32_t hash(int x, int z) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

float unit(uint32_t h, int shift) {
    return static_cast<float>((h >> shift) & 0xFF) / 255.0f;
}

} // namespace

void GrassField::scatter(Vec3 top, float halfWidth, float halfDepth, Color ground, Vec3 eye,
                         SolidBatch& batch) {
    if (eye.y - top.y > kReach) return;
    // On wide ground with eye.x at 10 this is floor(-18 / 1.6) = -12, and x1 is ceil(38 / 1.6) =
    // 24.
    int x0 = static_cast<int>(std::floor((std::max(eye.x - kReach, top.x - halfWidth)) / kCell));
    int x1 = static_cast<int>(std::ceil((std::min(eye.x + kReach, top.x + halfWidth)) / kCell));
    int z0 = static_cast<int>(std::floor((std::max(eye.z - kReach, top.z - halfDepth)) / kCell));
    int z1 = static_cast<int>(std::ceil((std::min(eye.z + kReach, top.z + halfDepth)) / kCell));
    for (int i = x0; i < x1; ++i)
        for (int j = z0; j < z1; ++j) {
            uint32_t h = hash(i, j);
            if (h % 2 == 0) continue;
            Vec3 at{(static_cast<float>(i) + unit(h, 0)) * kCell, top.y,
                    (static_cast<float>(j) + unit(h, 8)) * kCell};
            // The range is rounded out to whole cells and a tuft sits anywhere in its cell, so
            // edges are checked again here.
            if (std::abs(at.x - top.x) > halfWidth || std::abs(at.z - top.z) > halfDepth) continue;
            if ((at - eye).sqrMagnitude() > kReach * kReach) continue;
            float size = 0.18f + 0.22f * unit(h, 16);
            float shade = 0.7f + 0.25f * unit(h, 24);
            Color tuft{ground.r * shade * 0.85f, ground.g * shade, ground.b * shade * 0.7f, 0.999f};
            // Half in the ground: only the upper half is ever seen.
            batch.addDome(at, Quat::angleAxis(unit(h, 4) * 360, {0, 1, 0}), {size * 1.2f, size * 1.1f, size},
                          tuft);
        }
}

} // namespace steppe
