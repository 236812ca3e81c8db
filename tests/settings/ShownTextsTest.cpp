/*
 * Runs ShownTexts over the shipped content, then over small made-up documents to show that the
 * checker itself catches what it should. The first test also reads each string table with
 * StringTable and expects no exception. Both tests take their tables from the real content folder,
 * so the second depends on entries of the hud table.
 */
#include "tests/support/ShownTexts.h"
#include "platform/localization/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace steppe::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const fs::path kContent = fs::path(STEPPE_SOURCE_DIR) / "content";

// Every scene and template the game ships, and every string table they read.
TEST(ShownTexts, EveryShippedWordComesFromAStringTableInAllSixLanguages) {
    for (const auto& entry : fs::directory_iterator(kContent / "localization")) {
        if (entry.path().extension() != ".json") continue;
        EXPECT_NO_THROW(StringTable::read(entry.path())) << entry.path();
    }
    // One checker serves all the files, since it keeps each table it has read.
    ShownTexts check(kContent);
    int files = 0;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::recursive_directory_iterator(kContent / folder)) {
            if (entry.path().extension() != ".json") continue;
            ++files;
            std::string file = fs::relative(entry.path(), kContent).string();
            for (const std::string& fault : check.faults(JsonFile::read(entry.path()), file))
                ADD_FAILURE() << fault;
        }
    // A moved or emptied folder would yield no faults and pass unnoticed, so more than 60 files
    // must have been seen.
    EXPECT_GT(files, 60);
}

// The faults the check is there for, each in a small document of its own.
TEST(ShownTexts, NamesEveryWordNotFromATable) {
    auto object = [](const char* name, Json components) {
        // Clang reads a braced list of one component as that component.
        if (!components.is_array()) components = Json::array({std::move(components)});
        return Json{{"name", name}, {"components", std::move(components)}};
    };
    auto text = [](const char* shown) { return Json{{"type", "Text"}, {"text", shown}}; };
    auto localized = [](Json entry) { return Json{{"type", "LocalizedText"}, {"text", std::move(entry)}}; };
    const Json attack = {{"table", "hud"}, {"key", "Attack"}};
    struct Case {
        const char* what;
        Json object;
        bool fault;
    };
    // Empty texts hold no word, so in those cases the fault can come only from the entry: the
    // inline one with just tr and en lacks ar, ru, es and ur. "Saldır" passes beside the Attack
    // entry because it equals one of its six texts; "Vur" equals none. A CanManager is checked
    // only when the document also has a HeadsUpText, so the potion cases carry both.
    const Case cases[] = {
        {"digits and signs", object("Score", {text("12 / 40 %")}), false},
        {"a word of the table", object("Attack", {text("Saldır"), localized(attack)}), false},
        {"a word of no table", object("Attack", {text("Saldır")}), true},
        {"a word the table does not hold", object("Attack", {text("Vur"), localized(attack)}), true},
        {"a key the table lacks",
         object("Attack", {text(""), localized({{"table", "hud"}, {"key", "Nope"}})}), true},
        {"an inline text short of a language",
         object("Attack", {text(""), localized({{"tr", "Saldır"}, {"en", "Attack"}})}), true},
        {"written-out options", object("Quality", {{{"type", "Dropdown"}, {"options", {"Low", "High"}}}}),
         true},
        {"a potion message of no table",
         object("Hero", {{{"type", "HeadsUpText"}}, {{"type", "CanManager"}}}), true},
        {"a potion message of the table",
         object("Hero",
                {{{"type", "HeadsUpText"}},
                 {{"type", "CanManager"}, {"fullMessage", {{"table", "hud"}, {"key", "HealthFull"}}}}}),
         false},
    };
    // For the cases to come out as listed, hud must hold Attack and HealthFull in six languages
    // and must not hold Nope.
    ShownTexts check(kContent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto faults = check.faults(Json{{"objects", Json::array({c.object})}}, "case.json");
        EXPECT_EQ(faults.empty(), !c.fault) << (faults.empty() ? "" : faults.front());
    }
}

} // namespace
} // namespace steppe::testing
