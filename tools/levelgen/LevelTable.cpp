/*
 * Turns the campaign's table of sixty rows into LevelRow values, refusing the whole table at its
 * first bad row. readLevelTable checks the numbering and count of the rows and hands each code to
 * parseLevelCode, which takes it apart from left to right: goal letter, groups, features. The
 * finished row then goes to heroCost, which weighs it with the fighters' figures from statsFor, so
 * a code that is well formed but too hard is refused as well. Nothing is kept between calls, and a
 * refusal reaches the caller as a LevelTableError.
 */
#include "tools/levelgen/LevelTable.h"

#include "platform/engine/JsonFile.h"
#include "platform/engine/Reflection.h"

#include <cctype>
#include <cstdio>

namespace steppe::levelgen {

int LevelRow::soldiers() const {
    int total = 0;
    for (int k : groups)
        total += k;
    return total;
}

// The integer divisions make some figures climb in steps rather than at each level: a soldier
// strikes for 5 + 17 / 6 = 7 at level 17 and for 8 at level 18.
LevelStats statsFor(int n) {
    LevelStats s;
    s.soldierHealth = 100 + 4 * n;
    s.soldierStrike = 5 + n / 6;
    s.soldierSpeed = 3 + 0.03f * static_cast<float>(n);
    s.soldierSight = 12 + n / 10;
    s.bossHealth = 500 + 25 * n;
    s.bossStrike = 2 * s.soldierStrike;
    s.bossSight = 25;
    s.allyHit = 30 + n / 2;
    s.wolfStrike = 40 + n / 2;
    return s;
}

double heroCost(const LevelRow& row) {
    LevelStats s = statsFor(row.level);
    // Health taken from the enemies per second: the hero's own, each ally's hit every 1.2 s, each wolf's
    // bite.
    double rate = (row.horseback ? 150.0 : 100.0) + row.allies * s.allyHit / 1.2 + row.wolves * s.wolfStrike;
    double cost = 0;
    // A group strikes together while its soldiers fall one by one, so k soldiers strike for k +
    // ... + 1 = k(k + 1) / 2 kill times. At level 1, a hero on foot without helpers loses 5 / 1.25
    // * 104 / 100 = 4.16 per soldier and kill time, so groups of 2, 3 and 3 cost 4.16 * (3 + 6 +
    // 6) = 62.4.
    for (int k : row.groups)
        cost += s.soldierStrike / 1.25 * s.soldierHealth / rate * k * (k + 1) / 2.0;
    if (row.goal == Goal::Boss) cost += 2.0 * s.soldierStrike / 1.4 * s.bossHealth / rate;
    return cost;
}

namespace {

[[noreturn]] void refuse(int level, const std::string& field, const std::string& message) {
    throw LevelTableError("Level" + std::to_string(level) + ": " + field + ": " + message);
}

} // namespace

LevelRow parseLevelCode(int level, std::string_view code) {
    LevelRow row;
    row.level = level;
    row.code = std::string(code);
    if (code.empty()) refuse(level, "code", "empty");
    switch (code[0]) {
    case 'K':
        row.goal = Goal::Kill;
        break;
    case 'X':
        row.goal = Goal::Exit;
        break;
    case 'B':
        row.goal = Goal::Boss;
        break;
    default:
        refuse(level, "code", std::string("unknown goal '") + code[0] + "' (K kill, X exit, B boss)");
    }
    // Each digit is a group of its own, so a group holds nine soldiers at most. "K233d2" gives 2,
    // 3 and 3 and leaves i on the 'd'.
    size_t i = 1;
    for (; i < code.size() && std::isdigit(static_cast<unsigned char>(code[i])); ++i)
        row.groups.push_back(code[i] - '0');
    // A boss level may stand without groups: "B" alone is a valid code.
    if (row.groups.empty() && row.goal != Goal::Boss) refuse(level, "code", "no soldiers in its areas");
    for (int k : row.groups)
        if (k == 0) refuse(level, "code", "an area with no soldiers");
    while (i < code.size()) {
        char feature = code[i++];
        int count = 0;
        size_t digits = i;
        for (; i < code.size() && std::isdigit(static_cast<unsigned char>(code[i])); ++i)
            count = count * 10 + (code[i] - '0');
        // Whether digits were present, not whether they make a number above zero: a flag refuses
        // "t0" just as it refuses "t1".
        bool counted = i > digits;
        auto needsCount = [&](int& field, const char* name) {
            if (!counted || count == 0) refuse(level, name, "needs a count");
            field = count;
        };
        auto flag = [&](bool& field, const char* name) {
            if (counted) refuse(level, name, "takes no count");
            field = true;
        };
        switch (feature) {
        case 'h':
            needsCount(row.hostages, "hostages");
            break;
        case 't':
            flag(row.trustee, "trustee");
            break;
        case 'v':
            needsCount(row.villagers, "villagers");
            break;
        case 'd':
            needsCount(row.deer, "deer");
            break;
        case 'a':
            needsCount(row.allies, "allies");
            break;
        case 'w':
            needsCount(row.wolves, "wolves");
            break;
        case 'r':
            flag(row.horseback, "horseback");
            break;
        case 'f':
            flag(row.ford, "ford");
            break;
        case 'R':
            flag(row.race, "race");
            break;
        default:
            refuse(level, "code", std::string("unknown feature '") + feature + "'");
        }
    }
    if (row.horseback && row.goal != Goal::Kill)
        refuse(level, "horseback", "a riding hero wins by kills only");
    // The cost waits until all features are read, because allies, wolves and a horse raise the
    // hero's rate and so lower it.
    double cost = heroCost(row);
    if (cost >= kMostHeroCost) {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.0f", cost);
        refuse(level, "code", std::string("costs the hero ") + figure + " health, 600 or more");
    }
    return row;
}

std::vector<LevelRow> readLevelTable(const std::filesystem::path& file) {
    Json table = JsonFile::read(file);
    if (!table.is_object() || !table.contains("levels") || !table["levels"].is_array())
        throw LevelTableError(file.string() + ": needs a \"levels\" list");
    std::vector<LevelRow> rows;
    for (const Json& entry : table["levels"]) {
        // The row's place in the list, which also names the row in the error when it has no usable
        // number of its own.
        int expected = static_cast<int>(rows.size()) + 1;
        if (!entry.is_object() || !entry.contains("level") || !entry["level"].is_number_integer())
            refuse(expected, "level", "each row needs its level number");
        int level = entry["level"].get<int>();
        if (level != expected)
            refuse(level, "level", "rows go 1 to 60 in order, expected " + std::to_string(expected));
        if (!entry.contains("code") || !entry["code"].is_string()) refuse(level, "code", "missing");
        rows.push_back(parseLevelCode(level, entry["code"].get<std::string>()));
    }
    // The loop only proves that the numbers run on from 1, so a table that stops early or goes
    // past sixty is caught here.
    if (rows.size() != 60)
        throw LevelTableError(file.string() + ": needs sixty levels, has " + std::to_string(rows.size()));
    return rows;
}

} // namespace steppe::levelgen
