/*
 * Plays a ThirdPersonController through simulated input and checks walking, trotting, running,
 * jumping, turning, footsteps and clips. The Hero world loads flat ground, a camera, the hero and
 * a joystick knob, lets him settle for 30 frames, and offers short ways to reach his state. A
 * JumpListener on the same object records the jump messages with their frame numbers.
 * ThirdPersonController::attack and Figher::dying are shared flags that the tests set by hand,
 * since no fighter is in the scene, and they hold him still when he attacks or is down.
 */
#include "CombatFixture.h"

#include "combat/Figher.h"
#include "combat/JoystickMove.h"
#include "combat/ThirdPersonController.h"
#include "platform/input/Input.h"
#include "platform/media/AudioSource.h"

#include <gmock/gmock.h>

#include <cmath>
#include <optional>

namespace steppe::test {

// Answers the controller's messages on the hero's object, noting the frame of each.
class JumpListener : public Behaviour {
public:
    // Entries look like "DidJump@31", name and frame together, so one list shows order and timing.
    std::vector<std::string> heard;
    void DidJump() { note("DidJump"); }
    void DidJumpReachApex() { note("DidJumpReachApex"); }
    void DidLand() { note("DidLand"); }
    // The messages are matched by name, so each handler is registered under the exact name it is
    // called by.
    static void describe(Describe<JumpListener>& d) {
        d.method("DidJump", &JumpListener::DidJump);
        d.method("DidJumpReachApex", &JumpListener::DidJumpReachApex);
        d.method("DidLand", &JumpListener::DidLand);
    }

private:
    void note(const char* what) {
        heard.push_back(std::string(what) + "@" + std::to_string(time().frameCount));
    }
};
STEPPE_COMPONENT(JumpListener)

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Entries in controller replace those of the standard hero, and a null takes a clip away. With
// animation off, the object gets no Animation component at all.
struct HeroOptions {
    Vec3 cameraRotation{20, 0, 0};
    Json controller = Json::object();
    bool animation = true;
};

// Flat ground, a camera behind the hero looking along +z, the hero standing on the ground with his clips,
// the footsteps on a child of their own and a joystick knob.
Json scene(const HeroOptions& o = {}) {
    Json controller = {{"type", "ThirdPersonController"},
                       {"idleAnimation", clip("Idle", 2)},
                       {"walkAnimation", clip("Walk", 1)},
                       {"runAnimation", clip("Run", 0.7)},
                       {"jumpPoseAnimation", clip("JumpPose", 0.6)},
                       {"jump", {{"name", "Down"}, {"length", 1.5}, {"wrapMode", "ClampForever"}}},
                       {"audioSource", {{"ref", "Adimlar"}}}};
    controller.update(o.controller);
    Json components = {{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}}};
    if (o.animation) components.push_back({{"type", "Animation"}, {"playAutomatically", false}});
    components.push_back(controller);
    components.push_back({{"type", "JumpListener"}});
    Vec3 r = o.cameraRotation;
    // The ground box is one unit high around y -0.5, so its top lies at 0. The hero's middle at
    // 0.98 is half his height, 0.9, plus a gap of 0.08.
    return {{"objects",
             {{{"name", "Ground"},
               {"transform", {{"position", {0, -0.5, 0}}}},
               {"components", {{{"type", "BoxCollider"}, {"size", {200, 1, 200}}}}}},
              {{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"transform", {{"position", {0, 4, -8}}, {"rotation", {r.x, r.y, r.z}}}},
               {"components", {{{"type", "Camera"}}}}},
              {{"name", "Karakter"},
               {"tag", "Player"},
               {"transform", {{"position", {0, 0.98, 0}}}},
               {"components", components},
               {"children",
                {{{"id", "Adimlar"},
                  {"name", "Adimlar"},
                  {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}}}}},
              {{"name", "Analog"}, {"components", {{{"type", "JoystickMove"}}}}}}}};
}

