#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/engine/Math.h"
#include "render/Look.h"
#include "render/Shape.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace steppe {

// One rounded solid of a figure, hung from its parent's joint. Positions are in metres of the figure's
// own space: x right, y up, z forward, feet on y = 0.
struct FigurePart {
    std::string name;
    int parent = -1;
    // Where the part turns, relative to its parent's joint (to the figure's feet for a root part).
    Vec3 joint;
    ShapeKind shape = ShapeKind::Box;
    // As a Shape's size, except that a capsule's z is its depth (x and z may differ).
    Vec3 size = Vec3::one();
    // The solid's centre relative to the joint.
    Vec3 centre;
    Color color;
};

// A leg placed by its foot: clips key where the ankle goes, and the thigh and shin bend to reach it.
struct FigureLimb {
    int upper = -1, lower = -1, end = -1;
    float upperLength = 0, lowerLength = 0;
    // The way the middle joint bends (a knee forward, an elbow back).
    Vec3 bend{0, 0, 1};
};

// A hand that holds what the character's own children hold: the arm reaches for that object.
struct FigureGrip {
    FigureLimb arm;
    std::string object;
    // The grip on the held object, in its own space.
    Vec3 point;
    // The figure's own part the held object stands in for (its drawn sword), or -1.
    int replaces = -1;
    // The held blade's length, in the object's own space, that the drawn blade lies along while the hand
    // holds it fully; none points the drawn blade from the shoulder at the grip (a sweep out of reach).
    std::optional<Vec3> along;
};

// A walking, trotting or running cycle: one loop of the clip covers `stride` metres.
struct FigureGait {
    AnimationClip clip;
    float speed = 1;
    float stride = 1;
};

// A figure clip played while the character's own clip of that name plays, in step with it.
struct FigureAction {
    AnimationClip clip;
};

struct FigureDefinition {
    std::vector<FigurePart> parts;
    std::vector<FigureLimb> legs;
    std::vector<FigureGrip> grips;
    std::vector<FigureGait> gaits;
    AnimationClip idle;
    AnimationClip flinch;
    // Played from the moment the hero's health runs out (any character's, with `fallsWhenDead`), holding
    // its last pose.
    AnimationClip fall;
    bool fallsWhenDead = false;
    std::map<std::string, FigureAction> actions;
    float height = 1.8f;

    int part(std::string_view name) const;
};

// Every look's figure, read from content/looks/KIND.json (a person's or a beast's parts, colours, gaits and
// clips from content/clips/). A kind file may name a shared `figure` file whose parts it colours by slot.
class FigureBook {
public:
    // No figures: every look draws as nothing.
    FigureBook() = default;
    // Throws LoadError naming the file when a look file is missing or wrong.
    explicit FigureBook(const std::filesystem::path& contentDir);

    const FigureDefinition& figure(LookKind kind, const std::string& skin = {}) const;

private:
    std::map<std::string, FigureDefinition> figures_;
};

} // namespace steppe
