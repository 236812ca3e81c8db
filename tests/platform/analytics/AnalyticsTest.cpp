/*
 * Records named events through a world's Analytics service and checks where they arrive: in the
 * trace, and in analytics.jsonl under the data folder or in the sink that replaced it. The trace
 * gets its line even when delivery fails, and the failure becomes an error line in the log. Each
 * test works in a temporary folder of its own, and a listener on the trace sorts out the analytics
 * and error lines to be counted.
 */
#include "platform/analytics/Analytics.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdlib.h>

namespace steppe {
namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable string. The path is copied
        // into `dir_` before that string goes out of scope.
        std::string pattern = (std::filesystem::temp_directory_path() / "steppe-analytics-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    void TearDown() override {
        std::error_code error;
        // The overload with an error code keeps a failed cleanup from throwing out of the
        // teardown.
        std::filesystem::remove_all(dir_, error);
    }
    WorldOptions options(std::filesystem::path dataDir) {
        WorldOptions o;
        o.dataDir = std::move(dataDir);
        return o;
    }
    // A missing file gives an empty list, while a line that is not valid JSON throws and fails the
    // test.
    std::vector<nlohmann::json> fileLines() {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dir_ / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    std::filesystem::path dir_;
};

// The listener keeps a pointer to this object, so a Collected stays where it was constructed. It
// sees only lines written after it was made, which is why the tests create it before recording
// anything.
struct Collected {
    std::vector<Trace::Line> analytics;
    std::vector<Trace::Line> errors;
    explicit Collected(World& world) {
        world.trace().addListener([this](const Trace::Line& line) {
            if (line["kind"] == "analytics") analytics.push_back(line);
            if (line["kind"] == "log" && line["level"] == "error") errors.push_back(line);
        });
    }
};

TEST_F(AnalyticsTest, EachEventIsOneLineOfTheFileAndOfTheTrace) {
    {
        World world(options(dir_));
        Collected trace(world);
        for (int frame = 1; frame <= 90; ++frame) {
            world.step(1.0 / 60);
            // Recorded after the step, so the event carries frame 30 and the time 30 / 60 = 0.5 s
            // that the file is checked for below.
            if (frame == 30) world.service<Analytics>().record("Level1Completed");
            if (frame == 90) world.service<Analytics>().record("Level2Completed");
        }
        ASSERT_EQ(trace.analytics.size(), 2u);
        EXPECT_EQ(trace.analytics[1]["name"], "Level2Completed");
        EXPECT_EQ(trace.analytics[1]["frame"], 90);
    }
    {
        World world(options(dir_)); // a later run adds to the same file
        world.step(1.0 / 60);
        world.service<Analytics>().record("Level1Completed");
    }
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 3u);
    // Exactly name, frame and t: a field added to the file's format fails here.
    EXPECT_EQ(lines[0].size(), 3u);
    EXPECT_EQ(lines[0]["name"], "Level1Completed");
    EXPECT_EQ(lines[0]["frame"], 30);
    EXPECT_NEAR(lines[0]["t"].get<double>(), 0.5, 1e-9);
    EXPECT_EQ(lines[1]["name"], "Level2Completed");
    EXPECT_EQ(lines[1]["frame"], 90);
    // The frame count starts over with each world, so the second run's event follows frame 90 with
    // frame 1.
    EXPECT_EQ(lines[2]["frame"], 1);
}

TEST_F(AnalyticsTest, WithoutADataFolderOnlyTheTraceHearsOfIt) {
    World world;
    Collected trace(world);
    world.service<Analytics>().record("Level1Completed");
    EXPECT_EQ(trace.analytics.size(), 1u);
    // An empty folder joined with the file name is a path relative to the working directory, so a
    // stray file would turn up there.
    EXPECT_FALSE(std::filesystem::exists("analytics.jsonl"));
    EXPECT_TRUE(trace.errors.empty());
}

TEST_F(AnalyticsTest, AnotherSinkTakesTheEventsAndAFailureIsOneErrorLine) {
    struct Sink : AnalyticsSink {
        // The service takes ownership of the sink, so the names go to a vector that belongs to the
        // test.
        std::vector<std::string>* names;
        bool accept = true;
        explicit Sink(std::vector<std::string>* n) : names(n) {}
        bool send(const AnalyticsEvent& event) override {
            names->push_back(event.name);
            return accept;
        }
    };
    World world(options(dir_));
    Collected trace(world);
    std::vector<std::string> names;
    auto sink = std::make_unique<Sink>(&names);
    // Moving the unique_ptr does not move the object it points to, so this reference still reaches
    // the sink after the service has taken it.
    Sink& kept = *sink;
    world.service<Analytics>().setSink(std::move(sink));
    world.service<Analytics>().record("Opened");
    kept.accept = false;
    world.service<Analytics>().record("Lost");
    // Each event is offered once: the refused "Lost" is not sent again, but it does get its trace
    // line.
    EXPECT_EQ(names, (std::vector<std::string>{"Opened", "Lost"}));
    EXPECT_EQ(trace.analytics.size(), 2u);
    ASSERT_EQ(trace.errors.size(), 1u);
    EXPECT_NE(trace.errors[0]["text"].get<std::string>().find("Lost"), std::string::npos);
    // The new sink replaces the file rather than adding to it.
    EXPECT_TRUE(fileLines().empty());
}

TEST_F(AnalyticsTest, AnUnwritableDataFolderIsAnErrorNotACrash) {
    // A regular file in the folder's place makes every write below it fail whatever the user's
    // permissions, which read-only bits would not do for root.
    std::ofstream(dir_ / "blocked") << "a file where the folder should be";
    World world(options(dir_ / "blocked"));
    Collected trace(world);
    world.service<Analytics>().record("Level1Completed");
    EXPECT_EQ(trace.analytics.size(), 1u);
    EXPECT_EQ(trace.errors.size(), 1u);
}

TEST_F(AnalyticsTest, ALinkWhereTheFileShouldBeIsKeptAsideAndItsTargetLeftAlone) {
    const std::filesystem::path target = dir_ / "elsewhere.txt";
    std::ofstream(target) << "not the game's\n";
    std::filesystem::create_directory(dir_ / "data");
    std::filesystem::create_symlink(target, dir_ / "data" / "analytics.jsonl");
    {
        World world(options(dir_ / "data"));
        Collected trace(world);
        world.service<Analytics>().record("Level1Completed");
        world.service<Analytics>().record("Level2Completed");
        // Two events but one error: the first moves the link aside, and the second finds an
        // ordinary file.
        ASSERT_EQ(trace.errors.size(), 1u);
        EXPECT_NE(trace.errors[0]["text"].get<std::string>().find("kept aside as"), std::string::npos);
    }
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "not the game's\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "data" / "analytics.jsonl.bad-1"));
    // symlink_status does not follow links; a plain is_regular_file on the path would also accept
    // a link to a regular file.
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status(dir_ / "data" / "analytics.jsonl")));
    std::ifstream kept(dir_ / "data" / "analytics.jsonl");
    int lines = 0;
    for (std::string line; std::getline(kept, line);)
        ++lines;
    // Both events are in the new file, so the one that met the link was not lost.
    EXPECT_EQ(lines, 2);
}

} // namespace
} // namespace steppe
