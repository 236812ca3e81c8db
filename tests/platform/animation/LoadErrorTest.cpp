/*
 * Feeds faulty JSON for animation clips and animator controllers to the scene builder and checks
 * that each error names both the place and the cause. Single faults go through refusal(), which
 * wraps one component in a one-object scene and turns the SceneError into text. The test with two
 * objects builds its scenes directly, because it needs the separate entries of the error. Clip
 * files must be written with writeContent before the build that names them. The last test loads
 * sound data and checks the values filled in where the JSON gives none.
 */
#include "AnimationTestSupport.h"

#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/engine/SceneBuilder.h"

#include <gmock/gmock.h>

namespace steppe::test {
namespace {

using ::testing::HasSubstr;

class LoadErrorTest : public AnimationScene {
protected:
    // The message the loader gives for one component on an object "Hero", or "" when it loads.
    std::string refusal(const std::string& component) {
        // The component is spliced in as raw text, so it must be well-formed JSON. A syntax slip
        // in a test case throws here, outside the try, and ends the test instead of passing for a
        // loader message.
        Json scene = Json::parse(R"({"objects": [{"name": "Hero", "components": [)" + component + "]}]}");
        try {
            // The built scene is dropped, as only the exception matters. The second argument is
            // the name that the messages start with.
            SceneBuilder(content_).buildScene(scene, "Level1.json");
        } catch (const SceneError& e) {
            return e.what();
        }
        // An empty result cannot contain the expected text, so a component that loads by mistake
        // fails the callers' HasSubstr checks.
        return "";
    }
};

TEST_F(LoadErrorTest, BadClipsAreRefusedNamingTheFault) {
    // Three different kinds of bad file: Broken is valid JSON with a number where the key list
    // belongs, Other gives a name that differs from its file name, and Unreadable stops in
    // mid-object so that parsing itself fails. No file is written for "Missing", which a case
    // below relies on.
    writeContent("clips/Broken.json", R"({"length": 1, "tracks": [{"path": "Arm", "position": 3}]})");
    writeContent("clips/Other.json", R"({"name": "Swing", "length": 1})");
    writeContent("clips/Unreadable.json", R"({"length": )");
    struct Case {
        const char* clips;
        const char* message;
    };
    // Indexes in the messages count from 0. In the first case both keys have time 0.5, so key 1 is
    // the one refused: times must rise strictly. In the second, a key at 0.4 exceeds the stated
    // length of 0.2.
    const Case cases[] = {
        {R"([{"name": "A", "tracks": [{"position": [{"time": 0.5, "value": [0, 0, 0]},
                                                 {"time": 0.5, "value": [1, 0, 0]}]}]}])",
         "item 0: clip \"A\": track 0: position key 1: time 0.5 is not after the key before it"},
        {R"([{"name": "A", "length": 0.2, "tracks": [{"rotation": [{"time": 0.4, "value": [0, 0, 0]}]}]}])",
         "clip \"A\": a key at 0.4 lies past the length 0.2"},
        {R"([{"name": "A", "wrapMode": "PingPong"}])",
         "wrapMode must be \"Once\", \"Loop\" or \"ClampForever\""},
        {R"([{"length": 1}])", "a clip needs a \"name\""},
        {R"([{"name": "A", "tracks": [{"path": "Arm"}]}])",
         "a track needs \"position\" or \"rotation\" keys"},
        {R"([{"name": "A", "tracks": [{"path": "Arm", "position": [{"time": 0, "value": [0, 0]}]}]}])",
         "position key 0: expected a vector [x, y, z]"},
        {R"([{"name": "A", "speed": 2}])", "unknown key \"speed\""},
        {R"([{"name": "A"}, {"name": "A"}])", "item 1: clip \"A\" is listed twice"},
        {R"(["Missing"])", "clips/Missing.json: cannot be read"},
        {R"(["Unreadable"])", "clips/Unreadable.json: line 1, "},
        {R"(["../scenes/Menu"])", "clip name \"../scenes/Menu\" is not allowed"},
        {R"(["Broken"])", "clip \"Broken\": track 0: position must be a list of keys"},
        {R"(["Other"])", "clip file \"Other\" names itself \"Swing\""},
        {R"([null])", "a clip list holds no null"},
    };
    for (const Case& c : cases) {
        // The cases share the same assertions, so the trace shows which input failed.
        SCOPED_TRACE(c.clips);
        std::string message = refusal(std::string(R"({"type": "Animation", "clips": )") + c.clips + "}");
        // The path to the field is the same for every case and is checked apart from the cause, as
        // an item index may stand between the two.
        EXPECT_THAT(message, HasSubstr("Level1.json: object \"Hero\", component Animation, field clips: "));
        EXPECT_THAT(message, HasSubstr(c.message));
    }
}

