/*
 * Plays clips on small JSON scenes and checks the Animation component frame by frame: wrap modes,
 * cross-fades, speed, posing of child objects and calls by method name. A test loads a scene,
 * starts a clip, steps the world a counted number of 1/60 s frames, and then compares clip times,
 * poses and the recorded "anim" trace lines. Frame counts are chosen just before and exactly at
 * the moment a clip or a fade ends, so changing a clip's length in the scene means working them
 * out again.
 */
#include "AnimationTestSupport.h"

#include "platform/animation/Animation.h"

#include <gmock/gmock.h>

namespace steppe::test {
namespace {

using ::testing::ElementsAre;

constexpr const char* kIdleClip = R"({"length": 1, "wrapMode": "Loop",
    "tracks": [{"path": "Arm", "position": [{"time": 0, "value": [0, 0, 0]}]}]})";

// Swing names no wrap mode and plays once. Die's track has no path, so it turns the Hero object
// itself. "Idle" is only a name here and is read from the content folder. Automatic play is off,
// so that nothing moves before a test asks for it.
constexpr const char* kHeroScene = R"({"objects": [{"name": "Hero",
    "components": [{"type": "Animation", "playAutomatically": false, "clips": [
        {"name": "Swing", "length": 0.5, "tracks": [
            {"path": "Arm/Sword",
             "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 2]}],
             "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 90, 0]}]},
            {"path": "Arm/Shield", "position": [{"time": 0, "value": [5, 5, 5]}]}]},
        {"name": "Walk", "length": 0.5, "wrapMode": "Loop"},
        {"name": "Die", "length": 0.5, "wrapMode": "ClampForever", "tracks": [
            {"rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [90, 0, 0]}]}]},
        {"name": "Run", "length": 1, "wrapMode": "Loop", "tracks": [
            {"path": "Arm", "position": [{"time": 0, "value": [1, 0, 0]}]}]},
        "Idle"]}],
    "children": [{"name": "Arm", "transform": {"position": [0, 1, 0]}, "children": [{"name": "Sword"}]}]}]})";

class AnimationTest : public AnimationScene {
protected:
    // The clip file has to exist before the scene that names it is loaded. Every call builds a new
    // world, so references from an earlier call are no longer valid.
    Animation& hero() {
        writeContent("clips/Idle.json", kIdleClip);
        load(kHeroScene);
        return component<Animation>("Hero");
    }
};

TEST_F(AnimationTest, OnceClipStopsAtItsEndWithTimeBackAtZero) {
    Animation& anim = hero();
    anim.play("Swing");
    // 29 / 60 = 0.483 s is still inside the 0.5 s clip; the thirtieth frame reaches the end, stops
    // it and puts its time back to 0.
    steps(29);
    EXPECT_TRUE(anim.isPlaying("Swing"));
    EXPECT_NEAR(anim.state("Swing")->time, 29 * kFrame, 1e-9);
    steps(1);
    EXPECT_FALSE(anim.isPlaying("Swing"));
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(anim.state("Swing")->time, 0);
    // The end pose stays once the clip has stopped.
    Transform& sword = object("Hero/Arm/Sword").transform();
    EXPECT_NEAR(sword.localPosition().z, 2, 1e-5);
    EXPECT_LT(angleBetween(sword.localRotation(), Quat::euler({0, 90, 0})), 0.1f);
}

TEST_F(AnimationTest, ClampForeverKeepsPlayingAndHoldsTheLastPose) {
    Animation& anim = hero();
    anim.play("Die");
    steps(60);
    EXPECT_TRUE(anim.isPlaying("Die"));
    // 60 frames are 1 s, twice the clip's 0.5 s. The time runs on past the end and only the pose
    // is held.
    EXPECT_NEAR(anim.state("Die")->normalizedTime(), 2, 1e-9);
    EXPECT_LT(angleBetween(object("Hero").transform().rotation(), Quat::euler({90, 0, 0})), 0.1f);
}

TEST_F(AnimationTest, LoopClipWrapsAround) {
    Animation& anim = hero();
    anim.play("Walk");
    // 40 frames are 30 for one full pass of 0.5 s and 10 into the next.
    steps(40);
    EXPECT_TRUE(anim.isPlaying("Walk"));
    EXPECT_NEAR(anim.state("Walk")->time, 10 * kFrame, 1e-9);
}

TEST_F(AnimationTest, PlayDoesNotRestartAPlayingClipAndStopsTheOthers) {
    Animation& anim = hero();
    anim.play("Swing");
    steps(10);
    EXPECT_TRUE(anim.play("Swing"));
    // A restart would put the time back to 0 and add a second "Hero Swing" line to the list
    // checked below.
    EXPECT_NEAR(anim.state("Swing")->time, 10 * kFrame, 1e-9);
    anim.play("Walk");
    EXPECT_FALSE(anim.isPlaying("Swing"));
    EXPECT_EQ(anim.state("Swing")->time, 0);
    EXPECT_THAT(animLines, ElementsAre("Hero Swing", "Hero Walk"));

    // An unknown name returns false and logs one error, and the clip that is playing goes on.
    EXPECT_FALSE(anim.play("Fly"));
    EXPECT_TRUE(anim.isPlaying("Walk"));
    EXPECT_EQ(world_->log().errorCount(), 1);
}

