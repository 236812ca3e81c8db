#include "StoreTestSupport.h"

#include "platform/storage/Stores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace steppe::test {
namespace {

using ::testing::IsEmpty;

constexpr int spreadKeys = 16;

// Frame n writes these; a commit that landed half would show as a mismatch between them.
void writeFrame(Stores& stores, std::int32_t frame) {
    stores.guarded().setInt("Frame", frame);
    stores.plain().setInt("Frame", frame);
    stores.plain().setFloat("Half", static_cast<float>(frame) / 2);
    stores.plain().setString("Text", std::to_string(frame));
    stores.guarded().setInt("Spread" + std::to_string(frame % spreadKeys), frame);
}

// The child continues from whatever the file holds and reports each frame number once its commit returned.
[[noreturn]] void writeUntilKilled(const std::filesystem::path& dir, int report) {
    Stores stores(dir);
    for (std::int32_t frame = stores.guarded().getInt("Frame") + 1;; ++frame) {
        writeFrame(stores, frame);
        if (stores.commitFrame()) {
            if (write(report, &frame, sizeof frame) != sizeof frame) std::_Exit(3);
        }
    }
}

std::int32_t lastReported(int report) {
    std::int32_t last = 0, frame = 0;
    while (read(report, &frame, sizeof frame) == sizeof frame)
        last = frame;
    return last;
}

TEST(CrashSafety, KilledAnywhereTheStoreOpensWithEveryCommittedFrame) {
    DataDir dir;
    std::mt19937 random(1);
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
    std::int32_t committed = 0; // no stored frame may ever be older than this
    for (int run = 0; run < 200; ++run) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            writeUntilKilled(dir.path(), pipeEnds[1]);
        }
        close(pipeEnds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in run " << run;
        committed = std::max(committed, lastReported(pipeEnds[0]));
        close(pipeEnds[0]);

        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        ASSERT_THAT(observer.errors, IsEmpty()) << "run " << run;
        const std::int32_t frame = stores.guarded().getInt("Frame");
        // The frame after the last reported one may have committed before the kill, no later one.
        ASSERT_GE(frame, committed) << "run " << run;
        ASSERT_LE(frame, committed + 1) << "run " << run;
        if (frame == 0) continue;
        ASSERT_EQ(stores.plain().getInt("Frame"), frame) << "run " << run;
        ASSERT_EQ(stores.plain().getFloat("Half"), static_cast<float>(frame) / 2) << "run " << run;
        ASSERT_EQ(stores.plain().getString("Text"), std::to_string(frame)) << "run " << run;
        for (std::int32_t earlier = std::max(1, frame - spreadKeys + 1); earlier <= frame; ++earlier)
            ASSERT_EQ(stores.guarded().getInt("Spread" + std::to_string(earlier % spreadKeys)), earlier)
                << "run " << run;
        committed = frame;
    }
    EXPECT_GT(committed, 0) << "the writer never got to commit; the kills tested nothing";
}

} // namespace
} // namespace steppe::test
