/*
 * Runs the built program as separate processes on the Purse scene with scripted input, and reads
 * the money from the probe lines of each run's trace. One test gives two runs the same data folder
 * and expects the money to carry over; the other gives none and expects each run to start from 0.
 */
#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <fstream>

namespace steppe {
namespace {

// Returns the probe values in trace order. A file that can't be opened gives an empty list, which
// then fails the comparison, and a line that isn't JSON throws.
std::vector<nlohmann::json> probes(const std::filesystem::path& trace) {
    std::vector<nlohmann::json> values;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["kind"] == "probe") values.push_back(j["value"]);
    }
    return values;
}

TEST(MoneyAcrossRuns, WhatOneRunStoresTheNextRunReadsAndNothingShowsInClear) {
    TempDir dir;
    std::string args = "--headless --scenes " STEPPE_SOURCE_DIR
                       "/tests/fixtures/scenes --scene Purse --seconds 1 "
                       "--input " STEPPE_SOURCE_DIR "/tests/fixtures/scripts/purse-pay.json --data-dir " +
                       (dir.path / "data").string() + " --trace ";
    ASSERT_EQ(runSteppe(args + (dir.path / "first.jsonl").string()).exitCode, 0);
    EXPECT_EQ(probes(dir.path / "first.jsonl"), (std::vector<nlohmann::json>{0, 5}));
    ASSERT_EQ(runSteppe(args + (dir.path / "second.jsonl").string()).exitCode, 0);
    // The script earns 5 per run, so the second run starts from the stored 5 and ends at 10.
    EXPECT_EQ(probes(dir.path / "second.jsonl"), (std::vector<nlohmann::json>{5, 10}));

    RunResult listed = runSteppe("store --data-dir " + (dir.path / "data").string() + " list");
    EXPECT_NE(listed.output.find("guarded\tCurrentMoney\tint\t10"), std::string::npos) << listed.output;
    std::ifstream db(dir.path / "data" / "steppe.db", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(db)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("CurrentMoney"), std::string::npos) << "a guarded key's name is sealed";
}

TEST(MoneyAcrossRuns, WithoutADataFolderARunKeepsItsMoneyToItselfAndLeavesNoFile) {
    // Home, data home, temporary folder and working folder all point into one empty folder.
    TempDir home;
    // The traces need a folder of their own, since the home folder must still be empty at the end.
    TempDir traces;
    std::string args =
        "--headless --scenes " STEPPE_SOURCE_DIR "/tests/fixtures/scenes --scene Purse --seconds 1 "
        "--input " STEPPE_SOURCE_DIR "/tests/fixtures/scripts/purse-pay.json --trace ";
    std::string h = home.path.string();
    std::string env = "cd " + h + " && HOME=" + h + " XDG_DATA_HOME=" + h + "/data TMPDIR=" + h + " ";
    for (const char* run : {"first.jsonl", "second.jsonl"}) {
        RunResult result = runBinary(env + STEPPE_BINARY, args + (traces.path / run).string());
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(probes(traces.path / run), (std::vector<nlohmann::json>{0, 5})) << run;
    }
    EXPECT_TRUE(std::filesystem::is_empty(home.path));
}

} // namespace
} // namespace steppe
