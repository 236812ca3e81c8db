/*
 * Holds the decisions that the fighting characters share, as small helpers that keep no state
 * between calls. A character finds its target by tag, builds a `Reach` to learn whether to strike,
 * chase or give up, and then asks `CharacterClips` how far its attack or death has played. The
 * remaining helpers check a character's setup, switch an ally's striking box and clear away
 * arrows. Missing animations, clips and boxes are accepted and lead to a plain "no" or to nothing
 * being done.
 */
#include "characters/FightRules.h"

#include "platform/combatkit/HitBox.h"
#include "platform/engine/World.h"

#include <limits>

namespace steppe {

// The distance is taken once, height included, so a new `Reach` is needed for each decision.
Reach::Reach(const Transform& self, const Transform& target, float range, int sight)
    : distance_(distance(self.position(), target.position())), range_(range),
      sight_(static_cast<float>(sight)) {}

bool Reach::search(const Component& self, std::string_view tag, ObjectRef& target) {
    GameObject* found = nearest(self.world(), tag, self.transform().position());
    // Written even when nothing was found, so an old target does not survive a failed search.
    target = found;
    return found != nullptr;
}

void Reach::face(Transform& self, Vec3 target) {
    // Using one's own height keeps the body upright when the target stands higher or lower.
    self.lookAt({target.x, self.position().y, target.z});
}

GameObject* Reach::nearest(const World& world, std::string_view tag, Vec3 from) {
    GameObject* closest = nullptr;
    // Starting from infinity lets the first candidate win. Squared distances order the same as
    // plain ones (9 before 16 as 3 before 4) and spare the square root.
    float best = std::numeric_limits<float>::infinity();
    world.forEachWithTag(tag, [&](GameObject& candidate) {
        float d = sqrDistance(candidate.transform().position(), from);
        if (d < best) {
            closest = &candidate;
            best = d;
        }
    });
    return closest;
}

bool CharacterClips::playing(const Animation* animation, const AnimationClip& clip) {
    return animation && !clip.empty() && animation->isPlaying(clip.name);
}

bool CharacterClips::past(const Animation* animation, const AnimationClip& clip, double share) {
    if (!animation || clip.empty()) return false;
    const AnimationState* state = animation->state(clip.name);
    // A clip that the animation does not list has no state and counts as not past.
    return state && state->time > share * state->length();
}

// Clips are added under their own names because the characters later play them by name; one
// already listed is left as it is. The pointers in `clips` must not be null.
void CharacterClips::hold(Animation* animation, std::initializer_list<const AnimationClip*> clips) {
    if (!animation) return;
    for (const AnimationClip* clip : clips)
        if (!clip->empty() && !animation->state(clip->name)) animation->addClip(*clip);
}

void CharacterClips::checkCycle(const AnimationClip& attackClip, const AnimationClip& dead,
                                ValidationReport& report) {
    // Content attack clips last at least this long, so the 0.1 s cycle always sees the strike window.
    constexpr double kShortestAttackClip = 1.2;
    // The strike falls in the last tenth of the clip: 0.12 s of a 1.2 s clip, longer than one
    // cycle, but only 0.08 s of a 0.8 s clip.
    if (!attackClip.empty() && attackClip.length < kShortestAttackClip)
        report.warn("attackClip \"" + attackClip.name +
                    "\" is shorter than 1.2 s: the 0.1 s cycle may miss its strike");
    if (!dead.empty() && dead.wrapMode != WrapMode::ClampForever)
        report.refuse("dead clip \"" + dead.name + "\" must be ClampForever, or the death never completes");
}

void NoSide::check(const Component& character, ValidationReport& report) {
    const GameObject& object = character.gameObject();
    if (object.compareTag("Player"))
        report.warn(
            "tagged \"Player\": the enemy soldiers hunt it and the hero's trigger volumes take it for him");
    else if (object.compareTag("Enemy"))
        report.warn("tagged \"Enemy\": the hero and the allies strike it");
}

BoxCollider* AllyHitBox::of(const GameObject& ally) {
    if (auto* hitBox = ally.getComponent<HitBox>()) return hitBox;
    return ally.getComponent<BoxCollider>();
}

// Switching off is the same for both kinds of box; only switching on differs for a `HitBox`.
void AllyHitBox::set(BoxCollider* box, bool on) {
    if (!box) return;
    auto* hitBox = dynamic_cast<HitBox*>(box);
    if (hitBox && on)
        hitBox->switchOn();
    else
        box->setEnabled(on);
}

void NoSide::removeArrow(World& world, GameObject* other) {
    if (other && other->compareTag("Arrow")) world.destroy(*other);
}

} // namespace steppe
