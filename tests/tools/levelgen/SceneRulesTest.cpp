// The rules every scene the generator builds must keep, one row of the table each. A broken rule names the
// scene, the object and the field.
#include "combat/CanBari.h"
#include "combat/Figher.h"
#include "combat/ThirdPersonController.h"
#include "equipment/Silah.h"
#include "flow/Mission.h"
#include "platform/engine/JsonFile.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "render/WidgetPainter.h"
#include "tests/support/ShownTexts.h"
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/SceneText.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace steppe::levelgen {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = fs::path(STEPPE_SOURCE_DIR) / "content";
// One step of the simulated clock: 120 frames make 2 s, 180 make 3 s.
constexpr double kFrame = 1.0 / 60;
// A level must run this long without a warning, and its mission must not move on before 3 s.
constexpr int kQuietFrames = 120;
// 180 steps of 1/60 s cover the 3 s that missionSteps looks at. Lower this and a mission that
// moves on early could go unseen.
constexpr int kFirstSteps = 180;
// The keys of a text entry, in string tables and in LocalizedText alike. Behaviour fields use
// other suffixes, such as Eng and Rus, which sixLanguages spells out itself.
constexpr const char* kLanguages[] = {"tr", "en", "ru", "es", "ar", "ur"};

// One built scene, and what its first seconds showed.
struct Scene {
    // The scene's file name without its extension. Rules compare it with "Menu" and "Splash" to
    // decide whether they apply, and each fault starts with it.
    std::string name;
    Json document;
    // Set from the name alone: a scene whose name starts with "Level" is held to the level rules.
    bool level = false;
    // Names that a lookup in the world resolved right after loading, before the first step.
    std::set<std::string> activeAtLoad;
    // What the builder warned of, or the faults it stopped with, followed by the errors logged up
    // to frame 120.
    std::vector<std::string> warnings;
    // The mission panel's text as it changed, with the scaled time of each change.
    std::vector<std::pair<double, std::string>> missionTexts;
};

// Every object of a document, parents before children.
void eachObject(const Json& objects, const std::function<void(const Json&)>& visit) {
    for (const Json& o : objects) {
        visit(o);
        if (o.contains("children")) eachObject(o["children"], visit);
    }
}

// Walks the whole tree and hands over each component together with the object that holds it.
// Objects without components are passed over, though their children are still visited.
void eachComponent(const Scene& scene, const std::function<void(const Json&, const Json&)>& visit) {
    eachObject(scene.document["objects"], [&](const Json& o) {
        if (o.contains("components"))
            for (const Json& c : o["components"])
                visit(o, c);
    });
}

// Tells an event list from other arrays by its first element, which must be an object with a
// "method". An empty list does not count, so a rule that needs an action to be present has to read
// the field itself, as footstepsOnlyOnFoot does.
bool isEventList(const Json& value) {
    return value.is_array() && !value.empty() && value[0].is_object() && value[0].contains("method");
}

// Every event list of the scene: the object, the component and field holding it, and its actions.
void eachEventList(const Scene& scene,
                   const std::function<void(const Json&, const std::string&, const Json&)>& visit) {
    eachComponent(scene, [&](const Json& o, const Json& c) {
        for (const auto& [field, value] : c.items())
            if (isEventList(value)) visit(o, std::string(c["type"]) + "." + field, value);
    });
}

// The comparison adds 1 for a match and 0 otherwise.
int countOf(const Scene& scene, const std::string& type) {
    int n = 0;
    eachComponent(scene, [&](const Json&, const Json& c) { n += c["type"] == type; });
    return n;
}

// Gives a copy of the first such component in file order, or nothing. Later ones are ignored here;
// singleInstances is the rule that objects to duplicates.
std::optional<Json> componentOf(const Scene& scene, const std::string& type) {
    std::optional<Json> found;
    eachComponent(scene, [&](const Json&, const Json& c) {
        if (!found && c["type"] == type) found = c;
    });
    return found;
}

// Falls back from the name to the id, and to "?" when the object has neither, so a fault can
// always say something about its object.
std::string nameOf(const Json& object) {
    return object.value("name", object.value("id", std::string("?")));
}

using Faults = std::vector<std::string>;

// Puts all faults in one form, for example: Level7: object "Goal": LevelUp.GerekliExperience: 3,
// but the level has 2 soldiers. The SceneRulesCatch test compares the start of this text, so a
// change of form must be made there too.
void fault(Faults& faults, const Scene& scene, const std::string& object, const std::string& field,
           const std::string& message) {
    faults.push_back(scene.name + ": object \"" + object + "\": " + field + ": " + message);
}

// --- The rules.

// Names the behaviours and the bot look up, which only see objects active in the scene.
void lookedUpNames(const Scene& scene, Faults& faults) {
    // Gathers the names this scene needs, first by kind of scene and then by the behaviours it
    // holds, and checks them together below.
    std::vector<std::string> names;
    // The hero and his buttons, which the action bar, the fighter and the bot find by name. The exit may
    // wait hidden behind its gate: the bot finds it by its watcher.
    if (scene.level) names = {"Karakter", "Saldir", "Saldir2", "Saldir3", "Saldir4", "Iksir"};
    if (scene.name == "Menu") {
        names.push_back("Oyna");
        for (int n = 1; n <= 60; ++n)
            names.push_back("LevelButton" + std::to_string(n));
    }
    // Pairs of a behaviour and the object it needs: a scene with a Dil component, for instance,
    // must have an active "Toggle". A scene without the behaviour is not asked for the object.
    const std::pair<const char*, const char*> lookups[] = {
        {"Gorev", "Bozkurt"}, {"Dil", "Toggle"}, {"RectTrans", "Analog"}};
    for (auto [type, name] : lookups)
        if (countOf(scene, type) > 0) names.push_back(name);
    // An escort's or an errand's exit is shut at load on purpose: the gate or the trustee's item opens it.
    std::set<std::string> opened;
    eachEventList(scene, [&](const Json&, const std::string&, const Json& actions) {
        for (const Json& action : actions)
            if (action.value("method", "") == "setActive" && action.value("arg", false))
                opened.insert(action.value("target", ""));
    });
    for (const std::string& name : names)
        if (!scene.activeAtLoad.contains(name) && !(name == "Goal" && opened.contains("Goal")))
            fault(faults, scene, name, "active", "looked up by name, but not active at load");
    // These menus are looked for in the document and not in activeAtLoad, so they may be hidden at
    // load as long as they exist.
    if (scene.level) {
        std::set<std::string> present;
        eachObject(scene.document["objects"], [&](const Json& o) { present.insert(nameOf(o)); });
        for (const char* menu : {"LevelCompleteMenu", "GameOverMenu", "AnaMenuButon"})
            if (!present.contains(menu)) fault(faults, scene, menu, "name", "missing");
    }
}

// LateUpdate runs in file order: the camera follows the hero after he moved; the menu hides its screens
// only after all of them started.
void fileOrder(const Scene& scene, Faults& faults) {
    const Json& objects = scene.document["objects"];
    // Searches the top-level objects only and gives -1 for a name that is not among them.
    auto index = [&](const std::string& name) {
        for (size_t i = 0; i < objects.size(); ++i)
            if (nameOf(objects[i]) == name) return static_cast<int>(i);
        return -1;
    };
    // A level without a top-level camera fails here as well, since any position of the hero is
    // greater than -1. A level without the hero passes here and is caught by lookedUpNames
    // instead.
    if (scene.level && index("Karakter") > index("Main Camera"))
        fault(faults, scene, "Main Camera", "order", "comes before \"Karakter\" in the file");
    if (scene.name == "Menu") {
        const Json& last = objects.back();
        bool hides = last.contains("components") && last["components"][0]["type"] == "RunOnStart";
        if (!hides)
            fault(faults, scene, nameOf(last), "order",
                  "the last object must be the RunOnStart that hides the screens");
    }
}

// Three numbers have to agree: the soldiers standing in the scene, the kills the LevelUp watcher
// asks for, and the experience base of the bar. Levels with another kind of watcher are checked
// for UseLevelSystem only.
void killGoal(const Scene& scene, Faults& faults) {
    if (!scene.level) return;
    int soldiers = 0;
    eachObject(scene.document["objects"], [&](const Json& o) {
        // Both the tag and the name decide, so an enemy whose name does not start with "Asker"
        // adds nothing to the goal.
        if (o.value("tag", "") == "Enemy" && nameOf(o).starts_with("Asker")) ++soldiers;
    });
    auto goal = componentOf(scene, "LevelUp");
    if (goal && goal->value("GerekliExperience", 0) != soldiers)
        fault(faults, scene, "Goal", "LevelUp.GerekliExperience",
              std::to_string(goal->value("GerekliExperience", 0)) + ", but the level has " +
                  std::to_string(soldiers) + " soldiers");
    if (auto bar = componentOf(scene, "CanBari")) {
        // An absent field is read as true, so the scene has to state false outright.
        if (bar->value("UseLevelSystem", true))
            fault(faults, scene, "Bar", "CanBari.UseLevelSystem",
                  "must be false: the watcher alone completes the level");
        // The base is never below 1: a level with no soldiers must carry 1, one with 7 soldiers
        // must carry 7. An absent field reads as 0 and fails.
        if (goal && bar->value("experienceBase", 0) != std::max(1, soldiers))
            fault(faults, scene, "Bar", "CanBari.experienceBase",
                  std::to_string(bar->value("experienceBase", 0)) + ", but the level has " +
                      std::to_string(soldiers) + " soldiers");
    }
}

// A level's menus open with time stopped, and the loading screen fades only on running time.
void scenesChangeWithTimeRunning(const Scene& scene, Faults& faults) {
    if (!scene.level) return;
    // The calls that count as setting time running again. A new method that does so must be added
    // here, or buttons using it before a scene change will be reported.
    const std::set<std::string> restoring = {"Over.GameOver", "GameOver.ResumeGame",
                                             "PauseMenuExample.ResumeGame", "LevelUp.ResumeMethod",
                                             "Boss.ResumeMethod"};
    eachEventList(scene, [&](const Json& o, const std::string& field, const Json& actions) {
        // Starts anew for each event list, because the actions are judged in the order they are
        // listed. A restoring call placed after ChangeToScene, or in another button's list, does
        // not help.
        bool running = false;
        for (const Json& a : actions) {
            std::string call = a.value("component", "") + "." + std::string(a["method"]);
            if (restoring.contains(call)) running = true;
            if (call == "LoadScene.ChangeToScene" && !running)
                fault(faults, scene, nameOf(o), field, "changes scene before time is set running");
        }
    });
}

// k steps on the mission, k - 1 events that advance it, and none of them in the first 3 s.
void missionSteps(const Scene& scene, Faults& faults) {
    // A level without a Mission component is left alone here; singleInstances reports it.
    auto mission = componentOf(scene, "Mission");
    if (!scene.level || !mission) return;
    // An absent field and an empty one both read as an empty step.
    auto step = [&](int k) { return mission->value("Gorev" + std::to_string(k), std::string()); };
    int steps = 0;
    // Counts the filled steps from Gorev1 up to the first empty one, ten at most.
    while (steps < 10 && !step(steps + 1).empty())
        ++steps;
    // Step steps + 1 is the empty one that ended the count, so the search for stragglers starts
    // after it. With Gorev1, Gorev2 and Gorev4 filled, steps is 2, k starts at 4, and Gorev4 is
    // reported.
    for (int k = steps + 2; k <= 10; ++k)
        if (!step(k).empty())
            fault(faults, scene, "Managers", "Mission.Gorev" + std::to_string(k), "follows an empty step");
    if (steps == 0) fault(faults, scene, "Managers", "Mission.Gorev1", "the mission has no step");
    // Counts actions and not lists: two GelecekGorev calls in one list advance the mission twice.
    // The first step is shown without any event, so 4 steps need 3 calls.
    int advancing = 0;
    eachEventList(scene, [&](const Json&, const std::string&, const Json& actions) {
        for (const Json& a : actions)
            advancing += a.value("component", "") == "Mission" && a["method"] == "GelecekGorev";
    });
    if (steps > 0 && advancing != steps - 1)
        fault(faults, scene, "Managers", "Mission.GelecekGorev",
              std::to_string(advancing) + " events advance " + std::to_string(steps) + " steps, which need " +
                  std::to_string(steps - 1));
    // Entry 0 is the text the panel first showed, which is no move. Any later entry stamped below
    // 3.0 is one that came too soon.
    for (size_t i = 1; i < scene.missionTexts.size(); ++i)
        if (scene.missionTexts[i].first < 3.0)
            fault(faults, scene, "Managers", "Mission.GorevText",
                  "moved on to \"" + scene.missionTexts[i].second + "\" within the first 3 s");
}

void hostagesDoNotStrike(const Scene& scene, Faults& faults) {
    // Looks at every component of an object tagged "Rehine", whatever its type, since any of them
    // may carry the strength. A component without the field passes.
    eachObject(scene.document["objects"], [&](const Json& o) {
        if (o.value("tag", "") != "Rehine" || !o.contains("components")) return;
        for (const Json& c : o["components"])
            if (c.contains("attackStrenght") && c["attackStrenght"] != 0)
                fault(faults, scene, nameOf(o), std::string(c["type"]) + ".attackStrenght",
                      "is " + c["attackStrenght"].dump() + ", a hostage must not strike");
    });
}

// Behaviours find these as the single instance of their type.
void singleInstances(const Scene& scene, Faults& faults) {
    // Stays empty for a scene that is neither a level, the menu nor the splash, so the loop below
    // then checks nothing.
    std::vector<std::string> types;
    if (scene.level)
        types = {"MoneyManager", "CanManager",     "ArrowManager", "CanBari", "Figher",
                 "DusmanaBak",   "HeroController", "LoadScene",    "Mission"};
    else if (scene.name == "Menu")
        types = {"MoneyManager", "CanManager", "ArrowManager", "EnvanterSecim",
                 "Choosen",      "Dil",        "LoadScene",    "RunOnStart"};
    else if (scene.name == "Splash")
        types = {"SplashFade"};
    for (const std::string& type : types)
        if (int n = countOf(scene, type); n != 1)
            fault(faults, scene, type, "type", "the scene holds " + std::to_string(n) + ", not one");
    // The three watcher types are counted together: a level needs one of them, and two of
    // different types are as wrong as two of the same.
    if (scene.level) {
        int watchers = countOf(scene, "Level") + countOf(scene, "LevelUp") + countOf(scene, "Boss");
        if (watchers != 1)
            fault(faults, scene, "Goal", "watcher",
                  std::to_string(watchers) + " completion watchers, not one");
    }
}

void sixLanguages(const Scene& scene, Faults& faults) {
    // Reports each field that is absent, not a string, or empty, so one component can give several
    // faults.
    auto six = [&](const Json& o, const Json& c, const std::vector<std::string>& fields) {
        for (const std::string& f : fields)
            if (!c.contains(f) || !c[f].is_string() || c[f].get<std::string>().empty())
                fault(faults, scene, nameOf(o), std::string(c["type"]) + "." + f, "has no text");
    };
    eachComponent(scene, [&](const Json& o, const Json& c) {
        if (c["type"] == "TalkTextLocal") six(o, c, {"Tr", "Eng", "Rus", "Esp", "Arb", "Urdu"});
        if (c["type"] == "WeaponsInfoGet") {
            six(o, c,
                {"itemNameTr", "itemNameEng", "itemNameRus", "itemNameEsp", "itemNameArb", "itemNameUrdu"});
            six(o, c, {"Tr", "Eng", "Rus", "Esp", "Arb", "Urdu"});
        }
        if (c["type"] == "Mission")
            for (int k = 1; k <= 10 && !c.value("Gorev" + std::to_string(k), std::string()).empty(); ++k) {
                // The bare field holds the Turkish text and the suffixed ones the other five. The
                // loop ends at the first empty step, as the count in missionSteps does; text after
                // a gap is reported there.
                std::string g = "Gorev" + std::to_string(k);
                six(o, c, {g, g + "Eng", g + "Rus", g + "Esp", g + "Arb", g + "Urdu"});
            }
        if (c["type"] == "LocalizedText" && c.contains("text") && c["text"].is_object()) {
            // The text either holds the languages itself or names a table and a key. In the second
            // case the table's entry takes its place, and both go through the same check.
            Json entry = c["text"];
            if (entry.contains("table")) {
                fs::path file = kContent / "localization" / (std::string(entry["table"]) + ".json");
                // A table file that does not exist, or a key it lacks, ends up as an empty entry.
                // The scene then gets six faults, one for each language, and the run goes on.
                Json table = fs::exists(file) ? JsonFile::read(file) : Json::object();
                entry = table.value(std::string(c["text"]["key"]), Json::object());
            }
            for (const char* language : kLanguages)
                if (!entry.contains(language) || !entry[language].is_string() ||
                    entry[language].get<std::string>().empty())
                    fault(faults, scene, nameOf(o), "LocalizedText.text",
                          std::string("has no ") + language + " text");
        }
    });
}

// The document's objects depth first, parents before children: the order their behaviours start in.
std::vector<const Json*> inFileOrder(const Scene& scene) {
    // The pointers lead into the scene's own document, so the scene must outlive the list and stay
    // unchanged while it is used.
    std::vector<const Json*> order;
    eachObject(scene.document["objects"], [&](const Json& o) { order.push_back(&o); });
    return order;
}

// Looks at the object's own components only, not at those of its children.
bool holds(const Json& object, const std::string& type) {
    if (!object.contains("components")) return false;
    for (const Json& c : object["components"])
        if (c.value("type", "") == type) return true;
    return false;
}

// All four parts must match one and the same action. An action without an "arg" is read as null,
// which equals neither true nor false, so a SetMuted call has to state its argument.
bool calls(const Json& actions, const std::string& target, const std::string& component,
           const std::string& method, const Json& arg) {
    for (const Json& a : actions)
        if (a.value("target", "") == target && a.value("component", "") == component &&
            a.value("method", "") == method && a.value("arg", Json()) == arg)
            return true;
    return false;
}

// A footstep is heard only on foot: the horse's mount mutes every footstep of the scene, its dismount
// lets them sound again.
void footstepsOnlyOnFoot(const Scene& scene, Faults& faults) {
    // Kept as ids where there are any, because the target of an action is compared with this text
    // as it stands.
    std::vector<std::string> steps;
    eachObject(scene.document["objects"], [&](const Json& o) {
        if (holds(o, "Footsteps")) steps.push_back(o.value("id", nameOf(o)));
    });
    eachComponent(scene, [&](const Json& o, const Json& c) {
        if (c["type"] != "HorseController") return;
        // Each horse must reach each footstep object, in both directions. With 2 horses and 3
        // footstep objects that takes 12 calls. A scene without footsteps asks nothing of its
        // horses.
        for (const std::string& step : steps) {
            if (!calls(c.value("onMount", Json::array()), step, "Footsteps", "SetMuted", true))
                fault(faults, scene, nameOf(o), "HorseController.onMount",
                      "leaves the footsteps of \"" + step + "\" heard in the saddle");
            if (!calls(c.value("onDismount", Json::array()), step, "Footsteps", "SetMuted", false))
                fault(faults, scene, nameOf(o), "HorseController.onDismount",
                      "leaves the footsteps of \"" + step + "\" silent on foot");
        }
    });
}

// The language menu writes the first start's defaults and sets the language, so it starts before the
// volume that reads them, the item texts and the language drop-down.
void languageMenuStartsFirst(const Scene& scene, Faults& faults) {
    if (scene.name != "Menu") return;
    std::vector<const Json*> order = inFileOrder(scene);
    // Position of the first object holding the type, counted over the whole tree and not just the
    // top level, or -1.
    auto first = [&](const std::string& type) {
        for (size_t i = 0; i < order.size(); ++i)
            if (holds(*order[i], type)) return static_cast<int>(i);
        return -1;
    };
    int language = first("Dil");
    if (language < 0) return fault(faults, scene, "Dil", "type", "the menu has no language menu");
    // Only a strictly earlier object is at fault, so a reader on the same object as the language
    // menu passes.
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
        for (const char* type : {"Volume", "WeaponsInfoGet", "LocalizationDropdown"})
            if (holds(*order[i], type) && i < language)
                fault(faults, scene, nameOf(*order[i]), std::string(type) + ".order",
                      "starts before the language menu");
}

// With the loadout's two modes on the inventory panel, the weapon button switches nothing of its own.
void oneWeaponSwitch(const Scene& scene, Faults& faults) {
    // Without an Envanter component the weapon button may switch weapons itself, so the rule does
    // not apply.
    if (countOf(scene, "Envanter") == 0) return;
    eachEventList(scene, [&](const Json& o, const std::string& field, const Json& actions) {
        for (const Json& a : actions)
            if (a.value("component", "") == "Silah" && a["method"] == "SilahDegistir")
                fault(faults, scene, nameOf(o), field, "a second weapon switch beside the loadout's modes");
    });
}

// A picture of our own under content/sprites, or one the painter draws itself.
bool pictured(const std::string& sprite) {
    // An empty name counts as pictured, since it asks for no file. Other names must be drawn by
    // the painter or have a .png of exactly that name.
    return sprite.empty() || WidgetPainter::drawsItself(sprite) ||
           fs::exists(kContent / "sprites" / (sprite + ".png"));
}

// The fields that name a sprite: an image's own, and the pictures behaviours put on their images.
void eachSpriteName(const Json& objects,
                    const std::function<void(const Json&, const std::string&, const std::string&)>& visit) {
    // Written as type and field joined by a dot. A behaviour that gains a field naming a sprite
    // must be added here, or its pictures go unchecked both in scenes and in templates.
    const std::set<std::string> spriteFields = {
        "Image.sprite",           "LoadingScreen.bg1",       "LoadingScreen.bg2", "LoadingScreen.bg3",
        "LoadScene.kilittexture", "LevelKilit.kilittexture", "Silah.Swrd",        "Silah.BW"};
    eachObject(objects, [&](const Json& o) {
        if (!o.contains("components")) return;
        for (const Json& c : o["components"])
            for (const auto& [field, value] : c.items()) {
                std::string name = c.value("type", "") + "." + field;
                if (spriteFields.contains(name) && value.is_string()) visit(o, name, value);
            }
    });
}

// A sprite a scene names finds its picture under content/sprites, or the painter draws it itself.
void everySpriteDrawn(const Scene& scene, Faults& faults) {
    // Covers hidden objects too, since it reads the document and not the running world.
    eachSpriteName(scene.document["objects"],
                   [&](const Json& o, const std::string& field, const std::string& sprite) {
                       if (!pictured(sprite))
                           fault(faults, scene, nameOf(o), field, "\"" + sprite + "\" has no picture");
                   });
}

// Words written into a scene by hand, or a table entry short of a language, would show in one language only.
void wordsFromTables(const Scene& scene, Faults& faults) {
    // The helper returns whole messages that are appended as they are, without passing through
    // fault().
    testing::ShownTexts check(kContent);
    for (const std::string& found : check.faults(scene.document, scene.name))
        faults.push_back(found);
}

void quietStart(const Scene& scene, Faults& faults) {
    // A warning is plain text with no object of its own to name, so "-" stands in its place.
    for (const std::string& warning : scene.warnings)
        fault(faults, scene, "-", "warning", warning);
}

// One row of the rule table. The check is a plain function pointer, so it can carry no state and
// judges by the Scene alone. The name becomes part of a test name, so it must be unique and made
// of letters, digits and underscores.
struct Rule {
    const char* name;
    void (*check)(const Scene&, Faults&);
};

// Each row becomes one test that goes over all the scenes. A new rule needs its function and a row
// here, and a case in SceneRulesCatch to prove that it can fail.
const Rule kRules[] = {
    {"LookedUpNamesAreActiveAtLoad", lookedUpNames},
    {"FileOrder", fileOrder},
    {"KillGoalCountsEverySoldier", killGoal},
    {"SceneChangingButtonsRestoreTimeFirst", scenesChangeWithTimeRunning},
    {"KStepsKMinusOneAdvancingEventsNoneInTheFirst3s", missionSteps},
    {"HostagesDoNotStrike", hostagesDoNotStrike},
    {"OneOfEachSingleInstanceType", singleInstances},
    {"EveryTextInSixLanguages", sixLanguages},
    {"EveryShownWordFromAStringTable", wordsFromTables},
    {"NoWarningInTheFirst120Frames", quietStart},
    {"FootstepsHeardOnlyOnFoot", footstepsOnlyOnFoot},
    {"LanguageMenuStartsBeforeWhatReadsIt", languageMenuStartsFirst},
    {"OneWeaponSwitchWithTheLoadout", oneWeaponSwitch},
    {"EveryImageHasItsSprite", everySpriteDrawn},
};

// --- Every scene built and run once for all the rules.

class SceneRules : public ::testing::TestWithParam<Rule> {
public:
    // Runs once before the first rule. It builds all scenes, writes all of them out, and only then
    // runs them one by one, because a scene may name another that comes later. The rules
    // afterwards only read the stored results.
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "scene-rules-XXXXXX").string();
        // mkdtemp replaces the X's in place, which is why it gets the string's own writable
        // buffer, and gives each run a directory of its own.
        scenesDir_ = mkdtemp(pattern.data());
        auto built = LevelGenerator(kContent).build();
        // Written out, so the names scenes give one another resolve as the game's would.
        for (const auto& [name, document] : built)
            std::ofstream(scenesDir_ / (name + ".json"), std::ios::binary) << sceneText(document);
        // The scenes the game ships as the generator writes them; a level still hand-made, or not yet
        // landed, joins the check once its generated file is committed.
        for (const auto& [name, document] : built) {
            // An absent file reads as empty text and so does not match the generated scene, which
            // is then left out. The comparison is byte for byte, hence the binary mode here and
            // above.
            fs::path committed = kContent / "scenes" / (name + ".json");
            std::ifstream in(committed, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text == sceneText(document)) scenes_.push_back(run(name, document));
        }
    }
    static void TearDownTestSuite() {
        fs::remove_all(scenesDir_);
        scenes_.clear();
    }

