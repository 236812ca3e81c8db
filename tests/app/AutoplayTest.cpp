#include "app/Autoplay.h"
#include "app/InputScript.h"
#include "app/UiScriptSteps.h"
#include "characters/Emanetci.h"
#include "combat/ThirdPersonController.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonFile.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/media/Camera.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/riding/HorseController.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace steppe {
namespace {

using Json = nlohmann::ordered_json;
constexpr double kFrame = 1.0 / 60.0;
const std::string kFixtures = STEPPE_SOURCE_DIR "/tests/fixtures/autoplay/";

WorldOptions contentOptions() {
    WorldOptions options;
    options.contentDir = STEPPE_SOURCE_DIR "/content";
    return options;
}

// A world playing one fixture scene, by the bot or by a script, with every trace line kept.
struct BotRun {
    World world{contentOptions()};
    std::vector<Json> lines;

    explicit BotRun(const std::string& scene, std::function<void(Json&)> change = {},
                    std::optional<InputScript> script = std::nullopt) {
        world.trace().addListener([this](const Trace::Line& line) { lines.push_back(line); });
        if (script) {
            auto& scripted = world.service<ScriptedInput>();
            addUiScriptSteps(scripted);
            scripted.setScript(*script);
        } else {
            world.service<Autoplay>();
        }
        Json document = JsonFile::read(kFixtures + scene + ".json");
        if (change) change(document);
        world.scenes().loadDocument(document, scene);
    }

