/*
 * Plays whole scenes headlessly and judges each from its trace: a fight between allies and
 * enemies, an escort, a chase that goes on after the hero is gone, and a race lost to a thief. A
 * Session is given its scene folder or a scene document first, then play returns a Played whose
 * lines are searched with Match predicates. A lower index in the trace means an earlier event, and
 * that is how the order of events is checked. Two of the scenes are put together as JSON in the
 * test itself and written out just before the run.
 */
#include "tests/levels/LevelSession.h"
#include "tools/levelgen/LevelGenerator.h"

namespace steppe {
namespace {

using namespace levels;
using levels::Json;

// The captures are copies, so the returned predicate outlives the arguments. The kind is tested
// first because `&&` then keeps other kinds of line from being asked for an "object" they may
// lack; "clip" goes through value() since an anim line can carry a state instead.
Match clipStarted(const std::string& object, const std::string& clip) {
    return [=](const Json& l) {
        return l["kind"] == "anim" && l["object"] == object && l.value("clip", "") == clip;
    };
}
// Log lines of other levels do not match. The tests want -1 from find with this, meaning that no
// error was logged.
Match errorLine() {
    return [](const Json& l) { return l["kind"] == "log" && l["level"] == "error"; };
}

// The hero stands; two allied soldiers cut down the three enemy soldiers, and the kill goal wins the level.
TEST(Allies, TwoAlliedSoldiersFellTheThreeEnemiesAndTheKillGoalWinsTheLevel) {
    Session run;
    run.scenesFrom("tests/fixtures/scenes/allies");
    // No script is given, so the hero gets no input; 120 seconds is the limit if the completion
    // event does not come.
    Played p = run.play("Level1", "", "analytics:Level1Completed", 120);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    int event = p.find(analytics("Level1Completed"));
    ASSERT_GE(event, 0);
    for (const char* soldier : {"Asker1", "Asker2", "Asker3"}) {
        EXPECT_EQ(p.count(destroyed(soldier)), 1) << soldier;
        // A soldier who never fell would give -1 and pass this line, so it is the count above that
        // proves the fall.
        EXPECT_LT(p.find(destroyed(soldier)), event) << soldier;
    }
    EXPECT_EQ(p.count(destroyed("Bot1")) + p.count(destroyed("Bot2")), 0) << "the allies stand to the end";
    EXPECT_EQ(p.find(errorLine()), -1);

    // A fresh Session has its own data folder, so the second fight starts from the same saved
    // money as the first. Played holds copies of the trace and outlives the temporary Session.
    Played again = Session()
                       .scenesFrom("tests/fixtures/scenes/allies")
                       .play("Level1", "", "analytics:Level1Completed", 120);
    EXPECT_TRUE(again.bytes == p.bytes) << "the same fight every run";
}

// The hostage runs after the hero and wins the level by walking through the exit on its way.
TEST(Escort, TheHostageRunsAfterTheHeroAndWinsTheLevelAtTheExit) {
    Session run;
    run.scenesFrom("tests/fixtures/scenes/escort");
    Played p = run.play("Level1", "", "analytics:Level1Completed", 60);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    int runs = p.find(clipStarted("Rehine", "SoldierRun"));
    int event = p.find(analytics("Level1Completed"));
    // Both indexes are checked before they are compared: a missing run clip would be -1, which is
    // less than the index of the event.
    ASSERT_GE(runs, 0);
    ASSERT_GE(event, 0);
    EXPECT_LT(runs, event);
    EXPECT_EQ(p.find(destroyed("Rehine")), -1);
    EXPECT_EQ(p.find(errorLine()), -1);
}

// The first level with a chase course's last volume coming to the hero, and an ally, a wolf, a hostage and
// a trustee who all hold him: once "Son" takes the hero away the level runs on without a fault.
TEST(Course, TheLevelRunsOnWithoutAnErrorOnceTheLastVolumeTakesTheHero) {
    std::ifstream in(kSource + "/content/scenes/Level1.json");
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(in);
    // A reference to the array inside scene, so the push_back calls below change the document that
    // sceneDocument later writes.
    auto& objects = scene["objects"];
    nlohmann::ordered_json clips = {{"run", "SoldierRun"},
                                    {"idle", "SoldierIdle"},
                                    {"dead", "SoldierDeath"},
                                    {"attackClip", "SoldierAttack"}};
    // Takes the component by value, merges the four clip names into that copy and returns it, so
    // Bot, Kurt and Rehine share one set of clips.
    auto fighter = [&](nlohmann::ordered_json component) {
        component.update(clips);
        return component;
    };
    // The clip keeps the volume at z 6 for the first second and brings it to z 0 at second 2,
    // which leaves about 11 of the 13 seconds for frames without the hero. In these braces a list
    // of pairs that each start with a string becomes a JSON object, and any other list an array.
    objects.push_back({{"name", "Son"},
                       {"transform", {{"position", {0, 1, 6}}}},
                       {"components",
                        {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}},
                         {{"type", "Destroy"}},
                         {{"type", "Animation"},
                          {"clip",
                           {{"name", "SonYaklasir"},
                            {"length", 2},
                            {"wrapMode", "ClampForever"},
                            {"tracks",
                             {{{"path", ""},
                               {"position",
                                {{{"time", 0}, {"value", {0, 1, 6}}},
                                 {{"time", 1}, {"value", {0, 1, 6}}},
                                 {{"time", 2}, {"value", {0, 1, 0}}}}}}}}}}}}}});
    objects.push_back({{"id", "Bot"},
                       {"name", "Bot"},
                       {"transform", {{"position", {-3, 1, -2}}}},
                       {"components",
                        {{{"type", "Animation"}, {"playAutomatically", false}},
                         {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}},
                         {{"type", "NavMeshAgent"}, {"stoppingDistance", 1.2}, {"baseOffset", 1}},
                         {{"type", "HitBox"}, {"enabled", false}, {"damage", 20}, {"center", {0, 0, 1}}},
                         {{"type", "StrikeDamagesMob"}},
                         fighter({{"type", "Bot"}, {"range", 2}, {"range2", 4}, {"rangeOfTheView", 30}})}}});
    // The controller ref points back at this same object, so a new name here has to be given to
    // the ref as well.
    objects.push_back({{"id", "Kurt"},
                       {"name", "Kurt"},
                       {"transform", {{"position", {3, 1, -2}}}},
                       {"components",
                        {{{"type", "Animation"}, {"playAutomatically", false}},
                         {{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1}},
                         fighter({{"type", "Kurt"},
                                  {"speed", 3},
                                  {"range", 2},
                                  {"range2", 4},
                                  {"rangeOfTheView", 30},
                                  {"attackStrenght", 20},
                                  {"player", {{"ref", "Karakter"}}},
                                  {"controller", {{"ref", "Kurt"}}}})}}});
    objects.push_back({{"id", "Rehine"},
                       {"name", "Rehine"},
                       {"tag", "Rehine"},
                       {"transform", {{"position", {-3, 1, -5}}}},
                       {"components",
                        {{{"type", "Animation"}, {"playAutomatically", false}},
                         {{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}},
                         fighter({{"type", "Rehine"},
                                  {"speed", 2},
                                  {"range", 2},
                                  {"rangeOfTheView", 12},
                                  {"controller", {{"ref", "Rehine"}}}})}}});
    objects.push_back({{"name", "Emanetci"},
                       {"transform", {{"position", {4, 1, -5}}}},
                       {"components", {{{"type", "Emanetci"}, {"range", 4}}}}});
    Session run;
    // Saved as Course in the run's own folder, so the Level1.json it was built from stays as it
    // is.
    run.sceneDocument(scene, "Course");
    // A probe near the end shows the frames ran on.
    Played p = run.play("Course", "tests/levels/scripts/course-probe.json", "", 13);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    int gone = p.find(destroyed("Karakter"));
    ASSERT_GE(gone, 0) << "the last volume takes whoever touches it";
    int probe = p.find([](const Json& l) { return l["kind"] == "probe"; });
    ASSERT_GE(probe, 0) << p.output;
    // 600 frames at 60 a second are ten seconds of play after the hero is gone.
    EXPECT_GE(p.frameOf(probe) - p.frameOf(gone), 600);
    EXPECT_GE(p.find(destroyed("Son")), 0);
    // at() throws on -1, so max holds the index used in the message at 0 or more.
    EXPECT_EQ(p.find(errorLine()), -1) << p.lines.at(std::max(p.find(errorLine()), 0)).dump();
}