TEST_F(AnimationTest, CrossFadedOutClipPlaysUntilItsFadeEnds) {
    Animation& anim = hero();
    anim.play("Idle");
    Transform& arm = object("Hero/Arm").transform();
    // As the movement controller does: the same cross-fade asked for every frame.
    auto fadeFrames = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            anim.crossFade("Run", 0.3);
            steps(1);
        }
    };
    // The fade lasts 0.3 s, or 18 frames. After 9 the weights are equal, and the arm stands
    // halfway between Idle's x = 0 and Run's x = 1. Frame 17 still has both clips playing, and
    // frame 18 stops Idle. If a repeated request restarted the fade, it would never get that far.
    fadeFrames(9);
    EXPECT_NEAR(arm.localPosition().x, 0.5, 1e-5);
    fadeFrames(8);
    EXPECT_TRUE(anim.isPlaying("Idle"));
    EXPECT_TRUE(anim.isPlaying("Run"));
    fadeFrames(1);
    EXPECT_FALSE(anim.isPlaying("Idle"));
    EXPECT_EQ(anim.state("Idle")->time, 0);
    EXPECT_TRUE(anim.isPlaying("Run"));
    EXPECT_EQ(anim.state("Run")->weight(), 1);
    EXPECT_NEAR(arm.localPosition().x, 1, 1e-6);
    EXPECT_THAT(animLines, ElementsAre("Hero Idle", "Hero Run"));
}

TEST_F(AnimationTest, ClipTimeFollowsDeltaTimesSpeed) {
    struct Case {
        float speed;
        double timeScale;
        double expected;
    };
    // The expected time is 12 / 60 = 0.2 s times speed times time scale: 0.4 at speed 2, and 0 at
    // time scale 0 whatever the speed.
    for (Case c : {Case{1, 1, 0.2}, Case{2, 1, 0.4}, Case{0.5f, 1, 0.1}, Case{1, 0.5, 0.1}, Case{3, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", time scale " << c.timeScale);
        // A new world for each case, so the time scale and the clip's speed do not carry over.
        Animation& anim = hero();
        world_->setTimeScale(c.timeScale);
        anim.play("Die");
        anim.state("Die")->speed = c.speed;
        steps(12);
        EXPECT_NEAR(anim.state("Die")->time, c.expected, 1e-9);
        EXPECT_TRUE(anim.isPlaying("Die"));
    }
}

TEST_F(AnimationTest, KeysMoveNamedChildrenMidClip) {
    Animation& anim = hero();
    anim.play("Swing");
    // 15 frames are 0.25 s, half of Swing, so the values lie halfway between the keys: z = 1 and
    // 45 degrees. The world height of 1 comes from the parent Arm, which the clip leaves alone.
    steps(15);
    Transform& sword = object("Hero/Arm/Sword").transform();
    EXPECT_NEAR(sword.localPosition().z, 1, 1e-5);
    EXPECT_LT(angleBetween(sword.localRotation(), Quat::euler({0, 45, 0})), 0.1f);
    EXPECT_NEAR(sword.position().y, 1, 1e-5);
    // Tracks only move the objects they name.
    EXPECT_EQ(object("Hero/Arm").transform().localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(object("Hero").transform().localRotation(), Quat::identity());
}

TEST_F(AnimationTest, DefaultClipPlaysOnItsOwnAndEventsCallByName) {
    writeContent("clips/Idle.json", kIdleClip);
    load(R"({"objects": [{"name": "Wolf", "components": [{"type": "Animation", "clip": "Idle",
        "clips": [{"name": "Run", "length": 1}]}]}]})");
    Animation& anim = component<Animation>("Wolf");
    // No frame has been stepped yet: the default clip starts while the scene loads.
    EXPECT_TRUE(anim.isPlaying("Idle"));
    EXPECT_THAT(animLines, ElementsAre("Wolf Idle"));

    const TypeInfo& type = anim.typeInfo();
    // The call gives only the clip's name. Both clips count as playing because no frame has run in
    // which the fade could finish.
    type.method("CrossFade")->call(anim, Value(std::string("Run")));
    EXPECT_TRUE(anim.isPlaying("Run"));
    EXPECT_TRUE(anim.isPlaying("Idle"));
    // An empty value names no clip, so Stop ends both.
    type.method("Stop")->call(anim, Value());
    EXPECT_FALSE(anim.isPlaying());
    type.method("Play")->call(anim, Value(std::string("Run")));
    EXPECT_TRUE(anim.isPlaying("Run"));
}

} // namespace
} // namespace steppe::test