    Autoplay& bot() { return world.service<Autoplay>(); }
    void play(double seconds) {
        for (long i = 0, n = std::lround(seconds * 60); i < n; ++i)
            world.step(kFrame);
    }
    // The buttons whose actions ran, in order, with the time of each.
    std::vector<std::pair<std::string, double>> clicks() const {
        std::vector<std::pair<std::string, double>> found;
        for (const Json& l : lines)
            if (l["kind"] == "click")
                found.emplace_back(l["object"].get<std::string>(), l["t"].get<double>());
        return found;
    }
    Vec3 position(const char* name) { return world.find(name)->transform().position(); }
};

Json& objectNamed(Json& document, const std::string& name) {
    for (Json& o : document["objects"])
        if (o["name"] == name) return o;
    throw std::runtime_error("no " + name);
}

TEST(Autoplay, SteersRoundAWallByAxesAgainstTheCamera) {
    BotRun run("Wall");
    const Vec3 soldier = run.position("Asker1");
    run.play(kFrame);
    // The first axes, read against the camera turned 45 degrees, point at the path's first corner.
    ASSERT_FALSE(run.bot().steps().empty());
    const ScriptStep& first = run.bot().steps().front();
    ASSERT_EQ(first.kind, "axis");
    const double h = first.body["Horizontal"].get<double>(), v = first.body["Vertical"].get<double>();
    EXPECT_EQ(std::round(h * 20), h * 20);
    Vec3 forward = Camera::main(run.world)->transform().forward();
    forward = Vec3(forward.x, 0, forward.z).normalized();
    const Vec3 heading =
        (Vec3(forward.z, 0, -forward.x) * static_cast<float>(h) + forward * static_cast<float>(v));
    const Vec3 hero = run.position("Karakter");
    const Vec3 corner = run.world.service<NavigationWorld>().pathCorners(hero, soldier).front();
    const Vec3 toCorner = Vec3(corner.x - hero.x, 0, corner.z - hero.z).normalized();
    EXPECT_GT(dot(heading.normalized(), toCorner), 0.99f);
    EXPECT_LT(dot(heading.normalized(), Vec3(1, 0, 0)), 0.9f) << "headed straight into the wall";

    int frames = 0;
    for (; frames < 60 * 20; ++frames) {
        run.play(kFrame);
        Vec3 p = run.position("Karakter");
        ASSERT_FALSE(std::fabs(p.x) < 0.5f + 0.4f && std::fabs(p.z) < 6.0f) << "walked into the wall";
        if (Vec3(p.x - soldier.x, 0, p.z - soldier.z).magnitude() <= Autoplay::kFightRange) break;
    }
    EXPECT_LT(frames, 60 * 20) << "never reached the soldier";
}

// The soldier stands 1.8 m away and never falls, so the bot keeps swinging.
TEST(Autoplay, FightsWithTheSpecialsThenTheBasicAttackEachAfterTheLastSwing) {
    BotRun run("Duel");
    run.play(16);
    auto clicks = run.clicks();
    ASSERT_GE(clicks.size(), 6u);
    EXPECT_GE(clicks.front().second, 2.5);
    std::vector<std::string> order;
    for (size_t i = 0; i < 5; ++i)
        order.push_back(clicks[i].first);
    EXPECT_EQ(order, (std::vector<std::string>{"Saldir2", "Saldir3", "Saldir4", "Saldir", "Saldir"}));
    // Every press starts a swing in its own frame: none lands while a clip plays, none is lost to a
    // recharge.
    std::set<int> swings, presses;
    for (const Json& l : run.lines) {
        if (l["kind"] == "anim" && l["object"] == "Karakter") swings.insert(l["frame"].get<int>());
        if (l["kind"] == "click") presses.insert(l["frame"].get<int>());
    }
    EXPECT_EQ(presses, swings);
    // Special 2 again once its recharge is over.
    int again = 0;
    for (size_t i = 1; i < clicks.size(); ++i)
        if (clicks[i].first == "Saldir2") {
            EXPECT_GE(clicks[i].second - clicks.front().second, 5.0);
            ++again;
        }
    EXPECT_GE(again, 1);
}

// A soldier of seven hundred health, faster than a walk: he dies to the bot's swings and never lands one of
// his own, since the bot steps out of his reach while he winds up.
TEST(Autoplay, WinsADuelUnhurtBySteppingOutOfEachStrike) {
    BotRun run("Brawl");
    int frames = 0;
    for (; frames < 60 * 40 && run.world.find("Asker1"); ++frames)
        run.play(kFrame);
    EXPECT_LT(frames, 60 * 40) << "the soldier still stands";
    int swings = 0;
    for (const Json& l : run.lines)
        swings += l["kind"] == "anim" && l["object"] == "Asker1" && l.value("clip", "") == "SoldierAttack";
    EXPECT_GE(swings, 3) << "he never came to strike";
    EXPECT_EQ(run.world.find("Karakter")->getComponent<HeroController>()->health, 100);
}

// Allies follow slower than the hero runs: with one far behind he lets a distant soldier wait; alone he goes.
TEST(Autoplay, WaitsForAnAllyFarBehindBeforeTheNextFight) {
    for (bool ally : {false, true}) {
        BotRun run("Brawl", [ally](Json& document) {
            objectNamed(document, "Asker1")["transform"]["position"] = {0, 1, 25};
            if (!ally) return;
            document["objects"].push_back({{"name", "Muttefik1"},
                                           {"transform", {{"position", {0, 1, -12}}}},
                                           {"components",
                                            {{{"type", "Animation"}, {"playAutomatically", false}},
                                             {{"type", "Bot"},
                                              {"run", "SoldierRun"},
                                              {"idle", "SoldierIdle"},
                                              {"dead", "SoldierDeath"},
                                              {"attackClip", "SoldierAttack"}}}}});
        });
        run.play(3);
        const float walked = run.position("Karakter").z;
        if (ally)
            EXPECT_LT(walked, 0.5f) << "ran ahead of his ally";
        else
            EXPECT_GT(walked, 5.0f) << "waited with no ally to wait for";
    }
}

// The soldier stands behind the horse and to its left: the horse turns, rides up, and the bot strikes from
// the saddle within 5 m, every 2 s.
TEST(Autoplay, RidesByTurningTheHorseAndStrikesFromTheSaddle) {
    BotRun run("Ride");
    GameObject* hero = run.world.find("Karakter");
    ASSERT_TRUE(run.world.find("At")->getComponent<HorseController>()->mount(*hero));
    const Vec3 soldier = run.position("Asker1");
    // Each press starts a sweep that counts: the last one's flag, dropping 2 s after its press, never
    // undoes it in the frame it lands.
    int sweeps = 0;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        const size_t before = run.clicks().size();
        run.play(kFrame);
        if (run.clicks().size() == before) continue;
        run.play(kFrame);
        EXPECT_TRUE(ThirdPersonController::attack) << "the press at frame " << frame << " was undone";
        ++sweeps;
    }
    EXPECT_GE(sweeps, 2);
    auto clicks = run.clicks();
    ASSERT_GE(clicks.size(), 2u);
    for (size_t i = 0; i < clicks.size(); ++i) {
        EXPECT_EQ(clicks[i].first, "SaldirAt");
        if (i > 0) {
            EXPECT_GE(clicks[i].second - clicks[i - 1].second, 2.0 - 1e-9);
        }
    }
    EXPECT_LE(Vec3(run.position("At") - soldier).magnitude(), Autoplay::kHorseStrikeRange);
    // Never the camera's axes: the horse is steered by its own heading.
    for (const ScriptStep& step : run.bot().steps())
        EXPECT_NE(step.kind, "keyDown") << "no sprint on horseback";
}

