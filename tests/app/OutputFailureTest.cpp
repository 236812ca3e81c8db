#include "tests/support/RunSteppe.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace steppe {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const std::string kPurse = STEPPE_SOURCE_DIR "/tests/fixtures/scenes/Purse.json";

// A click on the purse's pay button every frame for `seconds`.
fs::path payEveryFrame(const fs::path& dir, int seconds) {
    Json steps = Json::array();
    for (int frame = 1; frame < seconds * 60; ++frame)
        steps.push_back({{"at", frame / 60.0}, {"click", "PayButton"}});
    const fs::path script = dir / "pay.json";
    std::ofstream(script) << steps.dump();
    return script;
}

// A small file system of its own, as a nearly full disk is; only root can make one, and a run that is not
// root skips the tests that need it.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& size) {
        if (geteuid() != 0) return;
        fs::create_directories(place_.path / "disk");
        mounted_ = ::mount("tmpfs", path().c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount(path().c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    fs::path path() const { return place_.path / "disk"; }

private:
    TempDir place_;
    bool mounted_ = false;
};

// The last CurrentMoney written in a trace.
int lastMoney(const fs::path& trace) {
    int money = -1;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const Json entry = Json::parse(line);
        if (entry["kind"] == "store" && entry["key"] == "CurrentMoney") money = entry["value"].get<int>();
    }
    return money;
}

TEST(OutputFailure, ATraceOrMemoryLogThatCannotBeWrittenEndsTheRunWithExitCode4) {
    for (const std::string option : {"--trace", "--memory-log"}) {
        const RunResult run =
            runSteppe("--headless --frames 60 --scene " + kPurse + " " + option + " /dev/full");
        EXPECT_EQ(run.exitCode, 4) << option << ": " << run.output;
        EXPECT_NE(run.output.find("/dev/full"), std::string::npos) << option << ": " << run.output;
    }
}

// The disk fills mid-run: the trace stops at its last whole frame, every line of it whole.
TEST(OutputFailure, ATraceOnAFullDiskEndsWithAWholeLine) {
    SmallDisk disk("256k");
    if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small file system";
    TempDir dir;
    const fs::path trace = disk.path() / "trace.jsonl";
    const RunResult run = runSteppe("--headless --seconds 100 --scene " + kPurse + " --input " +
                                    payEveryFrame(dir.path, 100).string() + " --trace " + trace.string());
    EXPECT_EQ(run.exitCode, 4) << run.output;
    EXPECT_NE(run.output.find("cannot write the trace"), std::string::npos) << run.output;
    const std::string text = readAll(trace);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(Json::accept(line)) << line;
}

// A commit every frame for 40 s on a disk of 1 MB: the store's log is folded back as it goes, so every
// payment is on disk at the end.
TEST(OutputFailure, ASmallDiskHoldsALongSessionsSaves) {
    SmallDisk disk("1m");
    if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small file system";
    TempDir dir;
    const fs::path data = disk.path() / "data";
    const fs::path trace = dir.path / "trace.jsonl";
    const RunResult run = runSteppe("--headless --seconds 40 --scene " + kPurse + " --input " +
                                    payEveryFrame(dir.path, 40).string() + " --data-dir " + data.string() +
                                    " --trace " + trace.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const RunResult stored = runSteppe("store --data-dir " + data.string() + " get guarded CurrentMoney");
    ASSERT_EQ(stored.exitCode, 0) << stored.output;
    EXPECT_EQ(std::stoi(stored.output), lastMoney(trace));
    EXPECT_GT(lastMoney(trace), 10000);
}

// No room at all: nothing of the run reaches the folder, and the run says so with its exit code.
TEST(OutputFailure, ARunWhoseSavesFailedEndsWithExitCode4) {
    SmallDisk disk("256k");
    if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small file system";
    ASSERT_EQ(runSteppe("store --data-dir " + disk.path().string() + " set plain Seen 1").exitCode, 0);
    std::ofstream filler(disk.path() / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size()))
        ;
    filler.close();
    const RunResult run =
        runSteppe("--headless --frames 30 --scene " + kPurse + " --data-dir " + disk.path().string());
    EXPECT_EQ(run.exitCode, 4) << run.output;
    EXPECT_NE(run.output.find("nothing of this run was saved"), std::string::npos) << run.output;
}

} // namespace
} // namespace steppe
