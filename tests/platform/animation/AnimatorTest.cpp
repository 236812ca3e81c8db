/*
 * Drives the Animator component through small state machines written as JSON and checks which
 * state it is in, how far through it is and which "anim" lines it wrote. Triggers and bools are
 * set between steps, and transitions are taken while the world steps, so a test sets parameters,
 * steps and then looks. The step that enters a state leaves it at time 0; its time advances from
 * the following step, which explains the single step before many of the longer counts.
 */
#include "AnimationTestSupport.h"

#include "platform/animation/Animator.h"

#include <gmock/gmock.h>

namespace steppe::test {
namespace {

using ::testing::ElementsAre;

// The wolf's states: an attack that returns to idle on its own, a run held by a bool, a death from anywhere
// that a second blow does not replay.
constexpr const char* kWolfAnimator = R"({
    "parameters": [{"name": "Attack", "type": "trigger"}, {"name": "Die", "type": "trigger"},
                   {"name": "Run", "type": "bool"}],
    "states": [{"name": "Idle", "length": 1},
               {"name": "Attack", "length": 0.5},
               {"name": "Run", "length": 0.5, "clip": {"name": "Gallop", "wrapMode": "Loop", "length": 0.5,
                   "tracks": [{"path": "Head", "position": [{"time": 0, "value": [0, 0, 0]},
                                                            {"time": 0.5, "value": [0, 1, 0]}]}]}},
               {"name": "Dead", "length": 2}],
    "defaultState": "Idle",
    "transitions": [{"from": "*", "to": "Dead", "conditions": [{"trigger": "Die"}], "intoCurrent": false},
                    {"from": "Idle", "to": "Attack", "conditions": [{"trigger": "Attack"}]},
                    {"from": "Attack", "to": "Idle", "exitTime": 1},
                    {"from": "Idle", "to": "Run", "conditions": [{"bool": "Run", "is": true}]},
                    {"from": "Run", "to": "Idle", "conditions": [{"bool": "Run", "is": false}]}]})";

class AnimatorTest : public AnimationScene {
protected:
    // `extraFields` is pasted in right after the controller's name, so it has to be empty or begin
    // with a comma, as in `, "speed": 2`.
    Animator& wolf(const std::string& extraFields = "") {
        writeContent("animators/Wolf.json", kWolfAnimator);
        load(R"({"objects": [{"name": "Wolf", "components": [{"type": "Animator", "controller": "Wolf")" +
             extraFields + R"(}], "children": [{"name": "Head"}]}]})");
        return component<Animator>("Wolf");
    }
};

TEST_F(AnimatorTest, TriggerMovesToItsStateAndIsConsumed) {
    Animator& animator = wolf();
    EXPECT_EQ(animator.currentStateName(), "Idle");
    steps(3);
    animator.setTrigger("Attack");
    steps(1);
    EXPECT_EQ(animator.currentStateName(), "Attack");
    EXPECT_EQ(animator.normalizedTime(), 0);
    // 15 frames are 0.25 s, half of Attack's 0.5 s; the next 15 reach the exit time of 1 and lead
    // back to Idle.
    steps(15);
    EXPECT_TRUE(animator.isInState("Attack"));
    EXPECT_NEAR(animator.normalizedTime(), 0.5, 1e-6);
    // Back in Idle, a trigger left set would send it straight back to Attack.
    steps(15);
    EXPECT_EQ(animator.currentStateName(), "Idle");
    steps(5);
    EXPECT_EQ(animator.currentStateName(), "Idle");
    EXPECT_THAT(animLines, ElementsAre("Wolf Idle", "Wolf Attack", "Wolf Idle"));
}

// An attack button's look: pressed while its attack recharges, normal after.
std::string buttonAnimator(const std::string& intoCurrent) {
    // The same text is pasted into both transitions, inside their braces, so it has to be empty or
    // begin with a comma.
    return R"({"parameters": [{"name": "Pressed", "type": "trigger"}, {"name": "Normal", "type": "trigger"}],
        "states": [{"name": "Normal", "length": 1}, {"name": "Pressed", "length": 1}],
        "defaultState": "Normal",
        "transitions": [{"from": "*", "to": "Pressed", "conditions": [{"trigger": "Pressed"}])" +
           intoCurrent + R"(},
                        {"from": "*", "to": "Normal", "conditions": [{"trigger": "Normal"}])" +
           intoCurrent + "}]}";
}

TEST_F(AnimatorTest, ATriggerForTheCurrentStateRestartsItAndDoesNotFireLater) {
    struct Case {
        const char* what;
        std::string intoCurrent;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"from any state, by default", "", {"Button Normal", "Button Pressed"}},
        {"turned off, the trigger waits and fires once another state is entered",
         R"(, "intoCurrent": false)",
         {"Button Normal", "Button Pressed", "Button Normal"}},
    };
    for (const Case& c : cases) {
        // The list outlives each load, so the lines of the previous case would otherwise be
        // counted in this one.
        animLines.clear();
        writeContent("animators/Button.json", buttonAnimator(c.intoCurrent));
        load(
            R"({"objects": [{"name": "Button", "components": [{"type": "Animator", "controller": "Button"}]}]})");
        Animator& animator = component<Animator>("Button");
        steps(30);
        // The button is already in Normal. By default the trigger is used up by restarting the
        // state, which writes no new line. With "intoCurrent" off it stays set: the next step
        // enters Pressed, and the one after takes the waiting trigger back to Normal, giving the
        // third line.
        animator.setTrigger("Normal");
        steps(1);
        if (c.intoCurrent.empty()) {
            EXPECT_EQ(animator.normalizedTime(), 0) << c.what << ": restarted";
        }
        animator.setTrigger("Pressed");
        steps(10);
        EXPECT_EQ(animLines, c.lines) << c.what;
    }
}

