/*
 * Maps between screen pixels and world space for a perspective camera, and runs hooks around its
 * drawing. The pixel rectangle is the base of the mapping: it comes from the bound widget or from
 * the viewport fractions, and the aspect ratio, rays and projections ask for it again on each call
 * instead of storing it. The static lookups pick among enabled cameras. Rendering runs the before
 * hooks, the draw function and the after hooks, in that order.
 */
#include "platform/media/Camera.h"

#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace steppe {

void Camera::describe(Describe<Camera>& d) {
    d.looksForTag("MainCamera");
    d.field("fieldOfView", &Camera::fieldOfView).range(1, 179);
    d.field("nearClipPlane", &Camera::nearClipPlane).atLeast(0.001);
    d.field("farClipPlane", &Camera::farClipPlane).atLeast(0.001);
    d.field("depth", &Camera::depth);
    d.field("viewport", &Camera::viewport);
    d.field("viewportWidget", &Camera::viewportWidget);
}

namespace {

// Shown as the widget painter shows it: active, under an enabled canvas.
bool shown(const RectTransform& widget) {
    // A widget with no canvas above it counts as shown.
    if (!widget.gameObject().activeInHierarchy()) return false;
    const Canvas* canvas = widget.gameObject().getComponentInParent<Canvas>();
    return !canvas || canvas->enabled();
}

} // namespace

std::array<float, 4> Camera::pixelRect() const {
    if (viewportWidget.assigned()) {
        // A map bound to a closed panel draws nothing rather than over the whole screen.
        if (!viewportWidget || !shown(*viewportWidget)) return {0, 0, 0, 0};
        Rect r = viewportWidget->screenRect();
        return {r.x, r.y, r.width, r.height};
    }
    // Without a world the screen counts as 1 by 1, so the result is the viewport's plain
    // fractions.
    float screenWidth = 1;
    float screenHeight = 1;
    if (hasWorld()) {
        const Screen& screen = world().service<Screen>();
        screenWidth = static_cast<float>(screen.width());
        screenHeight = static_cast<float>(screen.height());
    }
    return {viewport.x * screenWidth, viewport.y * screenHeight, viewport.width * screenWidth,
            viewport.height * screenHeight};
}

float Camera::aspect() const {
    auto [x, y, width, height] = pixelRect();
    // Both sides are raised to at least one pixel, so a hidden widget's empty rectangle gives an
    // aspect of 1.
    return std::max(width, 1.0f) / std::max(height, 1.0f);
}

namespace {

struct PixelView {
    float x = 0, y = 0, width = 1, height = 1;
};

// An empty viewport is kept one pixel wide, so a ray or a projection never divides by zero.
PixelView viewOf(const Camera& camera) {
    auto [x, y, width, height] = camera.pixelRect();
    return {x, y, std::max(width, 1.0f), std::max(height, 1.0f)};
}

} // namespace

Ray Camera::screenPointToRay(float x, float y) const {
    PixelView view = viewOf(*this);
    float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    // Pixels become -1 to 1 across the view: in a view 800 wide starting at 0, x = 600 gives 0.5.
    // Nothing is clamped, so points outside the view go beyond that range.
    float ndcX = 2 * (x - view.x) / view.width - 1;
    float ndcY = 2 * (y - view.y) / view.height - 1;
    // With z at 1, scaling by the near distance puts the origin exactly on the near plane. The
    // direction is normalized separately, because this vector grows longer towards the edges.
    Vec3 local{ndcX * tanHalf * aspect(), ndcY * tanHalf, 1};
    Quat rotation = transform().rotation();
    return {transform().position() + rotation * (local * nearClipPlane), (rotation * local).normalized()};
}

Vec3 Camera::worldToScreenPoint(Vec3 point) const {
    PixelView view = viewOf(*this);
    Vec3 local = transform().rotation().inverse() * (point - transform().position());
    float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    // A point in the camera's own plane has no projection; keep the centre rather than divide by zero.
    float z = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
    // Behind the camera z is negative, which mirrors x and y through the centre; callers must
    // check the returned z before using the pixels.
    float ndcX = local.x / (z * tanHalf * aspect());
    float ndcY = local.y / (z * tanHalf);
    // The z returned is the true depth, not the value adjusted for the division. In an 800 by 600
    // view at the origin, a point 10 units straight ahead gives (400, 300, 10).
    return {view.x + (ndcX + 1) * 0.5f * view.width, view.y + (ndcY + 1) * 0.5f * view.height, local.z};
}

Camera* Camera::main(const World& world) {
    for (GameObject* object : world.findAllWithTag("MainCamera"))
        for (Camera* camera : object->getComponents<Camera>())
            if (camera->enabled()) return camera;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras(const World& world) {
    std::vector<Camera*> cameras;
    for (Camera* camera : world.findObjectsOfType<Camera>())
        if (camera->enabled()) cameras.push_back(camera);
    // The stable sort keeps cameras of equal depth in the order the world listed them, so their
    // draw order does not flicker.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cameras;
}

// Both kinds of hook share one list and one counter, so an id is enough to remove either. Ids
// start at 1.
int Camera::addBeforeDraw(DrawHook hook) {
    hooks_.push_back({nextHookId_, true, std::move(hook)});
    return nextHookId_++;
}

int Camera::addAfterDraw(DrawHook hook) {
    hooks_.push_back({nextHookId_, false, std::move(hook)});
    return nextHookId_++;
}

void Camera::removeDrawHook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

// The copy is taken once per pass: a hook removed during a pass still runs if its turn has not
// come, while an after hook added by a before hook runs in the same render.
void Camera::runHooks(bool before) {
    // A hook may remove itself or add others; run the list as it stood.
    std::vector<Hook> current = hooks_;
    for (Hook& hook : current)
        if (hook.before == before) hook.run(*this);
}

void Camera::render(const std::function<void(Camera&)>& draw) {
    runHooks(true);
    if (draw) draw(*this);
    runHooks(false);
}

STEPPE_COMPONENT(Camera)

} // namespace steppe
