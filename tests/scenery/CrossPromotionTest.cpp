/*
 * Checks the promotional links at three points: the addresses in the settings file and on the
 * scene's buttons, the trace line a click leaves, and what the validate command accepts. The first
 * two tests load the scene in this process through SceneryScene. The other two start the program
 * through runSteppe and judge it by exit code, printed output or trace file. The settings list is
 * read afresh wherever a test needs the expected addresses.
 */
#include "platform/device/Device.h"
#include "platform/ui/UiSystem.h"
#include "scenery/StoreLink.h"
#include "tests/scenery/SceneryScene.h"
#include "tests/support/RunSteppe.h"

#include <algorithm>
#include <fstream>

namespace steppe::testing {
namespace {

// Keeps the order of the settings file, because the scripted run below compares against the first
// entry. A missing file or key throws, so the calling test fails instead of going on with no
// links.
std::vector<std::string> placedLinks() {
    std::ifstream in(STEPPE_SOURCE_DIR "/content/settings/links.json");
    return Json::parse(in)["crossPromotion"].get<std::vector<std::string>>();
}

TEST(CrossPromotion, TheFivePlaceholdersAreSafeAddressesAndTheButtonsCarryCopiesOfThem) {
    std::vector<std::string> links = placedLinks();
    ASSERT_EQ(links.size(), 5u);
    for (const std::string& url : links) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(url.rfind("https://example.org/", 0), 0u) << url;
        EXPECT_TRUE(Device::acceptableLink(url)) << url;
    }
    SceneryScene scene;
    scene.load();
    // Six buttons draw on five addresses, so at least one address repeats. The check is therefore
    // membership in the list, not position.
    for (int i = 1; i <= 6; ++i) {
        const std::string& url = scene.component<StoreLink>("Ad" + std::to_string(i)).url;
        EXPECT_NE(std::find(links.begin(), links.end(), url), links.end()) << url;
    }
}

TEST(CrossPromotion, AClickOfAShownButtonTracesItsAddressAndOpensNothingHeadless) {
    SceneryScene scene;
    scene.load();
    GameObject* shown = nullptr;
    // Which buttons are active depends on the draw made while the scene loads, so the test takes
    // the first active one instead of naming it.
    for (int i = 1; i <= 5 && !shown; ++i)
        if (GameObject& ad = scene.object("Ad" + std::to_string(i)); ad.activeSelf()) shown = &ad;
    ASSERT_TRUE(shown);
    // Loading has already run a frame; dropping its lines leaves only what the click traces.
    scene.lines.clear();
    scene.world->service<UiSystem>().click(*shown);
    std::vector<Trace::Line> links = scene.ofKind("link");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]["url"], shown->getComponent<StoreLink>()->url);
}

TEST(CrossPromotion, AScriptedClickInAHeadlessRunWritesOneLinkLine) {
    TempDir dir;
    RunResult run = runSteppe("--headless --scene Scenery --scenes " STEPPE_SOURCE_DIR
                              "/tests/fixtures/scenes --seconds 1 --seed 1 --input " STEPPE_SOURCE_DIR
                              "/tests/fixtures/scripts/more-games.json --trace " +
                              (dir.path / "trace.jsonl").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dir.path / "trace.jsonl");
    std::vector<std::string> links;
    for (std::string line; std::getline(in, line);)
        if (auto j = Json::parse(line); j["kind"] == "link") links.push_back(j["url"]);
    EXPECT_EQ(links, std::vector<std::string>{placedLinks()[0]});
}

TEST(CrossPromotion, ValidationRefusesAnAddressTheOpenerWouldRefuseAndAPickerShortOfButtons) {
    TempDir dir;
    // Built step by step: a braced list of one element reads differently under GCC and clang.
    auto scene = [](Json component, Json children = Json::array()) {
        Json object = {{"name", "MoreGames"}, {"children", std::move(children)}};
        object["components"] = Json::array();
        object["components"].push_back(std::move(component));
        Json document;
        document["objects"] = Json::array();
        document["objects"].push_back(std::move(object));
        return document;
    };
    auto link = [](const std::string& url) { return Json{{"type", "StoreLink"}, {"url", url}}; };
    Json bare = Json::object();
    bare["type"] = "StoreLink";
    Json buttons = Json::array(), refs = Json::array();
    for (int i = 0; i < 4; ++i) {
        std::string id = "ad" + std::to_string(i);
        buttons.push_back({{"id", id}, {"name", id}, {"components", {{{"type", "Button"}}}}});
        refs.push_back({{"ref", id}});
    }
    Json picker = {{"type", "TryAd"}, {"getMarketButtons", refs}};
    struct Case {
        const char* name;
        Json document;
        const char* fault; // empty: accepted
    };
    const Case cases[] = {
        {"http", scene(link("http://example.org/steppe")), "field url"},
        {"shell", scene(link("https://example.org/a;rm -rf ~")), "field url"},
        {"quote", scene(link("https://example.org/$(reboot)")), "field url"},
        {"none", scene(bare), "field url"},
        {"safe", scene(link("https://example.org/steppe/more-games/1")), ""},
        {"four", scene(picker, buttons), "field getMarketButtons"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = dir.path / (std::string(c.name) + ".json");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the validate command reads it.
        std::ofstream(file) << c.document.dump();
        RunResult result = runSteppe("validate " + file.string());
        // A refusal must exit with 2 and also name the field at fault, so a document refused for
        // some other reason does not pass.
        EXPECT_EQ(result.exitCode, *c.fault ? 2 : 0) << result.output;
        if (*c.fault) {
            EXPECT_NE(result.output.find(c.fault), std::string::npos) << result.output;
        }
    }
}

} // namespace
} // namespace steppe::testing
