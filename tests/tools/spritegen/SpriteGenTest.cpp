#include "platform/engine/JsonFile.h"
#include "render/WidgetPainter.h"
#include "tools/spritegen/SpriteBook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace steppe::spritegen {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
const fs::path kContent = fs::path(STEPPE_SOURCE_DIR) / "content";

TEST(SpriteGen, TheCommittedPicturesAreTheToolsOwnBytesEveryTime) {
    std::map<std::string, Picture> first = drawSprites(), second = drawSprites();
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, picture] : first)
        EXPECT_EQ(picture.png(), second.at(name).png()) << name << " is not drawn the same twice";
    EXPECT_EQ(std::system((std::string(SPRITEGEN_BINARY) + " --check").c_str()), 0)
        << "run build/tools/spritegen/spritegen and commit content/sprites";
}

// Every picture a shipped scene or template names is one the painter draws itself or a file the tool drew:
// none is left a plain rectangle.
TEST(SpriteGen, EveryPictureTheScenesNameIsThere) {
    // The fields that name a picture: an image's own, and those behaviours put into an image.
    const std::set<std::string> fields = {"sprite",       "bg1",           "bg2", "bg3", "kilittexture",
                                          "pausedSprite", "runningSprite", "BW",  "Swrd"};
    std::set<std::string> named;
    std::function<void(const Json&)> visit = [&](const Json& node) {
        if (node.is_object()) {
            for (auto it = node.begin(); it != node.end(); ++it)
                if (fields.count(it.key()) && it.value().is_string() &&
                    !it.value().get<std::string>().empty())
                    named.insert(it.value().get<std::string>());
            for (const auto& [key, value] : node.items())
                visit(value);
        } else if (node.is_array()) {
            for (const Json& item : node)
                visit(item);
        }
    };
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::recursive_directory_iterator(kContent / folder))
            if (entry.path().extension() == ".json") visit(JsonFile::read(entry.path()));
    EXPECT_GT(named.size(), 20u);
    for (const std::string& name : named)
        EXPECT_TRUE(WidgetPainter::drawsItself(name) || fs::exists(kContent / "sprites" / (name + ".png")))
            << "no picture \"" << name << "\"";
}

} // namespace
} // namespace steppe::spritegen
