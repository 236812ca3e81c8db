/*
 * Decides what counts as water and whether a swimmer is still in it, from tags, layers and
 * axis-aligned world bounds. The owner filters a collider with isWater, hands it to enter, then
 * polls stillInside and calls leave itself when that turns false.
 */
#include "platform/combatkit/WaterContact.h"

namespace steppe {

bool WaterContact::isWater(const Collider& other, const std::string& waterTag,
                           const std::string& ignoredLayer) {
    const GameObject& object = other.gameObject();
    if (!other.isTrigger || !object.compareTag(waterTag)) return false;
    return ignoredLayer.empty() || object.layer() != ignoredLayer;
}

bool WaterContact::stillInside(const GameObject& swimmer, const std::string& ignoredLayer) const {
    Collider* water = water_.get();
    if (!water || !water->isActiveAndEnabled()) return false;
    if (!ignoredLayer.empty() && water->gameObject().layer() == ignoredLayer) return false;
    Bounds area = water->worldBounds();
    Bounds body;
    // A disabled collider is not used; the swimmer then counts as a box of zero size at his
    // position.
    if (auto* own = swimmer.getComponent<Collider>(); own && own->isActiveAndEnabled()) {
        body = own->worldBounds();
    } else {
        Vec3 p = swimmer.transform().position();
        body = {p, p};
    }
    // Touching faces count as inside: feet at height 4 are still in water whose top is at 4.
    return body.min.x <= area.max.x && area.min.x <= body.max.x && body.min.y <= area.max.y &&
           area.min.y <= body.max.y && body.min.z <= area.max.z && area.min.z <= body.max.z;
}

// Takes the top of the volume's bounds as the surface, so the water is treated as level.
std::optional<float> WaterContact::surface() const {
    if (Collider* water = water_.get()) return water->worldBounds().max.y;
    return std::nullopt;
}

} // namespace steppe
