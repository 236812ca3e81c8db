#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace steppe {

// Where the game keeps its stores, analytics and recordings when the command line names no folder. Asking
// here keeps the operating system's conventions (and, on a phone, the app's own storage) out of the game.
class DataFolder {
public:
    // $XDG_DATA_HOME/steppe, else ~/.local/share/steppe, else .steppe in the working folder.
    static std::filesystem::path defaultPath();
    // Why `folder` cannot hold a game's files ("is not a folder"), or nothing. A folder not there yet is
    // made when the stores open.
    static std::optional<std::string> problem(const std::filesystem::path& folder);
};

} // namespace steppe
