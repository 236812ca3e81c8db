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
    // nests deeper than kMaxDepth or holds a number a double cannot hold.
    static nlohmann::ordered_json read(const std::filesystem::path& file);
    // The same checks, for text already in memory; `name` names it in messages.
    static nlohmann::ordered_json parse(std::string_view text, const std::string& name);
};

} // namespace steppe
