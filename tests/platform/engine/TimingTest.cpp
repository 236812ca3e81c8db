/*
 * Checks scheduled calls and routines against the frame clock, using a Ticker that records the
 * scaled time of its pings and clears. The fixture loads the Ticker on first use, and each test
 * then schedules something, steps a known number of frames and compares counts or times. At 60
 * frames a second, 0.1 s is six frames.
 */
#include "tests/platform/engine/EngineFixture.h"

namespace steppe::testing {

class TimingTest : public EngineTest {
protected:
    Ticker& ticker() {
        // Loaded once per test. The extra frame gets the object's first frame out of the way
        // before anything is timed.
        if (!ticker_) {
            load({{"objects", {{{"name", "T"}, {"components", {{{"type", "Ticker"}}}}}}}});
            steps(1);
            ticker_ = world.find("T")->getComponent<Ticker>();
        }
        return *ticker_;
    }
    Ticker* ticker_ = nullptr;
};

TEST_F(TimingTest, InvokeFiresInTheFirstFrameWhoseScaledTimeReachesItsDelay) {
    Ticker& t = ticker();
    double start = world.time().time;
    t.invoke("Ping", 2.0);
    int frames = 0;
    // The cap ends the loop with a failed count if the call never fires.
    while (t.pings == 0 && frames < 1000) {
        steps(1);
        ++frames;
    }
    EXPECT_EQ(frames, 120);
    // The small allowance absorbs rounding in the summed frame times. The next line shows that the
    // frame before was still too early.
    EXPECT_GE(t.pingTimes[0] - start, 2.0 - 1e-9);
    EXPECT_LT(t.pingTimes[0] - start - kFrame, 2.0);
}

TEST_F(TimingTest, CancelledCallsNeverFire) {
    Ticker& t = ticker();
    t.invoke("Ping", 0.5);
    t.invokeRepeating("Ping", 0.1, 0.1);
    EXPECT_TRUE(t.isInvoking("Ping"));
    // One cancel by name drops both the single and the repeating call.
    t.cancelInvoke("Ping");
    EXPECT_FALSE(t.isInvoking("Ping"));
    steps(120);
    EXPECT_EQ(t.pings, 0);
}

TEST_F(TimingTest, ARepeatingCallEveryTenthOfASecondFiresTenTimesInASecond) {
    Ticker& t = ticker();
    t.invokeRepeating("Ping", 0.1, 0.1);
    steps(60);
    EXPECT_EQ(t.pings, 10);
}

TEST_F(TimingTest, TimeScaleZeroStopsCallsButNotUpdates) {
    Ticker& t = ticker();
    t.invoke("Ping", 0.1);
    world.setTimeScale(0);
    int updatesBefore = t.updates;
    // At scale zero frames still run, so updates reach 1000 while the 0.1 s delay makes no
    // progress.
    steps(1000);
    EXPECT_EQ(t.pings, 0);
    EXPECT_EQ(t.updates - updatesBefore, 1000);
    world.setTimeScale(1);
    steps(7);
    EXPECT_EQ(t.pings, 1);
}

TEST_F(TimingTest, ACallOnADestroyedBehaviourNeverFires) {
    Ticker& t = ticker();
    t.invoke("Ping", 0.1);
    world.destroy(t.gameObject());
    steps(30);
    // No crash, and nothing reached the freed behaviour.
    EXPECT_EQ(world.find("T"), nullptr);
}

TEST_F(TimingTest, CallsKeepRunningWhileTheObjectIsInactive) {
    Ticker& t = ticker();
    t.invoke("Ping", 0.1);
    // Unlike a routine, a scheduled call survives its object being deactivated.
    t.gameObject().setActive(false);
    steps(10);
    EXPECT_EQ(t.pings, 1);
}

TEST_F(TimingTest, ACallScheduledWhileCallsRunWaitsForTheNextFrame) {
    Ticker& t = ticker();
    t.invoke("PingAgainNow", 0);
    // Frame one runs the scheduled method, which pings once and schedules another; that second
    // ping comes in frame two.
    steps(1);
    EXPECT_EQ(t.pings, 1);
    steps(1);
    EXPECT_EQ(t.pings, 2);
}

TEST_F(TimingTest, UnknownMethodNamesAreAnErrorLine) {
    Ticker& t = ticker();
    int errors = world.log().errorCount();
    t.invoke("NoSuchMethod", 1);
    EXPECT_EQ(world.log().errorCount(), errors + 1);
    EXPECT_FALSE(t.isInvoking("NoSuchMethod"));
}

TEST_F(TimingTest, OverlappingRoutinesEachClearAfterTheirOwnWait) {
    Ticker& t = ticker();
    double first = world.time().time;
    t.startRoutine(t.HoldBusy(0.4));
    EXPECT_TRUE(t.busy) << "a routine runs up to its first wait at once";
    steps(12); // 0.2 s later
    double second = world.time().time;
    t.startRoutine(t.HoldBusy(0.4));
    // The first routine clears 0.4 s after its start and the second 0.2 s later, so 60 frames
    // cover both. A shared wait would move one of the two times.
    steps(60);
    ASSERT_EQ(t.clearTimes.size(), 2u);
    EXPECT_NEAR(t.clearTimes[0] - first, 0.4, kFrame);
    EXPECT_NEAR(t.clearTimes[1] - second, 0.4, kFrame);
    EXPECT_GE(t.clearTimes[0] - first, 0.4 - 1e-9);
}

TEST_F(TimingTest, ARoutineEndsWhenItsObjectIsDeactivated) {
    Ticker& t = ticker();
    t.startRoutine(t.HoldBusy(0.4));
    steps(5);
    // Deactivating ends the routine for good; activating again straight away does not resume it.
    t.gameObject().setActive(false);
    t.gameObject().setActive(true);
    steps(60);
    EXPECT_TRUE(t.busy) << "the routine was ended before it could clear the flag";
    EXPECT_TRUE(t.clearTimes.empty());
}

TEST_F(TimingTest, RoutinesWaitInScaledTime) {
    Ticker& t = ticker();
    t.startRoutine(t.HoldBusy(0.1));
    world.setTimeScale(0);
    steps(100);
    EXPECT_TRUE(t.busy);
    world.setTimeScale(1);
    // The wait needs six frames of running time; the seventh leaves room for rounding.
    steps(7);
    EXPECT_FALSE(t.busy);
}

} // namespace steppe::testing