protected:
    // Makes the Scene that the rules judge. It first builds the document for its warnings, then
    // loads it into a world that a listener watches, notes the active names, and steps through the
    // first seconds.
    static Scene run(const std::string& name, const Json& document) {
        Scene scene;
        scene.name = name;
        scene.document = document;
        scene.level = name.starts_with("Level");
        // The shared flags outlive scenes by design; each scene starts from a fresh run's values.
        ThirdPersonController::attack = false;
        // A shared flag that is not reset here would carry its value from one scene into the next,
        // and the result would depend on the order the scenes run in.
        Figher::Mounted = false;
        Figher::dying = false;
        CanBari::experience = 0;
        Silah::Mount = false;
        Silah::Swimmming = false;
        Mission::Acik2 = false;

        WorldOptions options;
        options.contentDir = kContent;
        // Points at the freshly written scenes, so one scene finds another as generated now and
        // not as committed.
        options.sceneDirs = {scenesDir_};
        try {
            scene.warnings = SceneBuilder(options.contentDir, options.sceneDirs)
                                 .buildScene(document, name + ".json")
                                 .warnings;
        } catch (const SceneError& e) {
            // A scene that cannot be built is kept with its faults and is not run. Its
            // activeAtLoad stays empty, so for a level lookedUpNames will report its names as
            // well.
            scene.warnings = e.faults();
            return scene;
        }
        std::string missionText;
        // The mission refers to its text panel by id, while the trace lines are matched by object
        // name, so the id is turned into a name first. It stays empty when the scene has no such
        // panel, and no texts are recorded.
        if (auto mission = componentOf(scene, "Mission"); mission && mission->contains("GorevText"))
            eachObject(document["objects"], [&](const Json& o) {
                if (o.value("id", "") == (*mission)["GorevText"].value("ref", "")) missionText = nameOf(o);
            });

        World world(options);
        // Added before the document is loaded, so that lines traced during loading are heard too.
        // It holds scene and missionText by reference; both are declared before the world and so
        // outlive it.
        world.trace().addListener([&](const Trace::Line& line) {
            int frame = line["frame"];
            // Of the log only errors are kept, and frame 120 itself is still included. Errors from
            // frames 121 on are not recorded, though the run lasts 180 steps.
            if (line["kind"] == "log" && line["level"] == "error" && frame <= kQuietFrames)
                scene.warnings.push_back("frame " + std::to_string(frame) + ": " + std::string(line["text"]));
            if (line["kind"] == "text" && !missionText.empty() && line["object"] == missionText)
                scene.missionTexts.emplace_back(line["t"].get<double>(), line["text"]);
        });
        world.scenes().loadDocument(document, name + ".json");
        // Taken before any step, so nothing the first frames show or hide changes the set. An
        // object counts only if a lookup of its name gives that very object, so a namesake that is
        // not the one found adds nothing.
        for (GameObject* o : world.objects())
            if (world.find(o->name()) == o) scene.activeAtLoad.insert(o->name());
        // Stops early when another scene becomes active, as the remaining frames would then tell
        // about that one.
        for (int i = 0; i < kFirstSteps && world.scenes().activeSceneName() == name; ++i)
            world.step(kFrame);
        return scene;
    }

    // Static because the test object is made anew for each rule, while the directory and the
    // scenes must last for the whole suite.
    static inline fs::path scenesDir_;
    static inline std::vector<Scene> scenes_;
};

