/*
 * Checks how localized widgets pick and refresh their text, how bad text is refused at load, and
 * how the offered languages and the first language are chosen. A test writes JSON into a temporary
 * content folder, loads it as a scene, switches the language on the Localization service and reads
 * the Text component or the recorded trace lines. Files that shape the service, such as
 * languages.json, have to be written before the world is first asked for, because the world is
 * created on that first request.
 */
#include "platform/localization/Localization.h"
#include "platform/device/Device.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/localization/LocalizedText.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdlib.h>

namespace steppe {
namespace {

using Json = nlohmann::ordered_json;

// A world over its own content folder, so each test writes the string tables and offers it needs.
class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() : content_(makeDir()) {}
    ~LocalizationTest() override {
        // The error_code overload keeps a failed delete from throwing out of the destructor, which
        // would end the whole test run.
        std::error_code error;
        std::filesystem::remove_all(content_, error);
    }
    // The device language counts just for the call that creates the world; later calls return the
    // same world and ignore the argument.
    World& world(SystemLanguage device = SystemLanguage::English) {
        if (!world_) {
            WorldOptions options;
            options.contentDir = content_;
            world_ = std::make_unique<World>(options);
            world_->trace().addListener([this](const Trace::Line& line) { lines_.push_back(line); });
            // Set before the world is handed out, so the Localization service can take its first
            // language from the device.
            world_->service<Device>().setSystemLanguage(device);
        }
        return *world_;
    }
    void writeContent(const std::string& relative, const Json& document) {
        // An ofstream does not create folders, and names such as localization/Menu.json need one.
        std::filesystem::create_directories((content_ / relative).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a load reads it.
        std::ofstream(content_ / relative) << document.dump();
    }
    void load(const std::string& name, Json scene) {
        writeContent(name + ".json", scene);
        world().scenes().loadNow((content_ / (name + ".json")).string());
    }
    // The text argument is either an inline map from language code to string or a reference with
    // "table" and "key"; the load tests also pass broken forms.
    static Json label(const std::string& name, Json text) {
        // The JSON library reads a brace list of string-keyed pairs as an object and other lists
        // as arrays, so the extra braces around each component are what make "components" an array
        // of objects.
        return {{"name", name},
                {"components", {{{"type", "Text"}}, {{"type", "LocalizedText"}, {"text", std::move(text)}}}}};
    }
    // The result refers to the string inside the Text component, so copy it if it must outlive the
    // next language change. Inactive objects are found as well, which the Hidden checks rely on.
    const std::string& shown(const std::string& name) {
        for (GameObject* object : world().objects())
            if (object->name() == name) return object->getComponent<Text>()->text();
        throw std::logic_error("no " + name);
    }
    // Errors pile up over the life of the fixture, so later counts in a test include the earlier
    // ones.
    std::vector<std::string> errors() const {
        std::vector<std::string> found;
        for (auto& line : lines_)
            if (line["kind"] == "log" && line["level"] == "error") found.push_back(line["text"]);
        return found;
    }

    static std::filesystem::path makeDir() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and not
        // a literal.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "steppe-localization-XXXXXX").string();
        return mkdtemp(pattern.data());
    }
    std::filesystem::path content_;
    std::unique_ptr<World> world_;
    std::vector<Trace::Line> lines_;
};

// Russian and Spanish are left out here so the fallback can be tested. A string table must have
// all six languages, hence the second set.
const Json kPlay{{"tr", "Oyna"}, {"en", "Play"}, {"ar", "العب"}, {"ur", "کھیلیں"}};
const Json kPlaySix{{"tr", "Oyna"},   {"en", "Play"},  {"ar", "العب"},
                    {"ru", "Играть"}, {"es", "Jugar"}, {"ur", "کھیلیں"}};

TEST_F(LocalizationTest, TheTextWidgetFollowsTheLanguageByItself) {
    load("Menu", {{"objects", {label("Play", kPlay), label("Hidden", kPlay)}}});
    GameObject* hidden = world().find("Hidden");
    hidden->setActive(false);
    EXPECT_EQ(shown("Play"), "Play");

    auto& localization = world().service<Localization>();
    localization.setCurrent(SystemLanguage::Turkish);
    EXPECT_EQ(shown("Play"), "Oyna");
    // An inactive widget keeps its old text through the change and catches up when it is
    // activated.
    EXPECT_EQ(shown("Hidden"), "Play");
    hidden->setActive(true);
    EXPECT_EQ(shown("Hidden"), "Oyna");

    localization.setCurrent(SystemLanguage::Unknown);
    EXPECT_EQ(shown("Play"), "کھیلیں");
    // No Russian value: the fallback language's shows rather than nothing.
    localization.setCurrent(SystemLanguage::Russian);
    EXPECT_EQ(shown("Play"), "Play");

    std::vector<std::string> texts;
    for (auto& line : lines_)
        if (line["kind"] == "text" && line["object"] == "Play") texts.push_back(line["text"]);
    // One trace line per text shown: English at load, Turkish, the "ur" text for Unknown, then
    // English again as the fallback for Russian. A redundant refresh would add a line and fail
    // here.
    EXPECT_EQ(texts, (std::vector<std::string>{"Play", "Oyna", "کھیلیں", "Play"}));

    // A destroyed widget no longer hears the change.
    world().destroy(*world().find("Play"));
    // The step gives the destroy a frame to finish, so the next language change runs with the
    // widget gone.
    world().step(1.0 / 60);
    localization.setCurrent(SystemLanguage::Turkish);
    EXPECT_EQ(shown("Hidden"), "Oyna");
}

TEST_F(LocalizationTest, StringTablesAndInlineValuesAreCheckedAtLoad) {
    writeContent("localization/Menu.json", {{"Play", kPlaySix}});
    writeContent("localization/Odd.json", {{"Play", kPlaySix}, {"Odd", {{"xx", "?"}}}});
    load("Menu", {{"objects", {label("Play", {{"table", "Menu"}, {"key", "Play"}})}}});
    world().service<Localization>().setCurrent(SystemLanguage::Arabic);
    EXPECT_EQ(shown("Play"), "العب");

    struct Case {
        Json text;
        // A piece of the error message that points at the fault. The object name "Broken" must
        // appear in the message as well.
        std::string mentions;
    };
    // The cases cover a missing key, a missing table, a table name with a path in it, an unknown
    // language code, a value that is not a string and a text that is not an object.
    for (const Case& c : {Case{{{"table", "Menu"}, {"key", "Quit"}}, "Quit"},
                          Case{{{"table", "Missing"}, {"key", "Play"}}, "Missing"},
                          Case{{{"table", "../Menu"}, {"key", "Play"}}, "../Menu"},
                          // One bad key refuses the whole table, whichever key the scene asks for.
                          Case{{{"table", "Odd"}, {"key", "Play"}}, "xx"},
                          Case{{{"en", "Play"}, {"klingon", "Play"}}, "klingon"}, Case{{{"en", 3}}, "\"en\""},
                          Case{"Play", "object"}}) {
        try {
            load("Bad", {{"objects", {label("Broken", c.text)}}});
            ADD_FAILURE() << "accepted " << c.text.dump();
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Broken"), std::string::npos) << e.what();
        }
    }
}

TEST_F(LocalizationTest, TheOfferAndTheFirstLanguageComeFromSettingsAndTheDevice) {
    struct Case {
        SystemLanguage device;
        SystemLanguage first;
    };
    for (Case c : {Case{SystemLanguage::Turkish, SystemLanguage::Turkish},
                   Case{SystemLanguage::Unknown, SystemLanguage::Unknown},
                   Case{SystemLanguage::French, SystemLanguage::English}}) {
        // A separate world per case, because the fixture's world takes its device language just
        // once. With no languages.json of its own it offers the default six; French is not among
        // them, so English comes first.
        World plain;
        plain.service<Device>().setSystemLanguage(c.device);
        EXPECT_EQ(plain.service<Localization>().current(), c.first) << languageName(c.device);
        EXPECT_EQ(plain.service<Localization>().available(),
                  (std::vector<SystemLanguage>{SystemLanguage::Turkish, SystemLanguage::English,
                                               SystemLanguage::Arabic, SystemLanguage::Russian,
                                               SystemLanguage::Spanish, SystemLanguage::Unknown}));
    }

    writeContent("localization/languages.json", {{"languages", {"en", "tr", "es"}}, {"fallback", "tr"}});
    auto& localization = world(SystemLanguage::Arabic).service<Localization>();
    // Arabic is outside the offer written above, so the file's fallback, Turkish, is used and not
    // the default English.
    EXPECT_EQ(localization.current(), SystemLanguage::Turkish);
    EXPECT_EQ(localization.available(),
              (std::vector<SystemLanguage>{SystemLanguage::English, SystemLanguage::Turkish,
                                           SystemLanguage::Spanish}));
    localization.setCurrent(SystemLanguage::Arabic);
    // Choosing a language that is not offered changes nothing and logs one error.
    EXPECT_EQ(localization.current(), SystemLanguage::Turkish);
    EXPECT_EQ(errors().size(), 1u);

    localization.setCurrent(SystemLanguage::Spanish);
    // Scene settings narrow the offer while that scene is loaded. Spanish is current and no longer
    // offered, and the fallback Turkish is not offered either, so English takes over.
    load("English", {{"settings", {{"languages", {"en"}}}}, {"objects", Json::array()}});
    EXPECT_EQ(localization.available(), std::vector<SystemLanguage>{SystemLanguage::English});
    EXPECT_EQ(localization.current(), SystemLanguage::English);
    load("Next", {{"objects", Json::array()}});
    // A scene without its own setting goes back to the three languages of languages.json.
    EXPECT_EQ(localization.available().size(), 3u);

    load("Odd", {{"settings", {{"languages", {"en", "xx"}}}}, {"objects", Json::array()}});
    // One unknown code discards the scene's whole list, "en" included. The scene still loads, and
    // the fault is logged instead of thrown.
    EXPECT_EQ(localization.available().size(), 3u);
    // One error from the refused Arabic and one from this scene. ASSERT stops here on a mismatch,
    // so back() is not called on an empty list.
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors().back().find("xx"), std::string::npos);
}

} // namespace
} // namespace steppe
