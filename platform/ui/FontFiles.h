#pragma once

#include <filesystem>

namespace steppe {

// The font files text is drawn with, one for each script the game writes in. Text shaping takes them from
// here, so where fonts live (system folders here, the app's own files on a phone) stays out of the game.
struct FontFiles {
    std::filesystem::path latin;    // Latin and Cyrillic
    std::filesystem::path fallback; // whatever the latin font lacks
    std::filesystem::path arabic;   // Arabic script
    std::filesystem::path urdu;     // Arabic script with letters only Urdu uses, in Nastaliq

    // Noto Sans, DejaVu Sans, Noto Naskh Arabic and Noto Nastaliq Urdu as Debian installs them
    // (fonts-noto-core, fonts-dejavu-core).
    static FontFiles installed();
};

} // namespace steppe