// Applies one rule to all stored scenes and collects the faults before reporting, so a single run
// shows every scene that breaks the rule.
TEST_P(SceneRules, HoldInEveryBuiltScene) {
    std::set<std::string> checked;
    for (const Scene& scene : scenes_)
        checked.insert(scene.name);
    // Scenes that differ from their committed files were left out, so without this the rules could
    // pass over an empty list. Levels may be absent, these two may not.
    ASSERT_TRUE(checked.contains("Splash") && checked.contains("Menu")) << "committed as generated";
    Faults faults;
    for (const Scene& scene : scenes_)
        GetParam().check(scene, faults);
    // Each fault becomes a failure of its own and does not stop the loop.
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Built, SceneRules, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<Rule>& info) {
                             // Gives tests names such as
                             // Built/SceneRules.HoldInEveryBuiltScene/FileOrder in place of a
                             // running number.
                             return std::string(info.param.name);
                         });

// The tables themselves, whether or not a scene uses a key yet.
TEST(StringTables, EveryKeyHasItsSixLanguages) {
    for (const auto& entry : fs::directory_iterator(kContent / "localization")) {
        if (entry.path().extension() != ".json") continue;
        // Only files directly in the folder are read. Here a table is judged by itself, whereas
        // sixLanguages reaches just the keys a scene refers to.
        Json table = JsonFile::read(entry.path());
        for (const auto& [key, texts] : table.items()) {
            if (!texts.is_object()) continue; // settings such as the menu's language list
            for (const char* language : kLanguages)
                EXPECT_TRUE(texts.contains(language) && texts[language].is_string() &&
                            !texts[language].get<std::string>().empty())
                    << entry.path().filename().string() << ": " << key << " has no " << language << " text";
        }
    }
}

