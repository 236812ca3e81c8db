/*
 * Builds the stress levels from their JSON description and walks each one once, sorting its
 * top-level objects into fighters by kind and obstacles by name. The counts are then held to a
 * per-level factor, and each fighter's position is tested against the plain's bounds and each
 * obstacle's footprint. A second build and the scenes on disk are compared last.
 */
#include "tools/levelgen/StressLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace steppe::levelgen {
namespace {

// The fighting kind of one of the level's groups, by the behaviour that runs it; the base's own fighters
// (the hero's companions) are not counted.
std::string kindOf(const Json& object) {
    std::string name = object["name"];
    // A name without a digit is ruled out before its components are looked at, so a companion with
    // a "Bot" behaviour still yields "".
    if (name.find_first_of("0123456789") == std::string::npos) return "";
    for (const Json& c : object.value("components", Json::array()))
        for (const char* type : {"Mob", "Bot", "Wolf", "Kurt", "Geyik"})
            if (c["type"] == type) return type;
    return "";
}

TEST(StressLevel, EachLevelHoldsItsGroupsTimesItsFactorOnAClearPlain) {
    StressLevel levels(STEPPE_SOURCE_DIR "/bench/stress.json", STEPPE_SOURCE_DIR "/content");
    auto built = levels.build();
    ASSERT_EQ(built.size(), 4u);
    for (auto [name, factor] : {std::pair{"Stress200", 1}, std::pair{"Stress400", 2},
                                std::pair{"Stress1000", 5}, std::pair{"Stress2000", 10}}) {
        SCOPED_TRACE(name);
        const Json& objects = built.at(name)["objects"];
        std::map<std::string, int> kinds;
        std::set<std::string> names;
        std::vector<const Json*> obstacles, fighters;
        for (const Json& o : objects) {
            EXPECT_TRUE(names.insert(o["name"]).second) << "one name once: " << o["name"];
            std::string kind = kindOf(o);
            if (!kind.empty()) {
                ++kinds[kind];
                fighters.push_back(&o);
            }
            if (o["name"].get<std::string>().starts_with("Engel")) obstacles.push_back(&o);
        }
        // The five kinds add up to 200 times the factor, which gives Stress1000 its 5 * 200 = 1000
        // fighters. A kind that is absent reads as 0 and fails here.
        EXPECT_EQ(kinds["Mob"], 100 * factor);
        EXPECT_EQ(kinds["Bot"], 40 * factor);
        EXPECT_EQ(kinds["Wolf"], 20 * factor);
        EXPECT_EQ(kinds["Kurt"], 20 * factor);
        EXPECT_EQ(kinds["Geyik"], 20 * factor);
        // Obstacles do not grow with the factor.
        EXPECT_EQ(obstacles.size(), 60u);
        // No fighter starts inside an obstacle, and every one stands on the plain.
        for (const Json* f : fighters) {
            float x = (*f)["transform"]["position"][0], z = (*f)["transform"]["position"][2];
            EXPECT_LT(std::abs(x), 100) << (*f)["name"];
            EXPECT_LT(std::abs(z), 100) << (*f)["name"];
            for (const Json* o : obstacles) {
                float ox = (*o)["transform"]["position"][0], oz = (*o)["transform"]["position"][2];
                // The footprint is read from the first component, so an obstacle must list the one
                // with "size" first.
                float w = (*o)["components"][0]["size"][0], d = (*o)["components"][0]["size"][2];
                // Being clear on one axis is enough: with w = 4, an x distance above 3 passes
                // whatever z is.
                EXPECT_TRUE(std::abs(ox - x) > w / 2 + 1 || std::abs(oz - z) > d / 2 + 1)
                    << (*f)["name"] << " in " << (*o)["name"];
            }
        }
    }
    EXPECT_EQ(levels.build(), built) << "the same description, the same levels";
    EXPECT_EQ(levels.write(STEPPE_SOURCE_DIR "/bench/scenes", /*check=*/true), std::vector<std::string>{})
        << "bench/scenes is what `levelgen --stress bench/stress.json` writes";
}

} // namespace
} // namespace steppe::levelgen