// One broken file used by two objects must give a fault for each, and one good file must give both
// objects their keys. A loader that handled the file only at its first use would fail here.
TEST_F(LoadErrorTest, AClipFileNamedByManyIsReadForEach) {
    writeContent("clips/Broken.json", R"({"length": 1, "tracks": [{"path": "Arm", "position": 3}]})");
    writeContent("clips/Wave.json", R"({"length": 1, "tracks": [{"path": "Arm", "position": [
        {"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]}]})");
    // Builds the text of one object with an Animation component; clips goes in unquoted, as a JSON
    // list.
    auto object = [](const char* name, const char* clips) {
        return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "Animation", "clips": )" +
               clips + "}]}";
    };
    Json bad = Json::parse(R"({"objects": [)" + object("Hero", R"(["Broken"])") + "," +
                           object("Guard", R"(["Wave", "Broken"])") + "]}");
    try {
        SceneBuilder(content_).buildScene(bad, "Level1.json");
        // This records a failure without leaving the test, so the good scene below is still
        // checked.
        ADD_FAILURE() << "the broken clip was accepted";
    } catch (const SceneError& e) {
        // The builder goes on past the first fault, and the faults follow the order of the
        // objects. The size is asserted because the entries are indexed next. Guard's fault says
        // item 1, since "Wave" comes before "Broken" in its list.
        ASSERT_EQ(e.faults().size(), 2u) << e.what();
        EXPECT_THAT(e.faults()[0],
                    HasSubstr("object \"Hero\", component Animation, field clips: item 0: clip "
                              "\"Broken\": track 0: position must be a list of keys"));
        EXPECT_THAT(e.faults()[1],
                    HasSubstr("object \"Guard\", component Animation, field clips: item 1: clip "
                              "\"Broken\": track 0: position must be a list of keys"));
    }
    Json good = Json::parse(R"({"objects": [)" + object("Hero", R"(["Wave"])") + "," +
                            object("Guard", R"(["Wave"])") + "]}");
    BuiltScene built = SceneBuilder(content_).buildScene(good, "Level1.json");
    ASSERT_EQ(built.objects.size(), 2u);
    for (auto& o : built.objects) {
        SCOPED_TRACE(o->name());
        const auto& clips = o->getComponent<Animation>()->clips;
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0].name, "Wave");
        ASSERT_EQ(clips[0].tracks.size(), 1u);
        // The last key in the file has y = 2, so this shows that the second object also got real
        // key data and not just a clip with the right name.
        EXPECT_EQ(clips[0].tracks[0].position.back().value.y, 2.0f);
    }
}

