/*
 * Picks the layout once, in Awake, from the aspect ratio; later size changes are not followed.
 */
#include "scenery/RectTrans.h"

#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/media/Camera.h"
#include "platform/ui/RectTransform.h"

namespace steppe {

void RectTrans::describe(Describe<RectTrans>& d) {
    d.field("Analog", &RectTrans::Analog);
    d.field("Enemy", &RectTrans::Enemy);
}

namespace {

// A missing object, or one without a RectTransform, is passed over.
void moveTo(GameObject* object, Vec2 anchoredPosition) {
    if (!object) return;
    if (auto* rect = object->getComponent<RectTransform>()) rect->anchoredPosition = anchoredPosition;
}

} // namespace

void RectTrans::Awake() {
    Analog = ObjectRef(world().find("Analog"));

    // The main camera draws the whole screen; without one, the screen itself.
    Camera* camera = Camera::main(world());
    float aspect = camera ? camera->aspect() : world().service<Screen>().aspect();
    // The limit lies just above 3:2: 960x640 gives 1.5 and is rearranged, while 1280x720 gives
    // about 1.78 and returns here.
    if (aspect > 1.51f) return;

    if (auto* rect = getComponent<RectTransform>()) rect->fillParent();
    moveTo(Analog.get(), {100, 0});
    moveTo(Enemy.get(), {0, -100});
}

STEPPE_COMPONENT(RectTrans)

} // namespace steppe