// The soldier gone, a trustee stands past the wall and the exit behind him is shut: the bot walks round to
// him, presses "e" within his range, once, and the exit opens.
TEST(Autoplay, FetchesTheTrusteesItemWithEBeforeTheExit) {
    BotRun run("Wall", [](Json& document) {
        Json& objects = document["objects"];
        objects.erase(objects.end() - 1);
        // The trustee measures his range to the hero's controller.
        objectNamed(document, "Karakter")["components"].push_back(
            {{"type", "HeroController"}, {"health", 100}, {"maxHealth", 100}});
        objects.push_back(
            {{"id", "Goal"},
             {"name", "Goal"},
             {"active", false},
             {"transform", {{"position", {6, 1, 10}}}},
             {"components",
              {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 2, 2}}}, {{"type", "Level"}}}}});
        objects.push_back(
            {{"name", "Emanetci"},
             {"transform", {{"position", {6, 1, 0}}}},
             {"components",
              {{{"type", "Emanetci"},
                {"range", 4},
                {"OnAction", {{{"target", "Goal"}, {"method", "setActive"}, {"arg", true}}}}}}}});
    });
    for (int frames = 0; frames < 60 * 20 && !run.world.find("Goal"); ++frames)
        run.play(kFrame);
    ASSERT_TRUE(run.world.find("Goal")) << "the item was never taken";
    EXPECT_TRUE(run.world.findObjectOfType<Emanetci>()->EmanetAcik);
    EXPECT_LT(Vec3(run.position("Karakter") - run.position("Emanetci")).magnitude(), 4.0f);
    // Then on for the exit, "e" let go.
    run.play(1);
    std::vector<std::string> keys;
    for (const ScriptStep& step : run.bot().steps())
        if (step.kind == "keyDown" || step.kind == "keyUp")
            if (step.body == "e") keys.push_back(step.kind);
    EXPECT_EQ(keys, (std::vector<std::string>{"keyDown", "keyUp"}));
}

TEST(Autoplay, PressesWhereTheButtonIsSoAWidgetOverItTakesThePress) {
    BotRun run("Duel", [](Json& document) {
        Json& hud = objectNamed(document, "HUD");
        // Drawn after the special buttons, over "Saldir2".
        hud["children"].push_back({{"name", "Cover"},
                                   {"components",
                                    {{{"type", "RectTransform"},
                                      {"anchorMin", {1, 0}},
                                      {"anchorMax", {1, 0}},
                                      {"pivot", {1, 0}},
                                      {"anchoredPosition", {-200, 30}},
                                      {"sizeDelta", {120, 120}}},
                                     {{"type", "Image"}},
                                     {{"type", "Button"}}}}});
    });
    run.play(4);
    auto clicks = run.clicks();
    ASSERT_FALSE(clicks.empty());
    EXPECT_EQ(clicks.front().first, "Cover");
    for (auto& [name, t] : clicks)
        EXPECT_NE(name, "Saldir2");
}

TEST(Autoplay, DrinksAPotionBelowAThirdOfItsHealth) {
    struct Case {
        float health;
        int presses;
    };
    for (Case c : {Case{34, 1}, Case{36, 0}}) {
        BotRun run("Duel", [&](Json& document) {
            for (Json& component : objectNamed(document, "Karakter")["components"])
                if (component["type"] == "HeroController") component["health"] = c.health;
        });
        run.play(2);
        int presses = 0;
        for (auto& [name, t] : run.clicks()) {
            presses += name == "Iksir";
        }
        EXPECT_EQ(presses, c.presses) << "health " << c.health;
        if (c.presses) {
            EXPECT_EQ(run.world.find("Karakter")->getComponent<HeroController>()->health, 100);
        }
    }
}

TEST(Autoplay, OpensTheLevelListBeforePressingItsLevel) {
    BotRun run("Menu");
    run.play(3);
    auto clicks = run.clicks();
    ASSERT_GE(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].first, "Oyna");
    // Nothing loads in this fixture, so the level's button is pressed again; never another level's.
    for (size_t i = 1; i < clicks.size(); ++i)
        EXPECT_EQ(clicks[i].first, "LevelButton1");
    // Each press waits for the screen the last one opened.
    EXPECT_GE(clicks[0].second, 0.5);
    EXPECT_GE(clicks[1].second - clicks[0].second, 0.5);
}

// The bot's steps, played back as an input script, make the same run line for line.
TEST(Autoplay, ItsStepsReplayAsAnInputScript) {
    BotRun played("Duel", [](Json& document) {
        for (Json& component : objectNamed(document, "Karakter")["components"])
            if (component["type"] == "HeroController") component["health"] = 20;
    });
    played.play(9);
    ASSERT_GT(played.bot().steps().size(), 4u);
    InputScript script = InputScript::parse(Json::parse(played.bot().script().dump()), "recorded");
    BotRun replayed(
        "Duel",
        [](Json& document) {
            for (Json& component : objectNamed(document, "Karakter")["components"])
                if (component["type"] == "HeroController") component["health"] = 20;
        },
        script);
    replayed.play(9);
    ASSERT_EQ(played.lines.size(), replayed.lines.size());
    for (size_t i = 0; i < played.lines.size(); ++i)
        ASSERT_EQ(played.lines[i].dump(), replayed.lines[i].dump()) << "line " << i;
}

} // namespace
} // namespace steppe
