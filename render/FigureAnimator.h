#pragma once

#include "platform/engine/Ref.h"
#include "render/FigureBook.h"
#include "render/FigurePose.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace steppe {

class GameObject;
class Look;

// One solid of a posed figure in world space: a unit mesh placed at `position`, turned and scaled.
struct FigureSolid {
    ShapeKind shape = ShapeKind::Box;
    Vec3 position;
    Quat rotation;
    // A capsule's diameter in x and z and its height in y; the other solids' edges or diameters.
    Vec3 size;
    Color color;
};

// Poses the figures of the characters from what they do: the gait advances by the distance each one
// covered since it was last posed (so planted feet stay planted at any speed), its own clips (or its
// animator's state) bring in the figure clips of the same name, a drop in its health brings a flinch, and a
// hero out of health falls. It only reads the world.
class FigureAnimator {
public:
    explicit FigureAnimator(const FigureBook& book) : book_(book) {}

    // The solids of `body`'s figure as it stands now, its feet `offset` from the object in its own space.
    void solids(const GameObject& body, const FigureDefinition& figure, Vec3 offset,
                std::vector<FigureSolid>& out, const std::string& shown = {});
    void solids(const Look& look, std::vector<FigureSolid>& out);
    // The objects the figure holds whose place its own parts take (a sword's hit box): the figure draws the
    // blade in its hand, so they are not drawn themselves.
    void heldInHand(const GameObject& body, const FigureDefinition& figure,
                    std::vector<const GameObject*>& out) const;
    // How fast the figure's feet carry it (m/s, smoothed), as last posed; 0 for one not tracked or riding.
    float speedOf(const GameObject& body) const;
    // Keeps the figure's gait, flinch and fall going while it is out of sight and not posed.
    void track(const GameObject& body, const FigureDefinition& figure, Vec3 offset);
    // The look's parts in world space (in the figure's part order) as they stand now: what is drawn.
    std::vector<PartPose> partsInWorld(const Look& look);
    const FigureBook& book() const { return book_; }
    void forget() { figures_.clear(); }

private:
    struct Tracked {
        ObjectRef body;
        bool seen = false;
        Vec3 lastRoot;
        double lastTime = 0;
        double phase = 0;
        float speed = 0;
        int gait = -1;
        float health = -1;
        double flinchAt = -1e9;
        double fellAt = -1;
        bool riding = false;
    };
    struct Posed {
        const FigureDefinition* figure = nullptr;
        Vec3 root;
        Quat rotation;
        Vec3 scale;
        std::vector<PartPose> parts;
    };
    // Brings the figure's record up to now and places its root in `out`.
    Tracked& tracked(const GameObject& body, const FigureDefinition& figure, Vec3 offset, Posed& out);
    Posed posed(const GameObject& body, const FigureDefinition& figure, Vec3 offset,
                const std::string& shown);

    const FigureBook& book_;
    std::unordered_map<const GameObject*, Tracked> figures_;
};

} // namespace steppe