TEST_F(LoadErrorTest, BadAnimatorsAreRefusedNamingTheFault) {
    // "Hit" is both a state and a trigger, while "Run" is a bool. A condition that asks for a
    // trigger "Run" must therefore fail on the type, although the name exists.
    const std::string states = R"("states": [{"name": "Idle", "length": 1}, {"name": "Hit", "length": 0.5}])";
    const std::string parameters = R"("parameters": [{"name": "Hit", "type": "trigger"},
                                                   {"name": "Run", "type": "bool"}])";
    struct Case {
        // A std::string, because most cases are joined at run time and a plain pointer into the
        // joined temporary would dangle.
        std::string controller;
        const char* message;
    };
    const Case cases[] = {
        {"{" + states + R"(, "transitions": [{"from": "Idle", "to": "Jump", "exitTime": 1}]})",
         "transition 0: \"to\" names no state \"Jump\""},
        {"{" + states + R"(, "transitions": [{"from": "Idle", "to": "Hit"}]})",
         "transition 0: a transition needs conditions or an exit time"},
        {"{" + states + R"(, "transitions": [{"from": "*", "to": "Hit", "exitTime": 1}]})",
         "a transition from any state has no exit time"},
        {"{" + states + "," + parameters +
             R"(, "transitions": [{"from": "Idle", "to": "Hit", "conditions": [{"trigger": "Run"}]}]})",
         "transition 0: condition 0: no trigger parameter \"Run\""},
        {"{" + states + "," + parameters +
             R"(, "transitions": [{"from": "Idle", "to": "Hit", "conditions": [{"bool": "Walk"}]}]})",
         "no bool parameter \"Walk\""},
        {"{" + states + R"(, "defaultState": "Sleep"})", "\"defaultState\" names no state \"Sleep\""},
        {R"({"states": [{"name": "Idle"}]})", "state 0: state \"Idle\" needs a \"length\" or a clip"},
        {R"({"states": [{"name": "Idle", "length": 0}]})", "state \"Idle\" has length 0; it must be above 0"},
        {R"({"states": [{"name": "Idle", "length": 1}, {"name": "Idle", "length": 1}]})",
         "state 1: state \"Idle\" is declared twice"},
        {R"({"states": []})", "an animator controller needs at least one state"},
        {R"({"states": [{"name": "Idle", "length": 1}], "parameters": [{"name": "Hit", "type": "float"}]})",
         "parameter 0: \"type\" must be \"trigger\" or \"bool\""},
        {R"({"states": [{"name": "Idle", "clip": {"name": "A", "wrapMode": "Back"}}]})",
         "state 0: clip \"A\": wrapMode must be"},
        {R"("Missing")", "animator controller \"Missing\": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        // The controller goes in unquoted, so a case can be an object or, as in the last one, a
        // quoted name to look up.
        std::string message = refusal(R"({"type": "Animator", "controller": )" + c.controller + "}");
        EXPECT_THAT(message,
                    HasSubstr("Level1.json: object \"Hero\", component Animator, field controller: "));
        EXPECT_THAT(message, HasSubstr(c.message));
    }
}

TEST_F(LoadErrorTest, SoundDataLoadsWithItsDefaults) {
    // The file gives neither a name nor a length, and both have to be derived.
    writeContent("clips/Idle.json", R"({"wrapMode": "Loop", "tracks": [
        {"position": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 1, 0]}]}]})");
    // "Idle" is named by "clip" and again in "clips". That is accepted, unlike the same name twice
    // within one list.
    load(R"({"objects": [{"name": "Hero", "components": [
        {"type": "Animation", "clip": "Idle", "clips": ["Idle", {"name": "Hit", "length": 0.4}]},
        {"type": "Animator", "controller": {"states": [{"name": "Walk", "clip": "Idle"}, {"name": "Rest", "length": 1}]}}]}]})");
    const AnimationState* idle = component<Animation>("Hero").state("Idle");
    ASSERT_NE(idle, nullptr);
    // Taken from the time of the last key, 2, as the file states no length.
    EXPECT_EQ(idle->length(), 2);
    EXPECT_EQ(idle->wrapMode, WrapMode::Loop);
    // "Hit" sets no wrapMode, so it gets Once.
    EXPECT_EQ(component<Animation>("Hero").state("Hit")->wrapMode, WrapMode::Once);
    // Without a "defaultState", the first state listed is the current one.
    EXPECT_EQ(component<Animator>("Hero").currentStateName(), "Walk");
}

} // namespace
} // namespace steppe::test