class Hero : public CombatWorld {
public:
    explicit Hero(const HeroOptions& options = {}) {
        // The fighter is up, as its own start would leave it.
        Figher::dying = true;
        // The flag above is set before this load, so the controller finds a fighter who is up from
        // its first frame on.
        load(scene(options));
        frames(30); // settles on the ground
    }
    ThirdPersonController& controller() { return component<ThirdPersonController>("Karakter"); }
    Transform& hero() { return object("Karakter").transform(); }
    Input& input() { return world.service<Input>(); }
    bool muted() { return component<AudioSource>("Karakter/Adimlar").mute; }
    bool playing(const std::string& clip) { return component<Animation>("Karakter").isPlaying(clip); }
    std::vector<std::string>& heard() { return component<JumpListener>("Karakter").heard; }
    // In the checks below 1 stands for walking, 2 for trotting, 3 for running and 4 for jumping.
    int state() { return static_cast<int>(controller()._characterState); }
    // This is the speed at which the capsule really moved, while moveSpeed is the controller's own
    // figure. The two are compared separately.
    float speed() { return component<CharacterController>("Karakter").velocity().magnitude(); }
};

TEST(ThirdPersonController, WalksForwardThenTrotsAfterThreeSeconds) {
    Hero w;
    w.input().setAxis("Vertical", 1);
    const double start = w.world.time().time;
    std::optional<double> trotFrom;
    // Stepping one frame at a time catches the first frame of the trot, which a single long wait
    // would miss.
    while (w.world.time().time - start < 3.5) {
        w.frames(1);
        if (!trotFrom && w.state() == 2) trotFrom = w.world.time().time - start;
        if (!trotFrom) {
            EXPECT_EQ(w.state(), 1) << "walking at " << w.world.time().time - start;
        }
    }
    // The check comes first because the optional is read on the next line and would be empty if he
    // never trotted.
    ASSERT_TRUE(trotFrom);
    EXPECT_NEAR(*trotFrom, 3.0, 0.05);
    EXPECT_EQ(w.state(), 2);
    EXPECT_NEAR(w.controller().moveSpeed, 4, 0.01);
    EXPECT_NEAR(w.speed(), 4, 0.01);
    EXPECT_TRUE(w.playing("Walk")) << "trotting plays the walk clip";
    // Three seconds at 2 and half a second at 4 would make 8 units; the limit of 7 leaves room for
    // gathering speed.
    EXPECT_GT(w.hero().position().z, 7) << "camera forward is +z";
    EXPECT_NEAR(w.hero().position().x, 0, 1e-4);
}

// Plain function pointers are enough, because the lambdas in the table capture nothing and get
// their world as an argument.
struct SprintCase {
    const char* what;
    void (*hold)(Hero&);
    void (*release)(Hero&);
};

TEST(ThirdPersonController, RunsWhileSprintIsHeldAndWalksAgainWhenReleased) {
    std::vector<SprintCase> cases = {
        {"left shift", [](Hero& w) { w.input().pressKey("left shift"); },
         [](Hero& w) { w.input().releaseKey("left shift"); }},
        {"the sprint button", [](Hero& w) { w.controller().SprintDown(); },
         [](Hero& w) { w.controller().SprintUp(); }},
        {"the first joystick's button 5", [](Hero& w) { w.input().pressKey("joystick button 5"); },
         [](Hero& w) { w.input().releaseKey("joystick button 5"); }},
    };
    for (const SprintCase& c : cases) {
        Hero w;
        w.input().setAxis("Vertical", 1);
        // He is already walking when the sprint begins, and the second is too short for the trot,
        // so the change to 3 comes from the sprint.
        w.seconds(1);
        c.hold(w);
        w.seconds(1);
        EXPECT_EQ(w.state(), 3) << c.what;
        EXPECT_NEAR(w.speed(), 6, 0.01) << c.what;
        EXPECT_TRUE(w.playing("Run")) << c.what;
        c.release(w);
        w.seconds(1);
        EXPECT_EQ(w.state(), 1) << c.what << ": back to walking, the trot timer never ran out";
        EXPECT_NEAR(w.speed(), 2, 0.01) << c.what;
        EXPECT_TRUE(w.playing("Walk")) << c.what;
        w.seconds(0.5);
        EXPECT_FALSE(w.playing("Run")) << c.what << ": faded out";
    }
}

