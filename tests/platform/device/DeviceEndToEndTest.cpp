/*
 * Starts the real program without a window, with device options on the command line and a script
 * that switches the network, and checks what the scene's device report saw. The values come back
 * through the trace file: runPhone reads it line by line and keeps the probe lines in order, and
 * the tests compare that sequence.
 */
#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

const std::string kFixtures = STEPPE_SOURCE_DIR "/tests/fixtures";

struct PhoneRun {
    // Stays -1 until the program has run, so an unfilled result cannot pass for success.
    int exitCode = -1;
    std::string output;
    std::vector<std::pair<std::string, nlohmann::json>> probes;
};

PhoneRun runPhone(const std::string& deviceOptions) {
    steppe::TempDir temp;
    const std::filesystem::path& dir = temp.path;
    PhoneRun run;
    steppe::RunResult result = steppe::runBinary(
        STEPPE_FIXTURE_BINARY,
        "--headless --scenes " + kFixtures + "/scenes --scene DeviceCheck --seconds 1 --data-dir " +
            (dir / "data").string() + " --input " + kFixtures + "/scripts/device-network.json --trace " +
            (dir / "trace.jsonl").string() + " " + deviceOptions);
    run.output = result.output;
    run.exitCode = result.exitCode;
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["kind"] == "probe") run.probes.emplace_back(j["path"], j["value"]);
    }
    return run;
}

TEST(DeviceEndToEnd, CommandLineAndNetworkStepsReachTheDevice) {
    PhoneRun run = runPhone("--language ur --memory 8000 --offline");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The order matters: language, memory and the starting network state come first, then the
    // script's two switches. Starting offline makes the first switch a visible change.
    std::vector<std::pair<std::string, nlohmann::json>> expected{
        {"Phone/DeviceReport.language", 42}, // Urdu has no platform identifier
        {"Phone/DeviceReport.memoryMb", 8000}, {"Phone/DeviceReport.online", false},
        {"Phone/DeviceReport.online", true},   {"Phone/DeviceReport.online", false},
    };
    EXPECT_EQ(run.probes, expected) << run.output;

    PhoneRun plain = runPhone("--language tr");
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    // Stops here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(plain.probes.size(), 5u) << plain.output;
    EXPECT_EQ(plain.probes[0].second, 37);
    // With no memory or offline option the defaults show: 4096 MB and online.
    EXPECT_EQ(plain.probes[1].second, 4096);
    EXPECT_EQ(plain.probes[2].second, true);
}

} // namespace
