/*
 * Checks that posed figures behave like bodies on the ground: feet meet the floor and do not
 * slide, the dead fall, and the sword stays in the hand. The first tests pose figure definitions
 * directly through FigurePose, with no world. The later ones step a World and, after each step,
 * ask a FigureAnimator for the parts in world space. Heights of fallen bodies are judged against
 * the standing height measured earlier in the same test.
 */
#include "characters/Mob.h"
#include "platform/animation/Animation.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "render/FigureAnimator.h"
#include "render/FigureBook.h"
#include "render/FigurePose.h"
#include "render/Look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace steppe;

namespace {

constexpr double kFrame = 1.0 / 60;
const std::string kContent = STEPPE_SOURCE_DIR "/content";

// Built on first use and then shared, so the content is loaded once for all tests and the
// reference stays valid for every animator made from it.
const FigureBook& book() {
    static const FigureBook shared(kContent);
    return shared;
}

// Listed by hand: a new kind is not tested until it is added here.
const LookKind kKinds[] = {LookKind::Hero,    LookKind::Enemy,    LookKind::Boss,
                           LookKind::Ally,    LookKind::Wolf,     LookKind::Deer,
                           LookKind::Hostage, LookKind::Villager, LookKind::Horse};

std::string nameOf(LookKind kind) {
    return FieldCodec<LookKind>::encode(kind).get<std::string>();
}

// The lowest point of a part's solid, near enough for boxes and round solids standing upright.
float soleOf(const FigureDefinition& figure, const std::vector<PartPose>& pose, int part) {
    const FigurePart& p = figure.parts[static_cast<size_t>(part)];
    // The solid's centre is given in the part's own space, so it is turned with the part before
    // being added to its position.
    Vec3 centre =
        pose[static_cast<size_t>(part)].position + pose[static_cast<size_t>(part)].rotation * p.centre;
    // The size is not turned, hence upright parts only. A centre at 0.1 with a height of 0.2 gives
    // a sole at 0.
    return centre.y - p.size.y / 2;
}

} // namespace

TEST(Figure, EveryLookStandsOnItsFeet) {
    for (LookKind kind : kKinds) {
        const FigureDefinition& figure = book().figure(kind);
        // Empty lists would let the loops over legs and gaits pass without checking anything.
        ASSERT_FALSE(figure.parts.empty()) << nameOf(kind);
        ASSERT_FALSE(figure.legs.empty()) << nameOf(kind);
        ASSERT_FALSE(figure.gaits.empty()) << nameOf(kind);
        std::vector<PartPose> pose = FigurePose::pose(figure, {});
        for (const FigureLimb& leg : figure.legs)
            EXPECT_NEAR(soleOf(figure, pose, leg.end), 0, 0.02)
                << nameOf(kind) << " " << figure.parts[static_cast<size_t>(leg.end)].name;
    }
}