TEST(ThirdPersonController, AJumpRisesAtRootTwentyAndLandsAboutPointFourFiveSecondsLater) {
    Hero w;
    const float ground = w.hero().position().y;
    // The tap is handled in the next frame, so that is the one the jump is counted from.
    const int pressed = w.world.time().frameCount + 1;
    w.input().tapKey("Jump");
    w.frames(1);
    EXPECT_FLOAT_EQ(w.controller().verticalSpeed, std::sqrt(20.0f));
    EXPECT_TRUE(w.controller().jumping);
    EXPECT_EQ(w.state(), 4);
    EXPECT_TRUE(w.playing("JumpPose"));
    // The limit of 60 frames, about twice a whole jump, ends the loop even if he never lands.
    while (w.controller().jumping && w.world.time().frameCount < pressed + 60)
        w.frames(1);
    const int landed = w.world.time().frameCount;
    // Rising at √20, about 4.47, against a pull of 20 takes him up and down in 0.447 s, or about
    // 27 frames.
    EXPECT_NEAR((landed - pressed) / 60.0, 0.45, 0.03);
    EXPECT_NEAR(w.hero().position().y, ground, 0.01);
    ASSERT_EQ(w.heard().size(), 3u);
    EXPECT_EQ(w.heard()[0], "DidJump@" + std::to_string(pressed));
    // Only the 17 characters of the name and the @ are compared, since the frame of the highest
    // point is not fixed here.
    EXPECT_EQ(w.heard()[1].substr(0, 17), "DidJumpReachApex@");
    EXPECT_EQ(w.heard()[2], "DidLand@" + std::to_string(landed));
    w.seconds(1);
    EXPECT_EQ(w.heard().size(), 3u) << "one press, one jump";
}

struct RepressCase {
    double beforeLanding; // seconds
    bool jumpsAgain;
};

TEST(ThirdPersonController, APressJustBeforeLandingJumpsOnLanding) {
    // A jump lasts 2 √20 / 20 = 0.447 s.
    for (RepressCase c : {RepressCase{0.1, true}, RepressCase{0.2, false}}) {
        Hero w;
        w.input().tapKey("Jump");
        w.frames(1);
        // The second press comes 0.347 s or 0.247 s after the take-off. The ASSERT below makes
        // sure he is still in the air, so it is not an ordinary jump from the ground.
        w.seconds(0.447 - c.beforeLanding);
        ASSERT_TRUE(w.controller().jumping) << c.beforeLanding;
        w.input().tapKey("Jump");
        w.seconds(0.6);
        int jumps = 0;
        // The search text includes the @, so "DidJumpReachApex@" is not counted as a jump.
        for (const std::string& line : w.heard())
            jumps += line.rfind("DidJump@", 0) == 0;
        EXPECT_EQ(jumps, c.jumpsAgain ? 2 : 1) << c.beforeLanding << " s before landing";
    }
}

TEST(ThirdPersonController, NoJumpOrMoveDuringAnAttack) {
    Hero w;
    const Vec3 before = w.hero().position();
    ThirdPersonController::attack = true;
    w.input().setAxis("Vertical", 1);
    w.input().tapKey("Jump");
    w.seconds(0.5);
    EXPECT_TRUE(approximately(w.hero().position(), before));
    EXPECT_THAT(w.heard(), IsEmpty());
    EXPECT_TRUE(w.muted());
    ThirdPersonController::attack = false;
    // With the axis back at zero, only a remembered jump could still make him do anything once the
    // attack is over.
    w.input().setAxis("Vertical", 0);
    w.seconds(0.5);
    EXPECT_THAT(w.heard(), IsEmpty()) << "a press during the attack is not kept for later";
}

TEST(ThirdPersonController, AFallenFighterPlaysTheDownClipOnceAndNeverMovesAgain) {
    Hero w;
    const Vec3 before = w.hero().position();
    // False means the fighter is down, whatever the name suggests.
    Figher::dying = false;
    w.input().setAxis("Vertical", 1);
    w.input().tapKey("Jump");
    // The mark is 90 % of 1.5 s, which is 1.35 s. The test looks at 1.3 s, just before it, and
    // again at 1.4 s.
    w.seconds(1.3);
    EXPECT_FALSE(ThirdPersonController::dyer);
    w.seconds(0.1);
    EXPECT_TRUE(ThirdPersonController::dyer) << "past 90 % of 1.5 s";
    w.seconds(3);
    EXPECT_TRUE(approximately(w.hero().position(), before));
    EXPECT_TRUE(w.muted());
    EXPECT_THAT(w.heard(), IsEmpty());
    // More than four seconds have passed, far longer than the clip, so a second start would have
    // been recorded.
    EXPECT_EQ(std::count(w.clips.begin(), w.clips.end(), "Karakter Down"), 1);
}

