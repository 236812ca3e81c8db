/*
 * Parses string tables from literal text and from the content folder and checks what the loader
 * accepts and refuses. Good text gives a table whose entries are looked up by key and then by
 * language; bad text throws a SceneError whose message must lead a translator to the spot. The
 * last test runs the same loader over the real tables, so a broken translation fails here.
 */
#include "platform/localization/StringTable.h"

#include "platform/engine/SceneBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace steppe {
namespace {

// Bare members without the outer braces, so a test can wrap them as one key's value or append a
// further language. The {n} placeholder appears in all six, as the loader demands.
const std::string kSix =
    R"("tr": "Düşman: {n}", "en": "Enemies: {n}", "ar": "الأعداء: {n}", "ru": "Врагов: {n}",
                            "es": "Enemigos: {n}", "ur": "دشمن: {n}")";

TEST(StringTable, ReadsEveryKeyInTheSixLanguages) {
    // The second argument is just the name used in error messages; the text itself comes from the
    // first.
    StringTable table = StringTable::parse("{\"kill_all\": {" + kSix + "}, \"exit\": {" +
                                               R"("tr": "Çık", "en": "Exit", "ar": "خروج", "ru": "Выход",
                                                  "es": "Salida", "ur": "باہر"})" +
                                               "}",
                                           "missions.json");
    ASSERT_NE(table.find("kill_all"), nullptr);
    EXPECT_EQ(table.find("kill_all")->value(SystemLanguage::Russian), "Врагов: {n}");
    EXPECT_EQ(table.find("exit")->value(SystemLanguage::Unknown), "باہر");
    // An absent key gives a null pointer and no exception, so callers have to check before using
    // the result.
    EXPECT_EQ(table.find("boss"), nullptr);
    EXPECT_EQ(table.entries().size(), 2u);
}

// Each refusal is one message naming the file and, where there is one, the key and the language.
TEST(StringTable, RefusesWhatWouldShowWrongToSomePlayers) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> named;
    };
    // In the first case C3 opens a two-byte sequence but 28 is no continuation byte. In the
    // second, C0 AF spells the one-byte character 2F in two bytes, which UTF-8 forbids.
    const std::vector<Case> cases{
        {"invalid UTF-8", "{\"a\": {\"tr\": \"\xC3\x28\"}}", {"T.json", "line 1", "UTF-8"}},
        {"an overlong encoding", "{\"a\": {\"tr\": \"\xC0\xAF\"}}", {"T.json", "UTF-8"}},
        {"a key missing a language",
         R"({"a": {"tr": "x", "en": "x", "ar": "x", "ru": "x", "es": "x"}})",
         {"T.json", "\"a\"", "\"ur\""}},
        {"a placeholder in one language only",
         R"({"a": {"tr": "x", "en": "{n} x", "ar": "x", "ru": "x", "es": "x", "ur": "x"}})",
         {"T.json", "\"a\"", "\"en\"", "{n}"}},
        {"a language the game does not offer",
         "{\"a\": {" + kSix + ", \"fr\": \"Ennemis: {n}\"}}",
         {"T.json", "\"a\"", "\"fr\""}},
        {"a key twice", "{\"a\": {" + kSix + "}, \"a\": {" + kSix + "}}", {"T.json", "\"a\"", "twice"}},
        {"a text that is not a string", R"({"a": {"tr": 3}})", {"T.json", "\"a\"", "\"tr\""}},
        {"not an object", R"(["a"])", {"T.json"}},
        {"not JSON", R"({"a": )", {"T.json", "line 1"}},
    };
    for (const Case& c : cases) {
        try {
            StringTable::parse(c.text, "T.json");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const SceneError& e) {
            // Bad input must yield one fault even when it breaks several rules: {"a": {"tr": 3}}
            // also lacks five languages, yet just the wrong type is reported.
            ASSERT_EQ(e.faults().size(), 1u) << c.what;
            for (const std::string& part : c.named)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// The tables the game ships pass their own loader.
TEST(StringTable, TheShippedTablesAreWhole) {
    int tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(STEPPE_SOURCE_DIR "/content/localization")) {
        // languages.json lives in the same folder but holds the language offer, not texts, so the
        // table loader would not fit it.
        if (entry.path().extension() != ".json" || entry.path().filename() == "languages.json") continue;
        EXPECT_NO_THROW(StringTable::read(entry.path())) << entry.path();
        ++tables;
    }
    // Guards against an empty folder, where the loop would check nothing and the test would still
    // pass.
    EXPECT_GT(tables, 0);
}

} // namespace
} // namespace steppe
