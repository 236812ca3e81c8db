#pragma once

#include "platform/engine/Reflection.h"
#include "tools/levelgen/Fragment.h"
#include "tools/levelgen/LevelTable.h"
#include "tools/levelgen/NavigationBake.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace steppe::levelgen {

// Builds the game's scenes from the level table, the fragments of content/levels/parts and the string
// tables: "Splash", "Menu" and "Level1" to "Level60". The same inputs always give the same documents.
// One step of a level's mission: its string key ({n} filled with `count`) and, for every step but the
// first, where across the road the volume that opens it lies.
struct MissionStep {
    std::string key;
    int count = 0;
    double triggerZ = 0;
};
// The triggerZ of a step that the level's story opens by its own event.
constexpr double kOpenedByStory = -1;

class LevelGenerator {
public:
    explicit LevelGenerator(std::filesystem::path contentDir);

    // Scene name to document, every scene the game ships; throws LevelTableError naming level and field.
    std::map<std::string, Json> build() const;
    Json level(const LevelRow& row) const;
    std::vector<MissionStep> missionSteps(const LevelRow& row) const;

    // Writes every scene under content/scenes; with `check`, writes nothing and returns the names whose
    // committed bytes differ from what the generator makes.
    std::vector<std::string> write(bool check) const;
    // Called after each scene is written (the navigation mesh bake).
    void onWritten(SceneWritten hook) { written_ = std::move(hook); }

private:
    const Fragment& part(const std::string& name) const;
    // The blocks of a level, each from its part.
    void addSoldiers(const LevelRow& row, Json& objects) const;
    void addGoal(const LevelRow& row, Json& objects) const;
    void addDeer(const LevelRow& row, Json& objects) const;
    void closeRoadEnds(Json& objects) const;
    void addControlsHelp(Json& objects, int level) const;
    void addCrosshair(Json& objects) const;
    void addVillagers(const LevelRow& row, Json& objects) const;
    void addAllies(const LevelRow& row, Json& objects) const;
    void addWolves(const LevelRow& row, Json& objects) const;
    void addFord(const LevelRow& row, Json& objects) const;
    // The six languages of a string table's key, {n} filled in.
    Json strings(const std::string& table, const std::string& key, int level, int count = 0) const;

    std::filesystem::path content_;
    std::vector<LevelRow> rows_;
    std::map<std::string, Fragment> parts_;
    std::map<std::string, Json> tables_;
    Json bindings_;
    SceneWritten written_;
};

} // namespace steppe::levelgen