struct FootstepCase {
    const char* what;
    Vec2 knob;
    float vertical;
    bool muted;
};

// The diagonal case guards the way input is detected: -37 and 37 add up to 0, so a test on their
// sum would take a pushed knob for one at rest.
TEST(ThirdPersonController, FootstepsAreMutedOnlyWithNoInputAtAll) {
    std::vector<FootstepCase> cases = {
        {"the knob on an exact diagonal", {-37, 37}, 0, false},
        {"walking with the keys, the knob at rest", {0, 0}, 1, false},
        {"the knob pushed a little", {0, 3}, 0, false},
        {"no input", {0, 0}, 0, true},
    };
    for (const FootstepCase& c : cases) {
        Hero w;
        JoystickMove& knob = w.component<JoystickMove>("Analog");
        // The knob's values are written directly, which needs no canvas and no touch.
        knob._h = c.knob.x;
        knob._v = c.knob.y;
        w.input().setAxis("Vertical", c.vertical);
        w.frames(3);
        for (int i = 0; i < 60; ++i) {
            w.frames(1);
            // The mute flag is read in every one of 60 frames, because sound flickering on and off
            // would pass a single look at the end.
            EXPECT_EQ(w.muted(), c.muted) << c.what << ", frame " << i;
            // One wrong frame is enough; stopping here keeps the same failure from being printed
            // up to 60 times.
            if (w.muted() != c.muted) break;
        }
    }
}

struct TurnCase {
    const char* what;
    float horizontal, vertical;
    int frames;
    float degrees; // from +z, about the vertical, clockwise seen from above
};

// Five frames turn him 41.67 degrees, six turn him 50 and three turn him 25. A quarter turn needs
// 10.8 frames, so after 12 it is complete and must not have gone past 90.
TEST(ThirdPersonController, AtWalkingSpeedTheDirectionTurnsAtFiveHundredDegreesASecond) {
    // 500 degrees a second is 8.33 a frame.
    std::vector<TurnCase> cases = {
        {"a quarter turn to the right, five frames in", 1, 0, 5, 41.667f},
        {"a quarter turn to the right, complete", 1, 0, 12, 90},
        {"turning back on himself goes about the vertical", 0, -1, 6, 50},
        {"a quarter turn to the left", -1, 0, 3, -25},
    };
    for (const TurnCase& c : cases) {
        Hero w;
        w.input().setAxis("Vertical", 1);
        w.seconds(1);
        // The turning rate tested here holds from this speed on, so a hero who is still too slow
        // would make the angles below meaningless.
        ASSERT_GT(w.controller().moveSpeed, 1.8f) << "past 0.9 of the walk speed";
        w.input().setAxis("Horizontal", c.horizontal);
        w.input().setAxis("Vertical", c.vertical);
        w.frames(c.frames);
        Vec3 d = w.controller().moveDirection;
        // The direction has to stay one unit long and flat on the ground throughout the turn,
        // above all when he turns straight back.
        EXPECT_NEAR(d.magnitude(), 1, 1e-5) << c.what;
        EXPECT_NEAR(d.y, 0, 1e-5) << c.what;
        EXPECT_NEAR(std::fabs(std::atan2(d.x, d.z) * kRadToDeg), std::fabs(c.degrees), 0.01) << c.what;
        // The size of the angle was compared without its sign, so the side he turns to is checked
        // here.
        EXPECT_EQ(d.x < 0, c.degrees < 0) << c.what;
    }
}

