#include "equipment/RandomSkin.h"

#include "platform/engine/World.h"
#include "render/Shape.h"

namespace steppe {

void RandomSkin::describe(Describe<RandomSkin>& d) {
    d.field("faces", &RandomSkin::faces);
    d.field("shields", &RandomSkin::shields);
    d.field("skins", &RandomSkin::skins);
    d.field("helmetSkins", &RandomSkin::helmetSkins);
    d.field("helmetandskinsameuv", &RandomSkin::helmetandskinsameuv);
    d.field("costume", &RandomSkin::costume);
    d.field("helmet", &RandomSkin::helmet);
}

void RandomSkin::Awake() {
    Random& random = world().random();
    auto pick = [&random](size_t count) {
        return static_cast<size_t>(random.range(0, static_cast<int>(count)));
    };
    // A costume colour drawn.
    if (!skins.empty()) {
        size_t i = pick(skins.size());
        if (costume) costume->color = skins[i];
    }
    // A face drawn: the first goes, the drawn one comes (the first again, when drawn).
    if (!faces.empty()) {
        size_t i = pick(faces.size());
        if (faces[0]) faces[0]->setActive(false);
        if (faces[i]) faces[i]->setActive(true);
    }
    // A shield drawn: one more may show; none is hidden.
    if (!shields.empty()) {
        size_t i = pick(shields.size());
        if (shields[i]) shields[i]->setActive(true);
    }
    // A helmet drawn: a material from its array (kept when the array is empty), then an even chance to show.
    if (helmet) {
        const std::vector<Color>& materials = helmetandskinsameuv ? skins : helmetSkins;
        if (!materials.empty()) {
            size_t i = pick(materials.size());
            if (auto* shape = helmet->getComponent<Shape>()) shape->color = materials[i];
        }
        helmet->setActive(random.range(0, 50) >= 25);
    }
}

STEPPE_COMPONENT(RandomSkin)

} // namespace steppe
