#include "StoreTestSupport.h"

#include "platform/storage/Stores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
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

// The seed of the kill times and of which runs start from nothing or from a damaged file: printed, and set by
// STEPPE_CRASH_SEED so that a failure replays.
unsigned crashSeed() {
    const char* given = std::getenv("STEPPE_CRASH_SEED");
    return given && *given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : 1u;
}

// Files kept aside as steppe.db.corrupt-N.
std::vector<std::filesystem::path> keptAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("steppe.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

void removeStoreFiles(const std::filesystem::path& dir) {
    for (const char* name : {"steppe.db", "steppe.db-wal", "steppe.db-shm"})
        std::filesystem::remove(dir / name);
}

TEST(CrashSafety, KilledAnywhereTheStoreOpensWithEveryCommittedFrame) {
    const unsigned seed = crashSeed();
    std::cout << "crash loop seed " << seed << " (STEPPE_CRASH_SEED=" << seed << " replays it)\n";
    DataDir dir;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
    // One run in ten starts from an empty folder, so kills land in the first run's key creation; one in ten
    // finds a damaged store file, so kills land while it is kept aside.
    std::uniform_int_distribution<int> start(0, 9);
    std::string damaged(4096, '\0');
    for (char& byte : damaged)
        byte = static_cast<char>(random());
    std::int32_t committed = 0; // no stored frame may ever be older than this
    int keyRuns = 0, damagedRuns = 0;
    for (int run = 0; run < 1000; ++run) {
        const int kind = start(random);
        const bool fromNothing = kind == 0, fromDamaged = kind == 1;
        if (fromNothing) {
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                std::filesystem::remove_all(entry.path());
            committed = 0;
            ++keyRuns;
        }
        std::vector<std::filesystem::path> asideBefore = keptAside(dir.path());
        if (fromDamaged) {
            removeStoreFiles(dir.path());
            writeFile(dir / "steppe.db", damaged);
            committed = 0;
            ++damagedRuns;
        }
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
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the writer stopped by itself in run " << run << ", seed " << seed;
        committed = std::max(committed, lastReported(pipeEnds[0]));
        close(pipeEnds[0]);

        // No key, or a whole one (with its count of commits, or none yet): never a cut one that would leave
        // every guarded value unreadable.
        if (std::filesystem::exists(dir / "install.key")) {
            const auto size = std::filesystem::file_size(dir / "install.key");
            ASSERT_TRUE(size == 32u || size == 80u) << size << " bytes, run " << run << ", seed " << seed;
        }
        if (fromDamaged) {
            // The damaged file is where it was or kept aside, whole either way.
            std::vector<std::filesystem::path> aside = keptAside(dir.path());
            const bool inPlace = fileBytes(dir / "steppe.db") == damaged;
            if (inPlace) {
                ASSERT_EQ(aside.size(), asideBefore.size()) << "run " << run << ", seed " << seed;
                removeStoreFiles(dir.path()); // the next open would keep it aside; this run is checked
            } else {
                ASSERT_EQ(aside.size(), asideBefore.size() + 1) << "run " << run << ", seed " << seed;
                for (const auto& file : aside) {
                    if (std::find(asideBefore.begin(), asideBefore.end(), file) != asideBefore.end())
                        continue;
                    ASSERT_EQ(fileBytes(file), damaged) << "run " << run << ", seed " << seed;
                }
            }
        }

        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        ASSERT_THAT(observer.errors, IsEmpty()) << "run " << run << ", seed " << seed;
        const std::int32_t frame = stores.guarded().getInt("Frame");
        // The frame after the last reported one may have committed before the kill, no later one.
        ASSERT_GE(frame, committed) << "run " << run << ", seed " << seed;
        ASSERT_LE(frame, committed + 1) << "run " << run << ", seed " << seed;
        if (frame == 0) continue;
        ASSERT_EQ(stores.plain().getInt("Frame"), frame) << "run " << run;
        ASSERT_EQ(stores.plain().getFloat("Half"), static_cast<float>(frame) / 2) << "run " << run;
        ASSERT_EQ(stores.plain().getString("Text"), std::to_string(frame)) << "run " << run;
        for (std::int32_t earlier = std::max(1, frame - spreadKeys + 1); earlier <= frame; ++earlier)
            ASSERT_EQ(stores.guarded().getInt("Spread" + std::to_string(earlier % spreadKeys)), earlier)
                << "run " << run << ", seed " << seed;
        committed = frame;
    }
    EXPECT_GT(committed, 0) << "the writer never got to commit; the kills tested nothing";
    EXPECT_GT(keyRuns, 0);
    EXPECT_GT(damagedRuns, 0);
}

} // namespace
} // namespace steppe::test
