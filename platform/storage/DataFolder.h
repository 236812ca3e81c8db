#pragma once

#include <filesystem>

namespace steppe {

// Where the game keeps its stores, analytics and recordings when the command line names no folder. Asking
// here keeps the operating system's conventions (and, on a phone, the app's own storage) out of the game.
class DataFolder {
public:
    // $XDG_DATA_HOME/steppe, else ~/.local/share/steppe, else .steppe in the working folder.
    static std::filesystem::path defaultPath();
};

} // namespace steppe
