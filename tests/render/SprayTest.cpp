#include "render/Spray.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace steppe;

namespace {

constexpr float kFrame = 1.0f / 60;

} // namespace

// A blow's burst: every drop falls, lands on the ground and is gone within a second.
TEST(Spray, BloodFallsLandsAndFades) {
    Spray spray;
    spray.bleed({0, 1.2f, 0}, 12, {0.6f, 0, 0, 1});
    EXPECT_EQ(spray.drops(), 12u);
    for (int frame = 0; frame < 30; ++frame)
        spray.advance(kFrame);
    EXPECT_EQ(spray.drops(), 12u) << "half a second on, the drops are still there";
    for (int frame = 0; frame < 30; ++frame)
        spray.advance(kFrame);
    EXPECT_EQ(spray.drops(), 0u) << "a second on, the burst is over";
}

// Dust rises under a runner at his own pace, however many views draw him in a frame, and never under a
// walker.
TEST(Spray, DustRisesUnderRunnersAtTheirOwnPace) {
    struct Case {
        float speed;
        int views;
        bool dusty;
    };
    for (Case c : {Case{1.4f, 1, false}, Case{5.5f, 1, true}, Case{5.5f, 3, true}}) {
        Spray spray;
        int runner = 0;
        double now = 0;
        size_t most = 0;
        for (int frame = 0; frame < 120; ++frame, now += kFrame) {
            for (int view = 0; view < c.views; ++view)
                spray.kickUp(&runner, {0, 0, 0}, c.speed, 1.8f, now, {0.5f, 0.6f, 0.3f, 1});
            spray.advance(kFrame);
            most = std::max(most, spray.puffs());
        }
        if (!c.dusty) {
            EXPECT_EQ(most, 0u) << c.speed;
            continue;
        }
        // 1.4 / 5.5 s between puffs, each lasting 0.7 s: two or three in the air at a time.
        EXPECT_GE(most, 2u) << c.views;
        EXPECT_LE(most, 3u) << c.views << " views must not raise more dust";
    }
}