TEST_F(AnimatorTest, ExitTimeReturnsToTheNextStateWhenTheStateEnds) {
    Animator& animator = wolf();
    animator.setTrigger("Attack");
    steps(1);
    // After the entering step, 29 frames are 0.483 s of the 0.5 s state; one more reaches its end
    // and the exit transition.
    steps(29);
    EXPECT_EQ(animator.currentStateName(), "Attack");
    steps(1);
    EXPECT_EQ(animator.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionTakesItOrItIsReset) {
    Animator& animator = wolf();
    animator.setBool("Run", true);
    steps(1);
    ASSERT_EQ(animator.currentStateName(), "Run");
    // No transition from Run uses Attack: it waits for Idle.
    animator.setTrigger("Attack");
    steps(10);
    EXPECT_EQ(animator.currentStateName(), "Run");
    animator.setBool("Run", false);
    // One transition is taken per step: the first goes from Run to Idle, and only the next lets
    // the waiting trigger lead on to Attack.
    steps(1);
    EXPECT_EQ(animator.currentStateName(), "Idle");
    steps(1);
    EXPECT_EQ(animator.currentStateName(), "Attack");

    steps(30);
    ASSERT_EQ(animator.currentStateName(), "Idle");
    animator.setBool("Run", true);
    steps(1);
    animator.setTrigger("Attack");
    // Reset before any step has seen it, so the return to Idle finds no trigger waiting and the
    // state stays there.
    animator.resetTrigger("Attack");
    animator.setBool("Run", false);
    steps(5);
    EXPECT_EQ(animator.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionWinsAndDoesNotReenterItsState) {
    Animator& animator = wolf();
    animator.setBool("Run", true);
    // Both the move to Run and the one to Dead are possible in the same step, and the transition
    // from any state is taken.
    animator.setTrigger("Die");
    steps(1);
    EXPECT_EQ(animator.currentStateName(), "Dead");
    animator.setTrigger("Die");
    steps(30);
    EXPECT_EQ(animator.currentStateName(), "Dead");
    // 30 frames are 0.5 s of the 2 s state, or 0.25. Had the second trigger re-entered the state,
    // its first step would have been spent at time 0, leaving 29 / 120 = 0.242.
    EXPECT_NEAR(animator.normalizedTime(), 0.25, 1e-6);
}

TEST_F(AnimatorTest, RebindReturnsToTheDefaultStateWithDefaultParameters) {
    Animator& animator = wolf();
    animator.setBool("Run", true);
    steps(10);
    ASSERT_EQ(animator.currentStateName(), "Run");
    animator.typeInfo().method("Rebind")->call(animator, Value());
    // Rebind takes effect at once, without a step.
    EXPECT_EQ(animator.currentStateName(), "Idle");
    EXPECT_EQ(animator.normalizedTime(), 0);
    EXPECT_FALSE(animator.getBool("Run"));
    // Had Run stayed true, the next step would have left Idle again.
    steps(5);
    EXPECT_EQ(animator.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, StateClipPosesTheCharacterAtTheAnimatorSpeed) {
    Animator& animator = wolf(R"(, "speed": 2)");
    animator.setBool("Run", true);
    // This step only enters Run; the six that follow are the ones that count as time in the clip.
    steps(1);
    steps(6);
    // 6 frames at speed 2: 0.2 s into a 0.5 s clip.
    EXPECT_NEAR(animator.normalizedTime(), 0.4, 1e-6);
    // The head rises from 0 to 1 over the clip, so its height equals the normalized time.
    EXPECT_NEAR(object("Wolf/Head").transform().localPosition().y, 0.4, 1e-5);
}

TEST_F(AnimatorTest, EventListsSetTriggersByName) {
    Animator& animator = wolf();
    const TypeInfo& type = animator.typeInfo();
    type.method("SetTrigger")->call(animator, Value(std::string("Attack")));
    // Set and reset before a step cancel out, which shows that both names reach the same trigger.
    type.method("ResetTrigger")->call(animator, Value(std::string("Attack")));
    steps(1);
    EXPECT_EQ(animator.currentStateName(), "Idle");
    type.method("SetTrigger")->call(animator, Value(std::string("Attack")));
    steps(1);
    EXPECT_EQ(animator.currentStateName(), "Attack");

    // The controller has no such parameter. Two calls log a single error, so a mistyped name used
    // every frame does not fill the log.
    animator.setTrigger("Jump");
    animator.setTrigger("Jump");
    EXPECT_EQ(world_->log().errorCount(), 1);
}

} // namespace
} // namespace steppe::test
