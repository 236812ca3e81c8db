#include "tools/levelgen/LevelGenerator.h"

#include "platform/engine/JsonFile.h"
#include "tools/levelgen/Overrides.h"
#include "tools/levelgen/SceneText.h"
#include "tools/levelgen/StoryBlocks.h"

#include <fstream>
#include <sstream>

namespace steppe::levelgen {

namespace fs = std::filesystem;

namespace {

constexpr double kAreaLength = 30;
constexpr const char* kLanguages[] = {"tr", "en", "ru", "es", "ar", "ur"};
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

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace

LevelGenerator::LevelGenerator(fs::path contentDir) : content_(std::move(contentDir)) {
    rows_ = readLevelTable(content_ / "levels/levels.json");
    for (const auto& entry : fs::directory_iterator(content_ / "levels/parts"))
        if (entry.path().extension() == ".json")
            parts_.emplace(entry.path().stem().string(), Fragment::read(entry.path()));
    for (const char* table : {"missions", "ui"}) {
        fs::path file = content_ / "localization" / (std::string(table) + ".json");
        if (fs::exists(file)) tables_[table] = JsonFile::read(file);
    }
}

const Fragment& LevelGenerator::part(const std::string& name) const {
    auto it = parts_.find(name);
    if (it == parts_.end()) throw LevelTableError("content/levels/parts: no part \"" + name + "\"");
    return it->second;
}

Json LevelGenerator::strings(const std::string& table, const std::string& key, int level, int count) const {
    auto t = tables_.find(table);
    std::string where = "Level" + std::to_string(level) + ": mission: ";
    if (t == tables_.end()) throw LevelTableError(where + "no string table \"" + table + "\"");
    if (!t->second.contains(key)) throw LevelTableError(where + "no strings for \"" + key + "\" in " + table);
    const Json& entry = t->second[key];
    Json out = Json::array();
    for (const char* language : kLanguages) {
        if (!entry.contains(language) || !entry[language].is_string())
            throw LevelTableError(where + "\"" + key + "\" has no " + language + " text");
        std::string s = entry[language].get<std::string>();
        if (size_t at = s.find("{n}"); at != std::string::npos) s.replace(at, 3, std::to_string(count));
        out.push_back(s);
    }
    return out;
}

Json LevelGenerator::level(const LevelRow& row) const {
    LevelStats stats = statsFor(row.level);
    int areas = static_cast<int>(row.groups.size());
    double roadEnd = kAreaLength * (areas + 1) + 10;
    Json objects = Json::array();

    // The base: the hero, the camera after him, the managers, the heads-up display, the menus.
    append(objects, part("base").objects({{"level", row.level}, {"enemies", row.soldiers()}}));
    // The minimap: the radar on the HUD, the map camera over the hero.
    addMinimap(objects, part("minimap").objects({}));
    // The road: a walled strip of 30 m areas, the last one the goal's.
    append(objects, part("road").objects({{"length", roadEnd + 10}, {"centre", roadEnd / 2 - 5}}));

    // The soldiers, one group an area in road order.
    int soldier = 0;
    for (int area = 1; area <= areas; ++area) {
        int k = row.groups[static_cast<size_t>(area - 1)];
        for (int j = 0; j < k; ++j) {
            ++soldier;
            append(objects, part("soldier").objects({{"name", "Asker" + std::to_string(soldier)},
                                                     {"x", 2.0 * j - (k - 1)},
                                                     {"z", kAreaLength * area},
                                                     {"health", stats.soldierHealth},
                                                     {"strike", stats.soldierStrike},
                                                     {"speed", stats.soldierSpeed},
                                                     {"sight", stats.soldierSight}}));
        }
    }

    // The goal, watched from "Goal".
    double goalZ = kAreaLength * (areas + 1);
    std::vector<Json> steps;
    switch (row.goal) {
    case Goal::Kill:
        append(objects, part("goal-kill").objects({{"enemies", row.soldiers()}}));
        steps.push_back(strings("missions", "kill_all", row.level, row.soldiers()));
        break;
    case Goal::Exit:
        append(objects, part("goal-exit").objects({{"z", goalZ}}));
        for (const StoryStep& step : exitSteps(row))
            steps.push_back(strings("missions", step.key, row.level, step.count));
        break;
    case Goal::Boss:
        append(objects, part("goal-boss")
                            .objects({{"name", row.level == 60 ? "Han" : "Komutan"},
                                      {"z", goalZ},
                                      {"health", stats.bossHealth},
                                      {"strike", stats.bossStrike},
                                      {"speed", stats.soldierSpeed},
                                      {"sight", stats.bossSight}}));
        steps.push_back(strings("missions", row.level == 60 ? "final" : "boss", row.level));
        break;
    }
    if (row.goal == Goal::Boss)
        steps.push_back(strings("missions", "boss_near", row.level));
    else if (areas >= 3)
        steps.push_back(strings("missions", "last_group", row.level));

    Json document = {{"settings", part("base").settings()}, {"objects", objects}};
    // Hostages, the trustee, the horse and the race.
    addStory(document, row,
             {[this](const std::string& name) -> const Fragment& { return part(name); },
              [&](const std::string& key) { return strings("missions", key, row.level); }});
    // Mission steps on the managers' Mission, in six languages.
    if (Json* managers = findObject(document["objects"], "Managers"))
        if (Json* mission = findComponent(*managers, "Mission"))
            for (size_t k = 0; k < steps.size(); ++k)
                for (size_t l = 0; l < 6; ++l)
                    (*mission)["Gorev" + std::to_string(k + 1) + kStepSuffixes[l]] = steps[k][l];
    // A kill goal's bar has as many kills to fill as the level has soldiers.
    if (Json* bar = findObject(document["objects"], "Bar"))
        if (Json* canBari = findComponent(*bar, "CanBari")) {
            (*canBari)["UseLevelSystem"] = false;
            (*canBari)["experienceBase"] = std::max(1, row.soldiers());
        }

    fs::path override = content_ / "levels/overrides" / ("Level" + std::to_string(row.level) + ".json");
    if (fs::exists(override)) mergeOverrides(document, JsonFile::read(override));
    return document;
}

std::map<std::string, Json> LevelGenerator::build() const {
    std::map<std::string, Json> scenes;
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
            if (!fs::exists(file) || readText(file) != text) differing.push_back(name);
            continue;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    return differing;
}

} // namespace steppe::levelgen