// Walked at each gait's own speed and between gaits, a foot on the ground stays where it was put down.
TEST(Figure, PlantedFeetHoldTheirGroundAtEveryGait) {
    for (LookKind kind : kKinds) {
        const FigureDefinition& figure = book().figure(kind);
        for (size_t g = 0; g < figure.gaits.size(); ++g) {
            const FigureGait& gait = figure.gaits[g];
            for (float speed : {gait.speed, gait.speed * 0.8f}) {
                // Enough frames for three strides. A stride of 1.2 at speed 1.5 takes 144 frames,
                // and at 0.8 of that speed 180.
                const int frames = static_cast<int>(3 * gait.stride / speed / kFrame);
                std::vector<std::vector<Vec3>> feet(figure.legs.size());
                for (int i = 0; i < frames; ++i) {
                    float travelled = speed * static_cast<float>(i * kFrame);
                    FigureMotion motion;
                    motion.gait = static_cast<int>(g);
                    motion.gaitWeight = 1;
                    // The phase follows distance, not time, so the legs keep pace with the ground
                    // at either speed. With a stride of 1.2, 3.0 travelled is 2.5 strides and
                    // gives phase 0.5.
                    motion.phase = std::fmod(travelled / gait.stride, 1.0f);
                    std::vector<PartPose> pose = FigurePose::pose(figure, motion);
                    for (size_t l = 0; l < figure.legs.size(); ++l)
                        feet[l].push_back(pose[static_cast<size_t>(figure.legs[l].end)].position +
                                          Vec3{0, 0, travelled});
                }
                for (size_t l = 0; l < feet.size(); ++l) {
                    // The tracked point is the foot part's position, which need not be at height 0
                    // when planted, so contact is measured from the lowest height this foot
                    // reaches.
                    float lowest = 1e9f;
                    for (Vec3 f : feet[l])
                        lowest = std::min(lowest, f.y);
                    // Each stance: the frames the foot is down, from touching the ground to lifting off.
                    float worst = 0;
                    int stances = 0;
                    bool wasPlanted = false;
                    Vec3 down;
                    for (Vec3 f : feet[l]) {
                        bool planted = f.y < lowest + 0.005f;
                        // A foot already down on the first frame also starts a stance, since
                        // wasPlanted begins false.
                        if (planted && !wasPlanted) {
                            down = f;
                            ++stances;
                        }
                        // Measured from the touchdown point and not from the previous frame, so a
                        // slow slide adds up: 0.003 a frame is 0.06 after 20 frames and fails.
                        if (planted) worst = std::max(worst, (f - down).magnitude());
                        wasPlanted = planted;
                    }
                    const std::string what = nameOf(kind) + " " + gait.clip.name + " at " +
                                             std::to_string(speed) + " m/s, " +
                                             figure.parts[static_cast<size_t>(figure.legs[l].end)].name;
                    // Guards the next check, as a foot never seen planted would leave worst at 0.
                    EXPECT_GE(stances, 2) << what;
                    EXPECT_LT(worst, 0.05f) << what;
                }
            }
        }
    }
}

namespace {

// Kind and skin must both select the figure, so that the head's index fits the parts the animator
// returns. The figure must have a part named head, as the index is used unchecked.
float headHeight(FigureAnimator& animator, const Look& look) {
    const FigureDefinition& figure = animator.book().figure(look.kind, look.skin);
    int head = figure.part("head");
    std::vector<PartPose> parts = animator.partsInWorld(look);
    const PartPose& p = parts[static_cast<size_t>(head)];
    return (p.position + p.rotation * figure.parts[static_cast<size_t>(head)].centre).y;
}

} // namespace

// A soldier struck dead lies down within its death clip and stays down until it is taken away.
TEST(Figure, AKilledSoldierLiesDownAndStaysDown) {
    WorldOptions options;
    options.contentDir = kContent;
    World world(options);
    world.scenes().loadNow(STEPPE_SOURCE_DIR "/tests/fixtures/render/FallenSoldier.json");
    FigureAnimator animator(book());
    world.step(kFrame);
    GameObject* soldier = world.find("Soldier");
    ASSERT_NE(soldier, nullptr);
    Look* look = soldier->transform().find("Govde")->getComponent<Look>();
    ASSERT_NE(look, nullptr);
    const float standing = headHeight(animator, *look);
    EXPECT_GT(standing, 1.4f);
    soldier->getComponent<Mob>()->getHit(100000);
    // The body may be taken away while the world steps. The Ref can be tested for that, where the
    // plain pointer would dangle.
    Ref<Look> body(look);
    const AnimationState* death = soldier->getComponent<Animation>()->state("SoldierDeath");
    ASSERT_NE(death, nullptr);
    // Copied now because it is needed after the loop, when the soldier may be gone.
    const double deathLength = death->length();
    // The soldier falls when its next decision cycle plays the death clip.
    int frames = 0;
    // Waits at most 300 frames, or five seconds. The animator is asked on every frame so that it
    // follows the figure without gaps.
    for (; !death->isPlaying() && frames < 300; ++frames) {
        world.step(kFrame);
        headHeight(animator, *body);
    }
    ASSERT_TRUE(death->isPlaying());
    // Seconds from the first frame the clip was seen playing until the head is down, with -1
    // meaning not yet. Down on frame 30 gives 0.5.
    double lay = -1;
    bool stayedDown = true;
    for (int i = 1; i < 600; ++i) {
        world.step(kFrame);
        if (!body) break;
        float height = headHeight(animator, *body);
        if (lay < 0 && height < standing / 5) lay = i * kFrame;
        // Once false it stays false, so a single frame with the head back up fails the test.
        if (lay >= 0) stayedDown = stayedDown && height < standing / 5;
    }
    EXPECT_GE(lay, 0) << "the head never came down";
    EXPECT_LE(lay, deathLength);
    EXPECT_TRUE(stayedDown);
}

