/*
 * Feeds made-up frame times to a FrameRate and checks the averages, the text and the on/off
 * switch. Time comes only from the numbers passed in, so the results don't depend on the machine's
 * speed.
 */
#include "render/FrameRate.h"

#include <gtest/gtest.h>

#include <vector>

namespace steppe {
namespace {

// A run of equal frames, so that a case can be written as a few runs in order.
struct Frames {
    double seconds;
    int frames;
};

TEST(FrameRate, AveragesTheFramesOfTheLastHalfSecond) {
    struct Case {
        const char* what;
        std::vector<Frames> runs;
        double fps, ms;
        std::size_t kept;
    };
    // The rate is the kept frames divided by their total time. In the hitch case 20 frames of 0.01
    // s and one of 0.3 s make 0.5 s, so 21 / 0.5 = 42. In the last case the negative frame adds no
    // time but is counted: 2 / 0.02 = 100.
    const Case cases[] = {
        {"nothing drawn yet", {}, 0, 0, 0},
        // Binary fractions add up exactly, so the frame that ended just 0.5 s ago is surely out.
        {"steady at 64", {{1.0 / 64, 128}}, 64, 1000.0 / 64, 32},
        {"64 then 32: only the last half second counts",
         {{1.0 / 64, 128}, {1.0 / 32, 32}},
         32,
         1000.0 / 32,
         16},
        // The 10 ms frames all ended within 0.5 s of the last: 21 frames in 0.5 s.
        {"a hitch among quick frames", {{0.01, 40}, {0.3, 1}}, 42, 500.0 / 21, 21},
        {"a long stall is one frame", {{1.0 / 60, 60}, {2.0, 1}}, 0.5, 2000, 1},
        {"a clock that stepped back counts as no time", {{-1.0, 1}, {0.02, 1}}, 100, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameRate rate;
        for (const Frames& run : c.runs)
            for (int i = 0; i < run.frames; ++i)
                rate.frame(run.seconds);
        EXPECT_NEAR(rate.framesPerSecond(), c.fps, 1e-6);
        EXPECT_NEAR(rate.milliseconds(), c.ms, 1e-6);
        EXPECT_EQ(rate.frames(), c.kept);
    }
}

TEST(FrameRate, SaysFramesPerSecondAndMilliseconds) {
    FrameRate rate;
    EXPECT_EQ(rate.text(), "0 fps  0.0 ms");
    for (int i = 0; i < 100; ++i)
        rate.frame(0.025);
    EXPECT_EQ(rate.text(), "40 fps  25.0 ms");
    EXPECT_FALSE(rate.shown());
    rate.toggle();
    EXPECT_TRUE(rate.shown());
    rate.toggle();
    EXPECT_FALSE(rate.shown());
}

} // namespace
} // namespace steppe