// The checks catch what they are for: a level broken on purpose breaks each rule, naming where.
TEST(SceneRulesCatch, ABrokenLevelNamesItsSceneObjectAndField) {
    // Filled by hand and never run in a world, so activeAtLoad and warnings stay empty. That alone
    // makes lookedUpNames fail, beginning with "Karakter", the first name on its list.
    Scene level;
    level.name = "Level7";
    level.level = true;
    level.document = Json::parse(R"({"objects": [
        {"name": "Main Camera"}, {"name": "Karakter"},
        {"name": "Asker1", "tag": "Enemy"}, {"name": "Asker2", "tag": "Enemy"},
        {"name": "Goal", "components": [{"type": "LevelUp", "GerekliExperience": 3}]},
        {"name": "Rehine1", "tag": "Rehine", "components": [{"type": "Rehine", "attackStrenght": 5}]},
        {"name": "Menu", "components": [{"type": "Button", "onClick": [
            {"target": "m", "component": "LoadScene", "method": "ChangeToScene", "arg": "Menu"},
            {"target": "m", "component": "Over", "method": "GameOver"}]}]},
        {"name": "Managers", "components": [{"type": "Mission", "Gorev1": "a", "Gorev2": "b"},
                                            {"type": "Envanter"}]},
        {"id": "steps", "name": "Adimlar", "components": [{"type": "Footsteps"}]},
        {"name": "At", "components": [{"type": "HorseController", "onMount": [
            {"target": "steps", "component": "Footsteps", "method": "SetMuted", "arg": false}]}]},
        {"name": "SilahButton", "components": [{"type": "Image", "sprite": "NoSuchPicture"},
            {"type": "Button", "onClick": [{"target": "SilahButton", "component": "Silah",
                                            "method": "SilahDegistir"}]}]}]})");
    // The first entry stands for the text shown at the start. The second comes at 1.5 s, inside
    // the first 3 s.
    level.missionTexts = {{0.02, "a"}, {1.5, "b"}};
    struct Case {
        void (*check)(const Scene&, Faults&);
        const char* starts;
    };
    // Each text is the beginning of the first fault its rule reports, so the order of checks
    // inside a rule matters. In killGoal, for example, the goal asks for 3 and two objects are
    // tagged and named as soldiers, and this is reported before anything about the bar.
    const Case cases[] = {
        {lookedUpNames, "Level7: object \"Karakter\": active: looked up by name, but not active at load"},
        {fileOrder, "Level7: object \"Main Camera\": order: "},
        {killGoal, "Level7: object \"Goal\": LevelUp.GerekliExperience: 3, but the level has 2 soldiers"},
        {scenesChangeWithTimeRunning, "Level7: object \"Menu\": Button.onClick: changes scene before time"},
        {hostagesDoNotStrike, "Level7: object \"Rehine1\": Rehine.attackStrenght: is 5"},
        {missionSteps, "Level7: object \"Managers\": Mission.GelecekGorev: 0 events advance 2 steps"},
        {singleInstances, "Level7: object \"MoneyManager\": type: the scene holds 0, not one"},
        {sixLanguages, "Level7: object \"Managers\": Mission.Gorev1Eng: has no text"},
        {footstepsOnlyOnFoot,
         "Level7: object \"At\": HorseController.onMount: leaves the footsteps of \"steps\""},
        {oneWeaponSwitch, "Level7: object \"SilahButton\": Button.onClick: a second weapon switch"},
        {everySpriteDrawn, "Level7: object \"SilahButton\": Image.sprite: \"NoSuchPicture\" has no picture"},
    };
    for (const Case& c : cases) {
        Faults faults;
        c.check(level, faults);
        // Stops the test before element 0 of an empty list would be read.
        ASSERT_FALSE(faults.empty()) << c.starts;
        // rfind with position 0 can match only at the very start, so the result is 0 when the
        // fault begins with the expected text and npos otherwise.
        EXPECT_EQ(faults[0].rfind(c.starts, 0), 0u) << faults[0];
    }
    // A second scene, because the language rule applies only to one named "Menu". In file order it
    // holds Settings at 0, Dil at 1, Panel at 2 and Info at 3, so the volume on Settings starts
    // too early while the item text on Info does not.
    Scene menu;
    menu.name = "Menu";
    menu.document = Json::parse(R"({"objects": [
        {"name": "Settings", "components": [{"type": "Volume"}]}, {"name": "Dil", "components": [{"type": "Dil"}]},
        {"name": "Panel", "children": [{"name": "Info", "components": [{"type": "WeaponsInfoGet"}]}]}]})");
    Faults order;
    languageMenuStartsFirst(menu, order);
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "Menu: object \"Settings\": Volume.order: starts before the language menu");
    // The table above saw only the rule's first fault, 0 events for 2 steps. The early move to "b"
    // comes later in the list, so the whole list is searched for it.
    Faults mission;
    missionSteps(level, mission);
    EXPECT_NE(std::find_if(
                  mission.begin(), mission.end(),
                  [](const std::string& f) { return f.find("within the first 3 s") != std::string::npos; }),
              mission.end());
}

