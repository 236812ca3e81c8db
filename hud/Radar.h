#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <vector>

namespace steppe {

// The minimap on the HUD: a marker for every radar target around the hero, nearest first, placed by its
// offset from the hero and faded out towards the edge.
class Radar : public Behaviour {
public:
    // The hero; the hero controller's object when left empty.
    ObjectRef player;
    float radarDistance = 40; // metres shown from the centre to the edge
    float fadeStart = 0.75f;  // fraction of the distance where markers start to fade
    float radius = 100;       // of the radar image, in canvas units
    // The map turns with the camera and the arrow stays put; otherwise north stays up and the arrow turns.
    bool rotateMap = true;
    int markers = 32;     // the pool: more targets than this show only the nearest
    float refresh = 0.1f; // scaled seconds between redraws
    // The hero's marker at the centre.
    Ref<RectTransform> arrow;

    void Start() override;
    void Refresh();

    static void describe(Describe<Radar>& d);

private:
    std::vector<Ref<Image>> pool_;
};

} // namespace steppe