TEST(ThirdPersonController, StandingStillStaysGroundedEveryFrame) {
    Hero w;
    const float y = w.hero().position().y;
    // Ten seconds are checked frame by frame, because losing the ground for a single frame would
    // not show in his final height.
    for (int i = 0; i < 600; ++i) {
        w.frames(1);
        ASSERT_TRUE(any(w.controller().collisionFlags & CollisionFlags::Below)) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(w.hero().position().y, y);
    EXPECT_TRUE(w.playing("Idle"));
    EXPECT_TRUE(w.muted());
}

TEST(ThirdPersonController, MovesRelativeToTheCameraAndACameraLookingDownMovesNothing) {
    // A camera turned by 90 degrees looks along +x, so pushing forward must move him in x and
    // leave z alone.
    Hero sideways({.cameraRotation = {20, 90, 0}});
    sideways.input().setAxis("Vertical", 1);
    sideways.seconds(1);
    EXPECT_GT(sideways.hero().position().x, 1.5);
    EXPECT_NEAR(sideways.hero().position().z, 0, 1e-3);

    // Looking straight down, the camera has no forward part along the ground. Scaling such a zero
    // vector to length one would divide by zero, which is why the checks below look for NaN.
    Hero down({.cameraRotation = {90, 0, 0}});
    const Vec3 before = down.hero().position();
    const Vec3 direction = down.controller().moveDirection;
    down.input().setAxis("Vertical", 1);
    down.input().setAxis("Horizontal", 1);
    down.seconds(1);
    const Vec3 after = down.hero().position();
    EXPECT_FALSE(std::isnan(after.x) || std::isnan(after.y) || std::isnan(after.z));
    EXPECT_TRUE(approximately(after, before));
    // With no usable direction the old one is kept, so he still has a valid way to face.
    EXPECT_EQ(down.controller().moveDirection, direction);
    EXPECT_FALSE(std::isnan(down.hero().rotation().w));
}

TEST(ThirdPersonController, WalkingFacesTheMovementButAnAttackKeepsTheAidsFacing) {
    Hero w;
    w.input().setAxis("Horizontal", 1);
    w.seconds(0.5);
    EXPECT_TRUE(approximately(w.hero().forward(), Vec3::right())) << "walking right faces right";

    // The facing aid turned him to an enemy on his left as the attack began.
    w.hero().setRotation(Quat::lookRotation(-Vec3::right()));
    ThirdPersonController::attack = true;
    // The axis is still held to the right, so without the attack flag he would turn back within
    // this half second.
    w.seconds(0.5);
    EXPECT_TRUE(approximately(w.hero().forward(), -Vec3::right()));
    ThirdPersonController::attack = false;
    w.seconds(0.5);
    EXPECT_TRUE(approximately(w.hero().forward(), Vec3::right())) << "after the attack he walks on";

    w.input().setAxis("Horizontal", 0);
    // He gets a second to come to rest, so that no leftover movement turns him after the facing is
    // set.
    w.seconds(1);
    w.hero().setRotation(Quat::lookRotation(-Vec3::right()));
    w.seconds(0.5);
    EXPECT_TRUE(approximately(w.hero().forward(), -Vec3::right())) << "standing, the facing is left alone";
}

struct MissingCase {
    const char* what;
    HeroOptions options;
    const char* line; // null: animations stay on
};

TEST(ThirdPersonController, MissingClipsTurnAnimationsOffWithALineAndMovementGoesOn) {
    std::vector<MissingCase> cases = {
        {"no legacy animation",
         {.animation = false},
         "The character you would like to control doesn't have animations. Moving her might look weird."},
        {"no idle clip",
         {.controller = {{"idleAnimation", nullptr}}},
         "No idle animation found. Turning off animations."},
        {"no walk clip",
         {.controller = {{"walkAnimation", nullptr}}},
         "No walk animation found. Turning off animations."},
        {"no run clip",
         {.controller = {{"runAnimation", nullptr}}},
         "No run animation found. Turning off animations."},
        {"no jump pose while the hero can jump",
         {.controller = {{"jumpPoseAnimation", nullptr}}},
         "No jump animation found and the character has canJump enabled. Turning off animations."},
        {"no jump pose, and no jumping",
         {.controller = {{"jumpPoseAnimation", nullptr}, {"canJump", false}}},
         nullptr},
    };
    for (const MissingCase& c : cases) {
        // The controller looks for its clips while this world loads and settles, so the line is
        // already in the log afterwards.
        Hero w(c.options);
        if (c.line) {
            // Exactly one line is allowed, so a missing clip must not be reported again in later
            // frames.
            EXPECT_THAT(w.logs, ElementsAre(c.line)) << c.what;
            EXPECT_FALSE(w.controller()._animation) << c.what;
        } else {
            EXPECT_THAT(w.logs, IsEmpty()) << c.what;
            EXPECT_TRUE(w.controller()._animation) << c.what;
        }
        w.input().setAxis("Vertical", 1);
        w.seconds(1);
        EXPECT_GT(w.hero().position().z, 1.5) << c.what << ": he walks all the same";
        // Clips are recorded exactly in the cases with no line; where animations are off, a second
        // of walking must start none.
        EXPECT_EQ(w.clips.empty(), c.line != nullptr) << c.what;
    }
}

} // namespace
} // namespace steppe::test