// Every behaviour of the game's own folders stands in a scene the game ships (or the loading screen's
// template), or docs/unplaced.md names it and says why it is left out.
TEST(ShippedScenes, EveryBehaviourIsPlacedOrNamedAsLeftOut) {
    const fs::path source = STEPPE_SOURCE_DIR;
    std::set<std::string> behaviours;
    // Reads the registrations out of the source text, so a behaviour is known by the name inside
    // STEPPE_COMPONENT and not by its file. Only .cpp files in the folders below are searched.
    const std::regex registered(R"(STEPPE_COMPONENT\((\w+)\))");
    for (const char* folder :
         {"core", "combat", "characters", "flow", "equipment", "settings", "scenery", "hud"})
        for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
            if (entry.path().extension() != ".cpp") continue;
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A default-made iterator marks the end. Group 1 of the match is the bare name between
            // the brackets.
            for (std::sregex_iterator m(text.begin(), text.end(), registered), end; m != end; ++m)
                behaviours.insert((*m)[1]);
        }
    // An empty set would let the final loop pass without checking anything, for instance if the
    // macro were renamed.
    ASSERT_FALSE(behaviours.empty());
    std::set<std::string> placed;
    // Adds the component types of a list of objects and of all their descendants to the placed
    // set.
    auto collect = [&](const Json& objects) {
        eachObject(objects, [&](const Json& o) {
            if (o.contains("components"))
                for (const Json& c : o["components"])
                    placed.insert(c.value("type", ""));
        });
    };
    // Uses all scenes the generator builds, whether or not their files are committed yet.
    for (const auto& [name, document] : LevelGenerator(kContent).build())
        collect(document["objects"]);
    // A template file holds a single object, while the walk expects a list, so it is wrapped in an
    // array of one.
    for (const auto& entry : fs::recursive_directory_iterator(kContent / "templates"))
        if (entry.path().extension() == ".json") collect(Json::array({JsonFile::read(entry.path())}));
    std::string leftOut;
    // If the file cannot be opened the text stays empty, and each unplaced behaviour then fails.
    if (std::ifstream in(source / "docs" / "unplaced.md"); in)
        leftOut.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name must stand between backticks, so an entry for `LevelUp` does not excuse a behaviour
    // called Level.
    for (const std::string& type : behaviours)
        EXPECT_TRUE(placed.contains(type) || leftOut.find("`" + type + "`") != std::string::npos)
            << type << " is placed in no shipped scene and docs/unplaced.md does not name it";
}

// The templates' pictures too: the loading screen's backgrounds and its horse.
TEST(ShippedScenes, EveryTemplatesSpriteHasItsPicture) {
    // Templates are not among the built scenes, so everySpriteDrawn does not see them. The same
    // field list and the same picture check are used here on each template file, subfolders
    // included.
    for (const auto& entry : fs::recursive_directory_iterator(kContent / "templates")) {
        if (entry.path().extension() != ".json") continue;
        eachSpriteName(Json::array({JsonFile::read(entry.path())}),
                       [&](const Json& o, const std::string& field, const std::string& sprite) {
                           EXPECT_TRUE(pictured(sprite))
                               << entry.path().filename().string() << ": object \"" << nameOf(o)
                               << "\": " << field << ": \"" << sprite << "\" has no picture";
                       });
    }
}

} // namespace
} // namespace steppe::levelgen
