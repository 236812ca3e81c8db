#include "hud/Radar.h"

#include "core/HeroObject.h"
#include "hud/RadarTarget.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/World.h"
#include "platform/media/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace steppe {

namespace {

constexpr Vec2 kMarkerSize{8, 8};

// Degrees the main camera is turned from north (+z) towards east (+x).
float cameraYaw(const World& world) {
    Camera* camera = Camera::main(world);
    if (!camera) return 0;
    Vec3 forward = camera->transform().forward();
    // Looking straight up or down gives no compass direction, so north is assumed.
    if (forward.x == 0 && forward.z == 0) return 0;
    return std::atan2(forward.x, forward.z) * kRadToDeg;
}

void hide(Image& marker) {
    marker.color.a = 0;
}

} // namespace

void Radar::describe(Describe<Radar>& d) {
    d.field("player", &Radar::player);
    d.field("radarDistance", &Radar::radarDistance).atLeast(0.01);
    d.field("fadeStart", &Radar::fadeStart).range(0, 1);
    d.field("radius", &Radar::radius).atLeast(0);
    d.field("rotateMap", &Radar::rotateMap);
    d.field("markers", &Radar::markers).range(0, 1024);
    d.field("refresh", &Radar::refresh).atLeast(0.01);
    d.field("arrow", &Radar::arrow).expected();
    d.method("Refresh", &Radar::Refresh);
}

void Radar::Start() {
    if (!player) player = heroObject(world());
    // A fixed pool made once: redraws only move and fade markers, so they write nothing to the trace.
    for (int i = 0; i < markers; ++i) {
        GameObject& object = world().createObject("Marker" + std::to_string(i), &gameObject());
        auto& rect = object.addComponent<RectTransform>();
        rect.sizeDelta = kMarkerSize;
        auto& image = object.addComponent<Image>();
        image.raycastTarget = false;
        hide(image);
        pool_.emplace_back(&image);
    }
    invokeRepeating("Refresh", 0, refresh);
}

void Radar::Refresh() {
    // Tried again on each redraw while empty, so a hero that appears after Start is still found.
    if (!player) player = heroObject(world());
    if (!player) {
        for (auto& marker : pool_)
            if (marker) hide(*marker);
        return;
    }
    Vec3 hero = player->transform().position();
    float yaw = cameraYaw(world());

    // Targets: the active ones in reach, nearest first; an enemy counts only while still tagged one.
    struct Seen {
        Vec2 offset;
        float distance = 0;
        Color color;
    };
    std::vector<Seen> seen;
    for (RadarTarget* target : world().findObjectsOfType<RadarTarget>()) {
        if (target->kind == RadarKind::Enemy && !target->gameObject().compareTag("Enemy")) continue;
        Vec3 position = target->transform().position();
        // The map's x is world x and its y is world z; height is ignored, also in the distance.
        Vec2 offset{position.x - hero.x, position.z - hero.z};
        float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        if (distance > radarDistance) continue;
        seen.push_back({offset, distance, target->color()});
    }
    // A stable sort keeps targets at equal distances in the order they were found.
    std::stable_sort(seen.begin(), seen.end(),
                     [](const Seen& a, const Seen& b) { return a.distance < b.distance; });

    // Map: north up, or turned so that the camera looks up the radar.
    float turn = rotateMap ? yaw * kDegToRad : 0;
    // With the camera facing east (90 degrees), a target 10 m east has offset (10, 0), which turns
    // into (0, 10): straight up the map.
    float c = std::cos(turn);
    float s = std::sin(turn);
    if (arrow) arrow->transform().setLocalEulerAngles({0, 0, rotateMap ? 0 : -yaw});

    // Markers: placed and faded, the rest of the pool hidden.
    float scale = radius / radarDistance;
    // By default 0.75 * 40 = 30 m, so a target at 35 m gets opacity (40 - 35) / (40 - 30) = 0.5.
    // With fadeStart at 1, every target kept takes the opaque branch and the division by zero is
    // never reached.
    float fadeFrom = fadeStart * radarDistance;
    std::size_t next = 0;
    for (auto& marker : pool_) {
        // Skipped before next moves on, so a missing marker does not use up a target.
        if (!marker) continue;
        if (next == seen.size()) {
            hide(*marker);
            continue;
        }
        const Seen& target = seen[next++];
        Vec2 onMap{target.offset.x * c - target.offset.y * s, target.offset.x * s + target.offset.y * c};
        marker->gameObject().getComponent<RectTransform>()->anchoredPosition = onMap * scale;
        float opacity =
            target.distance <= fadeFrom ? 1 : (radarDistance - target.distance) / (radarDistance - fadeFrom);
        marker->color = target.color;
        // Set after the colour, whose copy overwrites the alpha.
        marker->color.a = opacity;
    }
}

STEPPE_COMPONENT(Radar)

} // namespace steppe
