/*
 * Works out where a widget lies on the screen from its anchors, pivot, offsets and the scales
 * above it. Nothing is cached: each query climbs to the nearest canvas, or to the screen if there
 * is none, then comes back down, turning each parent's frame into its child's. The offset setters
 * and setScreenPosition work backwards, changing only sizeDelta and anchoredPosition. Without a
 * world there is no parent to measure, so the queries fall back to the raw fields.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"

#include <vector>

namespace steppe {

STEPPE_COMPONENT(RectTransform)

void RectTransform::describe(Describe<RectTransform>& d) {
    d.field("anchorMin", &RectTransform::anchorMin);
    d.field("anchorMax", &RectTransform::anchorMax);
    d.field("anchoredPosition", &RectTransform::anchoredPosition);
    d.field("sizeDelta", &RectTransform::sizeDelta);
    d.field("pivot", &RectTransform::pivot);
}

namespace {

Vec2 lerp2(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

// Local units of one level of the tree and how they map to the screen: screen = origin + scale * local.
struct Frame {
    Vec2 origin;
    Vec2 scale{1, 1};
    Rect local;
};

struct Placement {
    Rect local;
    Vec2 pivotPoint;
};

// Lays a widget out in its parent's local units. With a parent of 800 by 600 at the origin and the
// default fields, both anchors land on (400, 300), which is also the pivot point, and the
// rectangle starts at (350, 250) and is 100 by 100.
Placement place(const RectTransform& r, const Rect& parent) {
    Vec2 anchorLow = parent.min() + scale(r.anchorMin, parent.size());
    Vec2 anchorHigh = parent.min() + scale(r.anchorMax, parent.size());
    Vec2 size = anchorHigh - anchorLow + r.sizeDelta;
    Vec2 pivotPoint = lerp2(anchorLow, anchorHigh, r.pivot) + r.anchoredPosition;
    Vec2 low = pivotPoint - scale(size, r.pivot);
    return {{low.x, low.y, size.x, size.y}, pivotPoint};
}

Frame child(const Frame& parent, const RectTransform& r) {
    Placement p = place(r, parent.local);
    Vec3 s = r.transform().localScale();
    Vec2 k{s.x, s.y};
    Frame f;
    // Shifts the origin so that the pivot stays put while the widget scales. With an unscaled
    // parent, a pivot at x 400 and k.x 2, the origin becomes -400, and -400 + 2 * 400 is 400
    // again.
    f.origin = parent.origin + scale(parent.scale, scale(p.pivotPoint, Vec2{1 - k.x, 1 - k.y}));
    f.scale = scale(parent.scale, k);
    f.local = p.local;
    return f;
}

Frame screenFrame(World& world) {
    Screen& screen = world.service<Screen>();
    return {{0, 0}, {1, 1}, {0, 0, float(screen.width()), float(screen.height())}};
}

Frame canvasFrame(const Canvas& canvas) {
    float f = canvas.currentScaleFactor();
    Vec2 size = canvas.size();
    return {{0, 0}, {f, f}, {0, 0, size.x, size.y}};
}

// The frame of the parent of `target`, from the nearest canvas above it (or the screen) down.
Frame parentFrame(const RectTransform& target) {
    // Collected from the nearest parent upwards and applied in reverse, since each frame needs the
    // one above it. The target itself is left out, and a parent without a RectTransform passes its
    // own parent's frame on unchanged.
    std::vector<const GameObject*> chain;
    const GameObject* top = nullptr;
    for (const GameObject* o = target.transform().parent(); o; o = o->transform().parent()) {
        if (o->getComponent<Canvas>()) {
            top = o;
            break;
        }
        chain.push_back(o);
    }
    Frame frame = top ? canvasFrame(*top->getComponent<Canvas>()) : screenFrame(target.world());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (auto* r = (*it)->getComponent<RectTransform>()) frame = child(frame, *r);
    return frame;
}

Rect toScreen(const Frame& f, const Rect& local) {
    Vec2 a = f.origin + scale(f.scale, local.min());
    Vec2 b = f.origin + scale(f.scale, local.max());
    // A negative scale mirrors the widget; its rectangle still covers the same pixels.
    Vec2 low{std::min(a.x, b.x), std::min(a.y, b.y)};
    Vec2 high{std::max(a.x, b.x), std::max(a.y, b.y)};
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

} // namespace

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition - scale(sizeDelta, pivot);
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition + scale(sizeDelta, Vec2{1 - pivot.x, 1 - pivot.y});
}

// Moves the lower-left corner and keeps the upper-right one fixed. With the defaults, going from
// -50 to -30 is a change of 20: the size drops to 80, the position rises to 10, and offsetMax
// stays 10 + 40 = 50.
void RectTransform::setOffsetMin(Vec2 offset) {
    Vec2 change = offset - offsetMin();
    sizeDelta -= change;
    anchoredPosition += scale(change, Vec2{1 - pivot.x, 1 - pivot.y});
}

void RectTransform::setOffsetMax(Vec2 offset) {
    Vec2 change = offset - offsetMax();
    sizeDelta += change;
    anchoredPosition += scale(change, pivot);
}

void RectTransform::fillParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    setOffsetMin({0, 0});
    setOffsetMax({0, 0});
}

Vec2 RectTransform::size() const {
    if (!hasWorld()) return sizeDelta;
    return place(*this, parentFrame(*this).local).local.size();
}

Rect RectTransform::screenRect() const {
    if (!hasWorld()) return {0, 0, sizeDelta.x, sizeDelta.y};
    Frame parent = parentFrame(*this);
    return toScreen(child(parent, *this), place(*this, parent.local).local);
}

Vec2 RectTransform::screenPosition() const {
    if (!hasWorld()) return anchoredPosition;
    Frame parent = parentFrame(*this);
    return parent.origin + scale(parent.scale, place(*this, parent.local).pivotPoint);
}

void RectTransform::setScreenPosition(Vec2 screenPoint) {
    if (!hasWorld()) return;
    Frame parent = parentFrame(*this);
    // A zero scale puts every local point on the same pixel, so there is no position to solve for
    // and the widget stays where it is.
    if (parent.scale.x == 0 || parent.scale.y == 0) return;
    Vec2 now = place(*this, parent.local).pivotPoint;
    Vec2 wanted{(screenPoint.x - parent.origin.x) / parent.scale.x,
                (screenPoint.y - parent.origin.y) / parent.scale.y};
    // anchoredPosition is added directly to the pivot point in place(), so the local distance
    // still to go can be added to it as it is.
    anchoredPosition += wanted - now;
}

} // namespace steppe
