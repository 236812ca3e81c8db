/*
 * Switches the shared fog setting off just before this object's camera draws and back to the value
 * read in Start just after. OnEnable adds the two draw hooks and OnDisable removes them.
 */
#include "scenery/Fog.h"

#include "platform/engine/World.h"
#include "platform/media/RenderSettings.h"

namespace steppe {

void Fog::describe(Describe<Fog>& d) {
    d.field("doWeHaveFogInScene", &Fog::doWeHaveFogInScene);
}

void Fog::OnEnable() {
    Camera* camera = getComponent<Camera>();
    if (!camera) return;
    camera_ = Ref<Camera>(camera);
    RenderSettings& settings = world().service<RenderSettings>();
    beforeDraw_ = camera->addBeforeDraw([&settings](Camera&) { settings.setFog(false); });
    // This hook captures `this`, so it must not outlive the component.
    afterDraw_ = camera->addAfterDraw([this, &settings](Camera&) { settings.setFog(doWeHaveFogInScene); });
}

void Fog::Start() {
    doWeHaveFogInScene = world().service<RenderSettings>().fogEnabled();
}

void Fog::OnDisable() {
    // The camera may already be gone, or never have been found.
    if (Camera* camera = camera_.get()) {
        camera->removeDrawHook(beforeDraw_);
        camera->removeDrawHook(afterDraw_);
    }
    camera_.reset();
}

STEPPE_COMPONENT(Fog)

} // namespace steppe
