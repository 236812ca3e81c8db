#include "platform/media/Camera.h"

#include "platform/engine/Screen.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace steppe {

void Camera::describe(Describe<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView).range(1, 179);
    d.field("nearClipPlane", &Camera::nearClipPlane).atLeast(0.001);
    d.field("farClipPlane", &Camera::farClipPlane).atLeast(0.001);
    d.field("depth", &Camera::depth);
}

float Camera::aspect() const {
    return hasWorld() ? world().service<Screen>().aspect() : 1.0f;
}

namespace {

struct Viewport {
    float width = 1;
    float height = 1;
};

Viewport viewportOf(const Camera& camera) {
    if (!camera.hasWorld()) return {};
    const Screen& screen = camera.world().service<Screen>();
    return {static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}

} // namespace

Ray Camera::screenPointToRay(float x, float y) const {
    Viewport view = viewportOf(*this);
    float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    float ndcX = 2 * x / view.width - 1;
    float ndcY = 2 * y / view.height - 1;
    Vec3 local{ndcX * tanHalf * aspect(), ndcY * tanHalf, 1};
    Quat rotation = transform().rotation();
    return {transform().position() + rotation * (local * nearClipPlane), (rotation * local).normalized()};
}

Vec3 Camera::worldToScreenPoint(Vec3 point) const {
    Viewport view = viewportOf(*this);
    Vec3 local = transform().rotation().inverse() * (point - transform().position());
    float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    // A point in the camera's own plane has no projection; keep the centre rather than divide by zero.
    float z = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
    float ndcX = local.x / (z * tanHalf * aspect());
    float ndcY = local.y / (z * tanHalf);
    return {(ndcX + 1) * 0.5f * view.width, (ndcY + 1) * 0.5f * view.height, local.z};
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
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cameras;
}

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
