#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace steppe::levelgen {

// A bad row of the level table: the message names the level and the field.
class LevelTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Goal { Kill, Exit, Boss };

// One level of the campaign, as its row's code says: the goal letter, the soldiers of each area in road
// order, then its features ("K233d2": kill goal, groups of 2, 3 and 3, two deer).
struct LevelRow {
    int level = 0;
    std::string code;
    Goal goal = Goal::Kill;
    std::vector<int> groups;
    int hostages = 0;
    bool trustee = false;
    int villagers = 0;
    int deer = 0;
    int allies = 0;
    int wolves = 0;
    bool horseback = false;
    bool ford = false;
    bool race = false;

    int soldiers() const;
};

// What the level's number makes of its fighters.
struct LevelStats {
    int soldierHealth = 0;
    int soldierStrike = 0;
    float soldierSpeed = 0;
    int soldierSight = 0;
    int bossHealth = 0;
    int bossStrike = 0;
    int bossSight = 0;
    int allyHit = 0;
    int wolfStrike = 0;
};

LevelStats statsFor(int level);

// The health a level costs a hero who fights it plainly; the table refuses 600 or more.
double heroCost(const LevelRow& row);
constexpr double kMostHeroCost = 600;

LevelRow parseLevelCode(int level, std::string_view code);
// The whole table: sixty rows, levels 1 to 60 in order, each within the cost.
std::vector<LevelRow> readLevelTable(const std::filesystem::path& file);

} // namespace steppe::levelgen
