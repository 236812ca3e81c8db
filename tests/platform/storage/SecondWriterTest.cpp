#include "StoreTestSupport.h"

#include "platform/storage/Stores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sys/wait.h>
#include <unistd.h>

namespace steppe::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int paidFrames = 40;

// A game paying 5 every frame, each frame its own commit; it reports through `started` after its first
// commit and exits 0 once its last commit went in.
[[noreturn]] void payEveryFrame(const std::filesystem::path& dir, int started) {
    Stores stores(dir);
    for (int frame = 1; frame <= paidFrames; ++frame) {
        stores.guarded().setInt("CurrentMoney", stores.guarded().getInt("CurrentMoney") + 5);
        const bool committed = stores.commitFrame();
        if (frame == 1 && (!committed || write(started, &frame, sizeof frame) != sizeof frame)) std::_Exit(2);
    }
    std::_Exit(stores.commitFrame() ? 0 : 1);
}

// `steppe store set` while the game runs: the two processes commit into one file in turn, and each commit
// must keep what the other one wrote.
TEST(SecondWriter, AWriteBesideAGameCommittingEveryFrameLosesNothing) {
    for (int run = 0; run < 100; ++run) {
        DataDir dir;
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t game = fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            close(started[0]);
            payEveryFrame(dir.path(), started[1]);
        }
        close(started[1]);
        int frame = 0;
        ASSERT_EQ(read(started[0], &frame, sizeof frame), static_cast<ssize_t>(sizeof frame))
            << "run " << run;
        close(started[0]);
        {
            Stores tool(dir.path());
            tool.guarded().setInt("Level5", 1);
            // The game holds the file for a moment at each commit; a busy file is tried again.
            for (int attempt = 0; attempt < 1000 && !tool.plain().save(); ++attempt)
                usleep(100);
            ASSERT_FALSE(tool.pending()) << "run " << run;
        }
        int status = 0;
        ASSERT_EQ(waitpid(game, &status, 0), game);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run;

        RecordingObserver observer;
        Stores after(dir.path(), &observer);
        ASSERT_THAT(observer.errors, IsEmpty()) << "run " << run;
        ASSERT_EQ(after.guarded().getInt("CurrentMoney"), 5 * paidFrames) << "run " << run;
        ASSERT_EQ(after.guarded().getInt("Level5"), 1) << "run " << run;
    }
}

// Two processes starting at once on a new folder (a game and `steppe store`): one key and one store come of
// it, and both writes open afterwards.
TEST(SecondWriter, TwoFirstStartsAtOnceMakeOneKeyBetweenThem) {
    for (int run = 0; run < 50; ++run) {
        DataDir dir;
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t writers[2];
        for (int n = 0; n < 2; ++n) {
            writers[n] = fork();
            ASSERT_GE(writers[n], 0);
            if (writers[n] == 0) {
                close(go[1]);
                char start = 0;
                // Waits for the pipe to close: the same moment for both.
                if (read(go[0], &start, 1) < 0) std::_Exit(3);
                Stores stores(dir.path());
                stores.guarded().setInt("Writer" + std::to_string(n), n + 1);
                bool saved = false;
                for (int attempt = 0; attempt < 1000 && !(saved = stores.commitFrame()); ++attempt)
                    usleep(100);
                std::_Exit(saved ? 0 : 1);
            }
        }
        close(go[0]);
        close(go[1]); // both start at once
        for (const pid_t writer : writers) {
            int status = 0;
            ASSERT_EQ(waitpid(writer, &status, 0), writer);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run;
        }
        RecordingObserver observer;
        Stores after(dir.path(), &observer);
        ASSERT_THAT(observer.errors, IsEmpty()) << "run " << run;
        ASSERT_EQ(after.guarded().getInt("Writer0"), 1) << "run " << run;
        ASSERT_EQ(after.guarded().getInt("Writer1"), 2) << "run " << run;
    }
}

// Two games on one key: the later commit stands, and the game whose value it replaced is told.
TEST(SecondWriter, TwoGamesOnOneKeySayWhoseValueStands) {
    DataDir dir;
    RecordingObserver firstLog, secondLog;
    Stores first(dir.path(), &firstLog);
    Stores second(dir.path(), &secondLog);
    first.guarded().setInt("CurrentMoney", 10);
    ASSERT_TRUE(first.commitFrame());
    second.guarded().setInt("CurrentMoney", 7);
    second.guarded().setInt("CurrentArrow", 90);
    ASSERT_TRUE(second.commitFrame());
    first.guarded().setInt("Level2", 1);
    ASSERT_TRUE(first.commitFrame());
    EXPECT_THAT(firstLog.errors, IsEmpty());
    ASSERT_THAT(secondLog.errors, ElementsAre(HasSubstr("'CurrentMoney'")));
    EXPECT_THAT(secondLog.errors[0], HasSubstr("saved by another run of the game meanwhile"));

    RecordingObserver observer;
    Stores after(dir.path(), &observer);
    EXPECT_THAT(observer.errors, IsEmpty());
    EXPECT_EQ(after.guarded().getInt("CurrentMoney"), 7);
    EXPECT_EQ(after.guarded().getInt("CurrentArrow"), 90);
    EXPECT_EQ(after.guarded().getInt("Level2"), 1);
}

} // namespace
} // namespace steppe::test
