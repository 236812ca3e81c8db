/*
 * Runs `validate` on scenes whose reference lists are too short and checks that the refusal states
 * both the length wanted and the length found. One scene is the menu from the content folder with
 * a button erased; the others are small lock panels built in memory. A document goes to a
 * temporary file, the program reads it, and its exit code and output are compared with the case.
 */
#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace steppe {
namespace {

using Json = nlohmann::ordered_json;

const std::string kSource = STEPPE_SOURCE_DIR;

Json readJson(const std::string& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

// The first component (depth first) of this type that sets this field.
Json* componentOf(Json& objects, const std::string& type, const std::string& field) {
    // An object's own components are tried before its children. The result points into `objects`,
    // so a caller can edit the document through it; it is null when nothing matches.
    for (Json& o : objects) {
        if (o.contains("components"))
            for (Json& c : o["components"])
                if (c["type"] == type && c.contains(field)) return &c;
        if (o.contains("children"))
            if (Json* found = componentOf(o["children"], type, field)) return found;
    }
    return nullptr;
}

Json widgets(const std::string& prefix, int count) {
    Json objects = Json::array();
    for (int i = 0; i < count; ++i)
        objects.push_back(
            {{"id", prefix + std::to_string(i)},
             {"name", prefix + std::to_string(i)},
             {"components", {{{"type", "RectTransform"}}, {{"type", prefix == "B" ? "Image" : "Text"}}}}});
    return objects;
}

// Prefix and index match the ids made by widgets: `refs("B", 2)` names B0 and B1.
Json refs(const std::string& prefix, int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"ref", prefix + std::to_string(i)}});
    return list;
}

// A three-button lock panel with `buttons` buttons and `labels` labels.
Json lockPanel(int buttons, int labels) {
    // Three buttons and three labels exist whatever the arguments, so lockPanel(2, 3) has a short
    // list but no dangling ref.
    Json objects = widgets("B", 3);
    for (Json& label : widgets("L", 3))
        objects.push_back(label);
    objects.push_back({{"name", "Panel"},
                       {"components",
                        {{{"type", "LevelKilit"},
                          {"Leveller", refs("B", buttons)},
                          {"LevelSayilari", refs("L", labels)}}}}});
    return {{"objects", objects}};
}

TEST(ShortLists, AListTheRuleGivesALengthIsRefusedWhenShorterWithBothLengths) {
    Json menu = readJson(kSource + "/content/scenes/Menu.json");
    Json* changer = componentOf(menu["objects"], "LoadScene", "Leveller");
    ASSERT_TRUE(changer) << "the menu's level-select screen";
    (*changer)["Leveller"].erase((*changer)["Leveller"].size() - 1);

    struct Case {
        const char* what;
        Json document;
        std::vector<std::string> says; // every one in the refusal
    };
    // The cases copy `menu`, so the erase above, which leaves 59 of 60 buttons, has to come first.
    const Case cases[] = {
        {"the level select with 59 level buttons",
         menu,
         {"component LoadScene", "field Leveller", "all 60 levels", "holds 59"}},
        {"the lock panel with two buttons",
         lockPanel(2, 3),
         {"object \"Panel\"", "field Leveller", "levels 1 to 3", "holds 2"}},
        {"the lock panel with no labels",
         lockPanel(3, 0),
         {"object \"Panel\"", "field LevelSayilari", "levels 1 to 3", "holds 0"}},
    };
    TempDir temp;
    for (const Case& c : cases) {
        const auto file = temp.path / "Short.json";
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the program reads it.
        std::ofstream(file) << c.document.dump();
        RunResult run = runSteppe("validate " + file.string());
        EXPECT_EQ(run.exitCode, 2) << c.what << "\n" << run.output;
        for (const std::string& part : c.says)
            EXPECT_NE(run.output.find(part), std::string::npos) << c.what << ": " << part << "\n"
                                                                << run.output;
    }
    // Whole, the same files pass.
    std::ofstream(temp.path / "Whole.json") << lockPanel(3, 3).dump();
    EXPECT_EQ(runSteppe("validate " + (temp.path / "Whole.json").string()).exitCode, 0);
}

} // namespace
} // namespace steppe
