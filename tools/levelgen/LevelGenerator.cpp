#include "tools/levelgen/LevelGenerator.h"

#include "platform/engine/JsonFile.h"
#include "tools/levelgen/LevelLook.h"
#include "tools/levelgen/MenuScenes.h"
#include "tools/levelgen/Overrides.h"
#include "tools/levelgen/SceneText.h"
#include "tools/levelgen/StoryBlocks.h"
#include "tools/levelgen/StringTable.h"

#include <algorithm>
#include <fstream>

namespace steppe::levelgen {

namespace fs = std::filesystem;

namespace {

constexpr double kAreaLength = 30;
// Mission text fields of one step, in the order of kLanguages.
constexpr const char* kStepSuffixes[] = {"", "Eng", "Rus", "Esp", "Arb", "Urdu"};

void append(Json& objects, const Json& more) {
    for (const Json& o : more)
        objects.push_back(o);
}

Json* findObject(Json& objects, const std::string& name) {
    for (Json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (Json* found = findObject(o["children"], name)) return found;
    }
    return nullptr;
}

Json* findComponent(Json& object, const std::string& type) {
    for (Json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// The level's music, looping from the first frame on the source the volume option sets: a ride's gallop, a
// boss's battle, else the calm of the road. Last in the file, so every other object keeps its place.
void addMusic(const LevelRow& row, Json& objects) {
    const char* piece = row.horseback ? "RidingMusic" : row.goal == Goal::Boss ? "BattleMusic" : "RoadMusic";
    objects.push_back(
        {{"id", "Muzik"},
         {"name", "Muzik"},
         {"components",
          {{{"type", "AudioSource"}, {"clip", piece}, {"loop", true}, {"playOnAwake", true}}}}});
    if (Json* managers = findObject(objects, "Managers"))
        if (Json* volume = findComponent(*managers, "Volume")) (*volume)["As"] = {{"ref", "Muzik"}};
}

// The first level rings the joystick until the hero first moves: the teaching step says to drag it.
void addMoveHint(Json& objects) {
    Json* stick = findObject(objects, "AnalogHalka");
    if (!stick) return;
    Json& children = (*stick)["children"];
    if (!children.is_array()) children = Json::array();
    children.push_back({{"id", "HareketIpucu"},
                        {"name", "HareketIpucu"},
                        {"components",
                         {{{"type", "RectTransform"},
                           {"anchorMin", {0.5, 0.5}},
                           {"anchorMax", {0.5, 0.5}},
                           {"sizeDelta", {230, 230}}},
                          {{"type", "Image"},
                           {"sprite", "ring"},
                           {"color", {1, 0.8, 0.25, 0.9}},
                           {"raycastTarget", false}}}}});
    objects.push_back(
        {{"id", "IlkHareket"},
         {"name", "IlkHareket"},
         {"components",
          {{{"type", "MovementDetect"},
            {"OnEnter", {{{"target", "HareketIpucu"}, {"method", "setActive"}, {"arg", false}}}}}}}});
}

// The radar joins the HUD after the map panel, so the menus stay drawn over it; the map camera rides above
// the hero.
void addMinimap(Json& objects, const Json& minimap) {
    for (const Json& object : minimap) {
        const bool camera = object.value("name", "") == "HaritaKamera";
        Json* parent = findObject(objects, camera ? "Karakter" : "HUD");
        if (!parent) throw LevelTableError("the minimap part needs \"Karakter\" and \"HUD\" in the base");
        Json& children = (*parent)["children"];
        if (!children.is_array()) children = Json::array();
        auto at = children.end();
        if (!camera)
            for (auto it = children.begin(); it != children.end(); ++it)
                if (it->value("name", "") == "HaritaPanel") at = std::next(it);
        children.insert(at, object);
    }
}

} // namespace

LevelGenerator::LevelGenerator(fs::path contentDir) : content_(std::move(contentDir)) {
    rows_ = readLevelTable(content_ / "levels/levels.json");
    for (const auto& entry : fs::directory_iterator(content_ / "levels/parts"))
        if (entry.path().extension() == ".json")
            parts_.emplace(entry.path().stem().string(), Fragment::read(entry.path()));
    for (const char* table : {"missions", "ui", "items", "Options", "menu", "hud", "names"}) {
        fs::path file = content_ / "localization" / (std::string(table) + ".json");
        if (fs::exists(file)) tables_[table] = JsonFile::read(file);
    }
    if (fs::exists(content_ / "settings/bindings.json"))
        bindings_ = JsonFile::read(content_ / "settings/bindings.json");
}

const Fragment& LevelGenerator::part(const std::string& name) const {
    auto it = parts_.find(name);
    if (it == parts_.end()) throw LevelTableError("content/levels/parts: no part \"" + name + "\"");
    return it->second;
}

Json LevelGenerator::strings(const std::string& table, const std::string& key, int level, int count) const {
    return sixTexts(tables_, table, key, count, "Level" + std::to_string(level) + ": mission: ");
}

namespace {

// Where a level's road puts things: 30 m areas from z 30 on, one group each, the goal past the last one.
struct Road {
    int areas = 0;
    double goalZ = 0;
    double end = 0;

    explicit Road(const LevelRow& row)
        : areas(static_cast<int>(row.groups.size())), goalZ(kAreaLength * (areas + 1)), end(goalZ + 10) {}
    double areaZ(int area) const { return kAreaLength * area; }
};

// One side of the road or the other, turn about: -1, 1, -1, ...
double side(int i) {
    return i % 2 == 0 ? -1.0 : 1.0;
}

} // namespace

void LevelGenerator::addSoldiers(const LevelRow& row, Json& objects) const {
    LevelStats stats = statsFor(row.level);
    Road road(row);
    int soldier = 0;
    for (int area = 1; area <= road.areas; ++area) {
        int k = row.groups[static_cast<size_t>(area - 1)];
        for (int j = 0; j < k; ++j) {
            ++soldier;
            append(objects, part("soldier").objects({{"name", "Asker" + std::to_string(soldier)},
                                                     {"x", 2.0 * j - (k - 1)},
                                                     {"z", road.areaZ(area)},
                                                     {"health", stats.soldierHealth},
                                                     {"strike", stats.soldierStrike},
                                                     {"speed", stats.soldierSpeed},
                                                     {"sight", stats.soldierSight}}));
        }
    }
}

void LevelGenerator::addGoal(const LevelRow& row, Json& objects) const {
    LevelStats stats = statsFor(row.level);
    Road road(row);
    switch (row.goal) {
    case Goal::Kill:
        append(objects, part("goal-kill").objects({{"enemies", row.soldiers()}}));
        break;
    case Goal::Exit:
        append(objects, part("goal-exit").objects({{"z", road.goalZ}}));
        break;
    case Goal::Boss:
        append(objects, part("goal-boss")
                            .objects({{"name", row.level == 60 ? "Han" : "Komutan"},
                                      {"z", road.goalZ},
                                      {"health", stats.bossHealth},
                                      {"strike", stats.bossStrike},
                                      {"speed", stats.soldierSpeed},
                                      {"sight", stats.bossSight}}));
        break;
    }
}

// Deer graze at the road's edges, one an area in turn.
void LevelGenerator::addDeer(const LevelRow& row, Json& objects) const {
    Road road(row);
    for (int i = 0; i < row.deer; ++i) {
        int area = i % road.areas;
        append(objects, part("deer").objects({{"name", "Geyik" + std::to_string(i + 1)},
                                              {"x", 6.5 * side(i)},
                                              {"z", road.areaZ(area) + 15 + 4.0 * (i / road.areas)},
                                              {"heading", i % 2 == 0 ? 90 : -90}}));
    }
}

// A village of two tents by the first area, its people walking up and down beside the road.
void LevelGenerator::addVillagers(const LevelRow& row, Json& objects) const {
    for (int n = 0; n < 2; ++n)
        append(objects, part("village").objects({{"n", n + 1}, {"x", 7.5 * side(n)}, {"z", 20 + 6.0 * n}}));
    for (int i = 0; i < row.villagers; ++i)
        append(objects, part("villager")
                            .objects({{"name", "Koylu" + std::to_string(i + 1)},
                                      {"x", 5.5 * side(i)},
                                      {"z", 12 + 3.0 * i},
                                      {"walk", 8}}));
}

// The allied soldiers start behind the hero, two abreast.
void LevelGenerator::addAllies(const LevelRow& row, Json& objects) const {
    LevelStats stats = statsFor(row.level);
    for (int i = 0; i < row.allies; ++i)
        append(objects, part("ally").objects({{"name", "Muttefik" + std::to_string(i + 1)},
                                              {"x", 2.5 * side(i)},
                                              {"z", -2.0 - 2.0 * (i / 2)},
                                              {"hit", stats.allyHit}}));
}

void LevelGenerator::addWolves(const LevelRow& row, Json& objects) const {
    LevelStats stats = statsFor(row.level);
    for (int i = 0; i < row.wolves; ++i)
        append(objects, part("wolf").objects({{"name", "Kurt" + std::to_string(i + 1)},
                                              {"x", 4.0 * side(i)},
                                              {"z", -1.0},
                                              {"strike", stats.wolfStrike}}));
}

// The ford crosses the road between the first two areas, out of the soldiers' sight.
void LevelGenerator::addFord(const LevelRow& row, Json& objects) const {
    Road road(row);
    append(objects, part("ford").objects({{"z", road.areaZ(1) + 15}, {"width", 6}}));
}

std::vector<MissionStep> LevelGenerator::missionSteps(const LevelRow& row) const {
    Road road(row);
    std::vector<MissionStep> steps;
    auto step = [&](const char* key, int count = 0) { steps.push_back({key, count, 0}); };
    // The story's later steps open at its own events near the road's end (a hostage through his gate, the
    // trustee's item), so they come last and lay no volume.
    std::vector<StoryStep> story = row.goal == Goal::Exit ? exitSteps(row) : std::vector<StoryStep>{};
    auto goalStep = [&] {
        switch (row.goal) {
        case Goal::Kill:
            step("kill_all", row.soldiers());
            break;
        case Goal::Exit:
            steps.push_back({story.front().key, story.front().count, 0});
            break;
        case Goal::Boss:
            step(row.level == 60 ? "final" : "boss");
            break;
        }
    };
    // The first three levels teach the buttons around their goal.
    if (row.level == 1) {
        step("tut_move");
        step("tut_attack");
        goalStep();
    } else if (row.level == 2) {
        goalStep();
        step("tut_potion");
    } else if (row.level == 3) {
        goalStep();
        step("tut_bow");
        step("tut_aim");
    } else {
        goalStep();
    }
    // The first of the level's companions and sights that it has.
    if (row.horseback)
        step("horse");
    else if (row.wolves > 0)
        step("wolf");
    else if (row.ford)
        step("water");
    else if (row.allies > 0)
        step("allies");
    else if (row.villagers > 0)
        step("village");
    else if (row.deer > 0)
        step("deer");

    // Each later step opens where the hero walks over a volume across the road: the first well past what
    // he can run in the three seconds before the first step shows, the closing one near the end.
    double closingZ = 0;
    if (row.goal == Goal::Boss) {
        step("boss_near");
        closingZ = road.goalZ - 28;
    } else if (road.areas >= 3) {
        step("last_group");
        closingZ = road.areaZ(road.areas - 1) + 10;
    }
    // A horse covers a third more ground than a running hero in those three seconds.
    const double firstBeyond = row.horseback ? 15 : 5;
    for (size_t k = 1; k < steps.size(); ++k)
        steps[k].triggerZ = firstBeyond + 20.0 * static_cast<double>(k);
    if (closingZ > 0) steps.back().triggerZ = std::max(closingZ, steps[steps.size() - 2].triggerZ + 10);
    for (size_t k = 1; k < story.size(); ++k)
        steps.push_back({story[k].key, story[k].count, kOpenedByStory});
    return steps;
}

// A crosshair in the middle of the heads-up display, under the menus, seen only while aiming.
void LevelGenerator::addCrosshair(Json& objects) const {
    Json* hud = findObject(objects, "HUD");
    if (!hud) return;
    auto bar = [](const std::string& name, double x, double y, double w, double h) {
        return Json{
            {"name", name},
            {"components",
             {{{"type", "RectTransform"},
               {"anchorMin", {0.5, 0.5}},
               {"anchorMax", {0.5, 0.5}},
               {"anchoredPosition", {x, y}},
               {"sizeDelta", {w, h}}},
              {{"type", "Image"}, {"color", {1, 1, 1, 0.9}}, {"raycastTarget", false}, {"enabled", false}}}}};
    };
    Json crosshair = {{"id", "Nisangah"},
                      {"name", "Nisangah"},
                      {"components",
                       {{{"type", "RectTransform"},
                         {"anchorMin", {0.5, 0.5}},
                         {"anchorMax", {0.5, 0.5}},
                         {"sizeDelta", {40, 40}}},
                        {{"type", "AimCrosshair"}, {"arrows", {{"ref", "SilahButton"}}}}}},
                      {"children",
                       {bar("NisangahSol", -13, 0, 14, 3), bar("NisangahSag", 13, 0, 14, 3),
                        bar("NisangahUst", 0, 13, 3, 14), bar("NisangahAlt", 0, -13, 3, 14),
                        bar("NisangahOrta", 0, 0, 3, 3)}}};
    Json& children = (*hud)["children"];
    auto at = std::find_if(children.begin(), children.end(),
                           [](const Json& o) { return o.value("name", "") == "PauseMenu"; });
    children.insert(at, std::move(crosshair));
}

// The pause panel opens the controls help, which hides the retry and menu buttons drawn over it while open.
void LevelGenerator::addControlsHelp(Json& objects, int level) const {
    Json* pausePanel = findObject(objects, "PauseMenuPanel");
    if (!pausePanel || bindings_.is_null()) return;
    Json& children = (*pausePanel)["children"];
    Json button = {
        {"id", "KontrolButon"},
        {"name", "KontrolButon"},
        {"components",
         {{{"type", "RectTransform"},
           {"anchorMin", {0.5, 0.5}},
           {"anchorMax", {0.5, 0.5}},
           {"anchoredPosition", {0, -230}},
           {"sizeDelta", {260, 60}}},
          {{"type", "Image"}, {"color", {0.35, 0.3, 0.25, 0.95}}},
          {{"type", "Button"},
           {"onClick",
            {{{"target", "ControlsHelp"}, {"method", "setActive"}, {"arg", true}},
             {{"target", "GameOverPanel"}, {"method", "setActive"}, {"arg", false}}}}}}},
        {"children",
         {{{"name", "KontrolButonYazi"},
           {"components",
            {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
             {{"type", "Text"}, {"fontSize", 24}, {"alignment", "MiddleCenter"}, {"raycastTarget", false}},
             {{"type", "LocalizedText"}, {"text", {{"table", "Options"}, {"key", "Controls"}}}}}}}}}};
    children.push_back(std::move(button));
    children.push_back(controlsHelp(
        tables_, bindings_, "Level" + std::to_string(level),
        Json::array({Json{{"target", "ControlsHelp"}, {"method", "setActive"}, {"arg", false}},
                     Json{{"target", "GameOverPanel"}, {"method", "setActive"}, {"arg", true}}})));
}

// Walls across both ends of the ground as the story left it (a race stretches it), on its last metre, so
// no edge is left to walk off.
void LevelGenerator::closeRoadEnds(Json& objects) const {
    Json* ground = findObject(objects, "Ground");
    if (!ground) return;
    Json* box = findComponent(*ground, "BoxCollider");
    if (!box) return;
    const double centre = (*ground)["transform"]["position"][2].get<double>();
    const double half = (*box)["size"][2].get<double>() / 2;
    append(objects,
           part("road-ends").objects({{"start", centre - half + 0.5}, {"end", centre + half - 0.5}}));
}

Json LevelGenerator::level(const LevelRow& row) const {
    Road road(row);
    Json objects = Json::array();

    // The base: the hero, the camera after him, the managers, the heads-up display, the menus.
    std::string next = row.level < 60 ? "Level" + std::to_string(row.level + 1) : "Menu";
    append(objects,
           part("base").objects({{"level", row.level}, {"enemies", row.soldiers()}, {"next", next}}));
    // The minimap: the radar on the HUD, the map camera over the hero.
    addMinimap(objects, part("minimap").objects({}));
    // The road: a walled strip of 30 m areas, the last one the goal's.
    append(objects, part("road").objects({{"length", road.end + 10}, {"centre", road.end / 2 - 5}}));
    addSoldiers(row, objects);
    addGoal(row, objects);
    if (row.deer > 0) addDeer(row, objects);
    if (row.villagers > 0) addVillagers(row, objects);
    if (row.allies > 0) addAllies(row, objects);
    if (row.wolves > 0) addWolves(row, objects);
    if (row.ford) addFord(row, objects);

    std::vector<MissionStep> steps = missionSteps(row);
    // A rider's own body is off in the saddle: his horse crosses the volumes, anywhere on the plain.
    const Fragment& volume = part(row.horseback ? "mission-step-mounted" : "mission-step");
    for (size_t k = 1; k < steps.size(); ++k)
        if (steps[k].triggerZ != kOpenedByStory)
            append(objects, volume.objects({{"step", k + 1}, {"z", steps[k].triggerZ}}));

    Json document = {{"settings", part("base").settings()}, {"objects", objects}};
    // The heads-up display's icons and glyphs, recharge sweeps and hit flash, merged into the base's by name.
    mergeOverrides(document, JsonFile::read(content_ / "levels/parts/hud-cues.json"));
    mergeOverrides(document, JsonFile::read(content_ / "levels/parts/purse-icons.json"));
    // Hostages, the trustee, the horse and the race.
    addStory(document, row,
             {[this](const std::string& name) -> const Fragment& { return part(name); },
              [&](const std::string& key) { return strings("missions", key, row.level); }});
    closeRoadEnds(document["objects"]);
    addControlsHelp(document["objects"], row.level);
    addCrosshair(document["objects"]);
    // Mission steps on the managers' Mission, in six languages.
    if (Json* managers = findObject(document["objects"], "Managers"))
        if (Json* mission = findComponent(*managers, "Mission"))
            for (size_t k = 0; k < steps.size(); ++k) {
                Json texts = strings("missions", steps[k].key, row.level, steps[k].count);
                for (size_t l = 0; l < 6; ++l)
                    (*mission)["Gorev" + std::to_string(k + 1) + kStepSuffixes[l]] = texts[l];
            }
    // A kill goal's bar has as many kills to fill as the level has soldiers.
    if (Json* bar = findObject(document["objects"], "Bar"))
        if (Json* canBari = findComponent(*bar, "CanBari")) {
            (*canBari)["UseLevelSystem"] = false;
            (*canBari)["experienceBase"] = std::max(1, row.soldiers());
        }

    addMusic(row, document["objects"]);
    if (row.level == 1) addMoveHint(document["objects"]);

    // The land, the props and the hour the level is seen at: drawing only.
    dressLevel(row, document);

    fs::path override = content_ / "levels/overrides" / ("Level" + std::to_string(row.level) + ".json");
    if (fs::exists(override)) mergeOverrides(document, JsonFile::read(override));
    return document;
}

std::map<std::string, Json> LevelGenerator::build() const {
    std::map<std::string, Json> scenes;
    // Without the link settings the menu has no cross-promotion buttons.
    fs::path links = content_ / "settings/links.json";
    buildMenuScenes(tables_, bindings_,
                    fs::exists(links) ? JsonFile::read(links).value("crossPromotion", Json::array())
                                      : Json::array(),
                    scenes);
    // The menu shows the same purse as the heads-up display, icons and all.
    mergeOverrides(scenes["Menu"], JsonFile::read(content_ / "levels/parts/purse-icons.json"));
    for (const LevelRow& row : rows_)
        scenes["Level" + std::to_string(row.level)] = level(row);
    return scenes;
}

std::vector<std::string> LevelGenerator::write(bool check) const {
    std::vector<std::string> differing;
    for (const auto& [name, document] : build()) {
        fs::path file = content_ / "scenes" / (name + ".json");
        std::string text = sceneText(document);
        if (check) {
            if (!fs::exists(file) || JsonFile::readText(file) != text) differing.push_back(name);
            continue;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        if (written_) written_(file, document);
    }
    return differing;
}

} // namespace steppe::levelgen