// The hero has no death clip of the body's own: the figure falls from the moment his health runs out.
TEST(Figure, TheHeroFallsWhenHisHealthRunsOut) {
    World world;
    GameObject& hero = world.createObject("Hero");
    hero.setTag("Player");
    HeroController& health = hero.addComponent<HeroController>();
    Look& look = hero.addComponent<Look>();
    look.kind = LookKind::Hero;
    FigureAnimator animator(book());
    world.step(kFrame);
    const float standing = headHeight(animator, look);
    health.changeHealth(-1000);
    for (int i = 0; i < 90; ++i) {
        world.step(kFrame);
        // The height is thrown away; the call lets the animator pose the figure on each of the 90
        // frames and not just at the end.
        headHeight(animator, look);
    }
    EXPECT_LT(headHeight(animator, look), standing / 5);
}

// The hero's drawn blade is his own, in his hand: at the hip and through the strike, where it lies along the
// hit box the clip swings, which itself is never drawn.
TEST(Figure, TheBladeStaysInTheHandAndLiesAlongTheStrike) {
    World world;
    GameObject& hero = world.createObject("Hero");
    hero.setTag("Player");
    Look& look = hero.addComponent<Look>();
    look.kind = LookKind::Hero;
    GameObject& hitBox = world.createObject("Kilic");
    hitBox.transform().setParent(&hero);
    FigureAnimator animator(book());
    const FigureDefinition& figure = book().figure(LookKind::Hero);
    const int sword = figure.part("sword"), hand = figure.part("handR");
    // Must hold before the index is cast to size_t, where a negative value would become a huge
    // one.
    ASSERT_GE(sword, 0);
    struct Case {
        const char* when;
        Vec3 at, turn;
        bool lying;
    };
    for (const Case& c : {Case{"at the hip", {0.45f, 0.2f, -0.35f}, {0, 0, 0}, false},
                          Case{"mid-strike", {0.1f, 0.1f, 1.25f}, {90, 0, 0}, true}}) {
        // Placed before the step, so the pose read afterwards belongs to this case.
        hitBox.transform().setLocalPosition(c.at);
        hitBox.transform().setLocalRotation(Quat::euler(c.turn));
        world.step(kFrame);
        std::vector<PartPose> parts = animator.partsInWorld(look);
        const PartPose& blade = parts[static_cast<size_t>(sword)];
        EXPECT_FALSE(blade.hidden) << c.when;
        EXPECT_LT((blade.position - parts[static_cast<size_t>(hand)].position).magnitude(), 0.1f) << c.when;
        if (c.lying) {
            // The blade runs along its own z axis and the hit box along its y axis, which the 90
            // degree turn about x points forward. A dot product above 0.95 allows about 18 degrees
            // between them, and a blade pointing backwards fails.
            EXPECT_GT(dot(blade.rotation * Vec3{0, 0, 1}, hitBox.transform().rotation() * Vec3{0, 1, 0}),
                      0.95f)
                << c.when;
        }
        // Fresh for each case, so the count covers this call alone.
        std::vector<const GameObject*> held;
        animator.heldInHand(hero, figure, held);
        ASSERT_EQ(held.size(), 1u) << c.when;
        EXPECT_EQ(held[0], &hitBox) << "the hit box is left to the rules and not drawn";
    }
}
