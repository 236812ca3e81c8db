#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace steppe {

// The one way a JSON file of ours is read: scenes, templates, clips, string tables, item lists, input
// scripts. Refuses whatever the parser or the game could not hold, with one message naming the file.
class JsonFile {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr std::uintmax_t kMaxBytes = 16u << 20;

    // Throws SceneError when the file is not a regular file, is larger than kMaxBytes, does not parse,
    // nests deeper than kMaxDepth, holds a number a double cannot hold or writes a key twice in one object.
    static nlohmann::ordered_json read(const std::filesystem::path& file);
    // The file's bytes, under the same checks of its kind and size, for readers that look at the bytes first.
    static std::string readText(const std::filesystem::path& file);
    // The same checks, for text already in memory; `name` names it in messages.
    static nlohmann::ordered_json parse(std::string_view text, const std::string& name);
};

} // namespace steppe