// The race with its soldiers taken out and a hero who never runs: the thief crosses the line first, the
// game-over menu opens with time stopped and the exit is shut.
TEST(Race, AThiefFirstOverTheLineLosesTheRace) {
    nlohmann::ordered_json scene = levelgen::LevelGenerator(kSource + "/content").build().at("Level36");
    auto& objects = scene["objects"];
    // erase gives back the iterator after the removed object, so the loop header has no step of
    // its own; a further increment would skip the object that follows a removed one. Objects
    // without a tag read as empty and stay.
    for (auto it = objects.begin(); it != objects.end();)
        it = it->value("tag", "") == "Enemy" ? objects.erase(it) : std::next(it);
    Session run;
    run.sceneDocument(scene, "Race");
    // With neither a script nor a stop condition the run lasts the full 30 seconds, four more than
    // the thief needs for the distance.
    Played p = run.play("Race", "", "", 30);
    ASSERT_EQ(p.exitCode, 0) << p.output;
    int lost = p.find(shown("GameOverMenu"));
    ASSERT_GE(lost, 0);
    // 130 m at 5 m/s: across the line at 26 s; the menu opens just short of it.
    EXPECT_GT(p.timeOf(lost), 25.5);
    EXPECT_LT(p.timeOf(lost), 26.0);
    EXPECT_GE(p.find(timeStops()), 0);
    // The shut exit shows in the trace as Goal being switched off.
    EXPECT_GE(p.find([](const Json& l) {
        return l["kind"] == "active" && l["object"] == "Goal" && l["value"] == false;
    }),
              0);
    // A lost race must not report a completion.
    EXPECT_EQ(p.find(anyAnalytics()), -1);
    EXPECT_EQ(p.find(errorLine()), -1);
}

} // namespace
} // namespace steppe
