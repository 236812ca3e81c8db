/*
 * Checks the shipped level table and the rules it is read by. The first test reads the whole table
 * and holds it to the cost limit and to some known levels. The others work from codes given in the
 * test: they compare statsFor and heroCost with numbers worked out by hand, and give
 * parseLevelCode malformed codes whose errors must name the level and the field.
 */
#include "tools/levelgen/LevelTable.h"

#include <gtest/gtest.h>

#include <string>

namespace steppe::levelgen {
namespace {

TEST(LevelTable, TheCampaignHasSixtyLevelsEachWithinWhatTheHeroCanTake) {
    auto rows = readLevelTable(std::string(STEPPE_SOURCE_DIR) + "/content/levels/levels.json");
    // Has to stop here on a wrong count, as fixed rows are indexed below; rows[35] is level 36.
    ASSERT_EQ(rows.size(), 60u);
    for (const LevelRow& row : rows)
        EXPECT_LT(heroCost(row), kMostHeroCost) << "Level" << row.level;
    const LevelRow& last = rows.back();
    EXPECT_EQ(last.goal, Goal::Boss);
    EXPECT_EQ(last.groups, (std::vector<int>{4, 4, 4, 3}));
    EXPECT_EQ(last.allies, 4);
    EXPECT_EQ(last.wolves, 1);
    EXPECT_TRUE(rows[35].race);
    EXPECT_TRUE(rows[20].horseback);
    EXPECT_EQ(rows[8].trustee, true);
    EXPECT_EQ(rows[10].villagers, 3);
    EXPECT_TRUE(rows[10].ford);
}

TEST(LevelTable, ALevelsNumberSetsItsFighters) {
    LevelStats s = statsFor(30);
    EXPECT_EQ(s.soldierHealth, 220);
    EXPECT_EQ(s.soldierStrike, 10);
    EXPECT_FLOAT_EQ(s.soldierSpeed, 3.9f);
    EXPECT_EQ(s.soldierSight, 15);
    EXPECT_EQ(s.bossHealth, 1250);
    EXPECT_EQ(s.bossStrike, 20);
    EXPECT_EQ(s.bossSight, 25);
    EXPECT_EQ(s.allyHit, 45);
    EXPECT_EQ(s.wolfStrike, 55);
    // One group of three at level 1: strike 5 / 1.25 x health 104 / rate 100 x 6.
    EXPECT_NEAR(heroCost(parseLevelCode(1, "K3")), 4 * 1.04 * 6, 1e-9);
    // Allies share the work: each ally's hit every 1.2 s and each wolf's strike every second join the rate.
    double alone = heroCost(parseLevelCode(30, "K33"));
    // Two allies add 2 * 45 / 1.2 = 75 to the hero's rate of 100, so the cost falls to 100 / 175
    // of what it is alone; with the wolf's 55 as well, to 100 / 230.
    EXPECT_NEAR(heroCost(parseLevelCode(30, "K33a2")), alone * 100 / (100 + 2 * 45 / 1.2), 1e-9);
    EXPECT_NEAR(heroCost(parseLevelCode(30, "K33w1")), alone * 100 / (100 + 55), 1e-9);
    EXPECT_NEAR(heroCost(parseLevelCode(30, "K33a2w1")), alone * 100 / (100 + 2 * 45 / 1.2 + 55), 1e-9);
}

TEST(LevelTable, BadRowsNameTheirLevelAndField) {
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"Q11", "Level7: code: unknown goal 'Q'"},
        {"K11z2", "Level7: code: unknown feature 'z'"},
        {"K", "Level7: code: no soldiers in its areas"},
        {"K101", "Level7: code: an area with no soldiers"},
        {"X22h", "Level7: hostages: needs a count"},
        {"X22t2", "Level7: trustee: takes no count"},
        {"X22r", "Level7: horseback: a riding hero wins by kills only"},
        {"K99999", "Level7: code: costs the hero"},
    };
    for (const Case& c : cases) {
        try {
            parseLevelCode(7, c.code);
            ADD_FAILURE() << c.code << " was taken";
        } catch (const LevelTableError& e) {
            // Only the start is compared, so a message may run on after the expected words.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.code << ": " << e.what();
        }
    }
}

} // namespace
} // namespace steppe::levelgen
