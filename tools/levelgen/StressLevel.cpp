/*
 * Builds crowded benchmark levels from a JSON description and writes them out, or compares them
 * with the files on disk. The constructor reads the description, build() calls level() for each
 * named factor, and write() turns the documents into text. Within level() the fighters are placed
 * first and their places kept in one list, which the obstacles are then tested against. The
 * obstacles' random numbers come from the description's seed, so a later run can be compared byte
 * for byte.
 */
#include "tools/levelgen/StressLevel.h"

#include "platform/engine/JsonFile.h"
#include "tools/levelgen/Fragment.h"
#include "tools/levelgen/LevelTable.h"
#include "tools/levelgen/SceneText.h"

#include <cmath>
#include <fstream>
#include <random>

namespace steppe::levelgen {

namespace fs = std::filesystem;

namespace {

constexpr double kSpacing = 2.5;      // between fighters of a group, as a soldier's sweep needs
constexpr double kFirstRow = 8;       // from the hero to each side's first row
constexpr double kClearOfFighter = 3; // an obstacle keeps this far from every fighter's place
constexpr double kClearOfHero = 10;

struct Place {
    double x = 0;
    double z = 0;
};

// Reads a count that has to be present: a missing key, a string, a negative value or a fraction
// such as 2.5 throws, and the message names the file and the key.
int number(const Json& object, const char* key, const std::string& where) {
    if (!object.contains(key) || !object[key].is_number_integer() || object[key].get<int>() < 0)
        throw LevelTableError(where + ": \"" + key + "\" must be a whole number, 0 or more");
    return object[key].get<int>();
}

// Rows of `width` metres from `firstZ` outwards (north for a positive `direction`), continuing
// `row`/`column`.
class Rows {
public:
    // Width is cut down to whole columns, 160 m giving 64. At least one column is kept: with none,
    // the test in next() would not match and the rows would not advance.
    Rows(double width, double firstZ, double direction)
        : columns_(std::max(1, static_cast<int>(width / kSpacing))), firstZ_(firstZ), direction_(direction) {}
    // Hands out the current place, then steps along the row and on to the next one when it is
    // full. Columns are centred on x = 0: four of them stand at -3.75, -1.25, 1.25 and 3.75.
    Place next() {
        Place p{(column_ - (columns_ - 1) / 2.0) * kSpacing, firstZ_ + direction_ * row_ * kSpacing};
        if (++column_ == columns_) {
            column_ = 0;
            ++row_;
        }
        return p;
    }

private:
    int columns_;
    double firstZ_;
    double direction_;
    int column_ = 0;
    int row_ = 0;
};

} // namespace

StressLevel::StressLevel(fs::path description, fs::path contentDir)
    : description_(std::move(description)), content_(std::move(contentDir)) {
    // Reads through the member, because the parameter has been moved from by now.
    settings_ = JsonFile::read(description_);
}

Json StressLevel::level(const std::string& name, int factor) const {
    const std::string where = description_.filename().string();
    const Json& groups = settings_.at("groups");
    const Json& fighters = settings_.at("fighters");
    // Divided as a double, so an odd side keeps its half metre: 201 gives 100.5.
    const double half = number(settings_, "plain", where) / 2.0;
    // The game's own parts; the companion wolves are copies of the one the base keeps for the hero.
    const fs::path levelParts = content_ / "levels/parts";
    Fragment base = Fragment::read(levelParts / "base.json");
    Fragment soldier = Fragment::read(levelParts / "soldier.json");
    Fragment ally = Fragment::read(levelParts / "ally.json");
    Fragment kurt = Fragment::read(levelParts / "wolf.json");
    Fragment deer = Fragment::read(levelParts / "deer.json");
    const int strike = number(fighters, "strike", where);
    Bindings strength = {{"health", number(fighters, "health", where)},
                         {"strike", strike},
                         {"hit", strike},
                         {"heading", 0},
                         {"speed", fighters.at("speed")},
                         {"sight", number(fighters, "sight", where)}};

    Json objects = Json::array();
    int enemies = number(groups, "soldier", where) * factor;
    // The base, the hero made to outlast any run.
    for (Json o : base.objects({{"level", 0}, {"enemies", enemies}, {"next", name}})) {
        // Health and its maximum are set together, so the hero starts with a full bar.
        if (o.value("name", "") == "Karakter")
            for (Json& c : o["components"])
                if (c.value("type", "") == "HeroController")
                    c["health"] = c["maxHealth"] = number(settings_.at("hero"), "health", where);
        objects.push_back(o);
    }
    // The slab is 1 m thick and centred at y = -0.5, which puts its top at y = 0. Collider and
    // shape share one size.
    objects.push_back({{"name", "Ground"},
                       {"transform", {{"position", {0, -0.5, 0}}}},
                       {"components",
                        {{{"type", "BoxCollider"}, {"size", {2 * half, 1, 2 * half}}},
                         {{"type", "Shape"},
                          {"kind", "box"},
                          {"color", {0.55, 0.6, 0.35}},
                          {"size", {2 * half, 1, 2 * half}}}}}});

    // The fighters: the enemy to the north, the hero's side to the south, the deer to the east.
    std::vector<Place> taken;
    // Places one fighter: the shared strength values are copied, given this fighter's name and
    // place, and filled into the part. The place also goes into taken, which the obstacles are
    // tested against later.
    auto add = [&](const Fragment& part, const std::string& name, Place p) {
        Bindings b = strength;
        b["name"] = name;
        b["x"] = p.x;
        b["z"] = p.z;
        for (const Json& o : part.objects(b))
            objects.push_back(o);
        taken.push_back(p);
    };
    // The enemy's rows leave 20 m free at either side of the plain and start at z = 16.
    Rows north(2 * half - 40, kFirstRow * 2, 1);
    for (int i = 1; i <= enemies; ++i)
        add(soldier, "Asker" + std::to_string(i), north.next());
    // Allies, companion wolves and kurt all draw from this one Rows, so each group carries on
    // where the last stopped and no two share a place.
    Rows south(half, -kFirstRow, -1);
    for (int i = 1; i <= number(groups, "ally", where) * factor; ++i)
        add(ally, "Muttefik" + std::to_string(i), south.next());
    Json companion;
    for (const Json& o : base.objects({{"level", 0}, {"enemies", enemies}, {"next", name}}))
        if (o.value("name", "") == "Bozkurt") companion = o;
    if (companion.is_null()) throw LevelTableError("base.json: no companion wolf \"Bozkurt\" to copy");
    for (int i = 1; i <= number(groups, "wolf", where) * factor; ++i) {
        Place p = south.next();
        Json wolf = companion;
        // Both id and name are replaced, otherwise every copy would carry the identity of the wolf
        // it came from.
        wolf["id"] = wolf["name"] = "Wolf" + std::to_string(i);
        wolf["transform"]["position"] = {p.x, 1, p.z};
        objects.push_back(wolf);
        taken.push_back(p);
    }
    for (int i = 1; i <= number(groups, "kurt", where) * factor; ++i)
        add(kurt, "Kurt" + std::to_string(i), south.next());
    int deerCount = number(groups, "deer", where) * factor;
    // The column count below rounds up, which holds a herd to 36 rows: 180 deer still fit 5
    // columns, 181 need 6.
    for (int i = 0; i < deerCount; ++i) {
        // Wider rows for a large herd, so the last rows still stand on the plain.
        int columns = std::max(5, (deerCount + 35) / 36);
        add(deer, "Geyik" + std::to_string(i + 1),
            {half - 30 + (i % columns) * 5.0, -half + 10 + (i / columns) * 5.0});
    }

    // The obstacles: still boxes at seeded places, clear of the hero and of every fighter.
    std::mt19937 random(static_cast<uint32_t>(number(settings_, "seed", where)));
    // Scales the generator's 32-bit output by hand to a value from the first bound up to the
    // second. The standard fixes the numbers mt19937 gives but not those of its distributions,
    // which may differ between libraries.
    auto uniform = [&](double from, double to) {
        return from + (to - from) * (static_cast<double>(random()) / 4294967296.0);
    };
    const int obstacles = number(settings_, "obstacles", where);
    // The limit on tries ends the loop on a plain too crowded for all the obstacles; the level
    // then has fewer of them.
    for (int placed = 0, tries = 0; placed < obstacles && tries < 100000; ++tries) {
        Place p{std::round(uniform(-half + 5, half - 5)), std::round(uniform(-half + 5, half - 5))};
        // All four numbers are drawn before any test, so a rejected try uses up as many as an
        // accepted one.
        double w = std::round(uniform(1, 4)), d = std::round(uniform(1, 4));
        if (std::hypot(p.x, p.z) < kClearOfHero) continue;
        bool clear = true;
        // A box is clear of a fighter when the gap is wide enough along either axis. One 4 m wide
        // needs more than 2 + 3 = 5 m between centres in x, or the matching distance in z.
        for (const Place& f : taken)
            clear = clear && (std::abs(f.x - p.x) > w / 2 + kClearOfFighter ||
                              std::abs(f.z - p.z) > d / 2 + kClearOfFighter);
        if (!clear) continue;
        ++placed;
        objects.push_back(
            {{"name", "Engel" + std::to_string(placed)},
             {"transform", {{"position", {p.x, 1, p.z}}}},
             {"components",
              {{{"type", "BoxCollider"}, {"size", {w, 2, d}}},
               {{"type", "Shape"}, {"kind", "box"}, {"color", {0.5, 0.45, 0.4}}, {"size", {w, 2, d}}}}}});
    }
    return {{"settings", base.settings()}, {"objects", objects}};
}

std::map<std::string, Json> StressLevel::build() const {
    std::map<std::string, Json> levels;
    for (const auto& [name, factor] : settings_.at("levels").items())
        levels[name] = level(name, factor.get<int>());
    return levels;
}

// With check, a file that is absent counts as differing. Without it the returned list stays empty.
std::vector<std::string> StressLevel::write(const fs::path& folder, bool check) const {
    std::vector<std::string> differing;
    for (const auto& [name, document] : build()) {
        fs::path file = folder / (name + ".json");
        std::string text = sceneText(document);
        if (check) {
            if (!fs::exists(file) || JsonFile::readText(file) != text) differing.push_back(name);
            continue;
        }
        // Binary mode keeps line ends as they are on every platform. The stream is a temporary,
        // closed at the end of this statement, so the hook below finds a finished file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        if (written_) written_(file, document);
    }
    return differing;
}

} // namespace steppe::levelgen
