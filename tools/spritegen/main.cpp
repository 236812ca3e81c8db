// Draws the game's pictures into content/sprites. `--check` writes nothing and names each committed picture
// that differs from what it would draw (exit code 1).
#include "tools/spritegen/SpriteBook.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

// Draws all the pictures first, then encodes them one by one in name order, either comparing with
// the file on disk or overwriting it. Exit code 2 means bad arguments or a failed write.
int main(int argc, char** argv) {
    fs::path content = STEPPE_CONTENT_DIR;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "--content" && i + 1 < argc) {
            // Takes the value along with the flag; a trailing --content without one falls through
            // to the usage message.
            content = argv[++i];
        } else {
            std::cerr << "usage: spritegen [--content DIR] [--check]\n";
            return 2;
        }
    }
    int differing = 0;
    for (const auto& [name, picture] : steppe::spritegen::drawSprites()) {
        fs::path file = content / "sprites" / (name + ".png");
        std::vector<uint8_t> bytes = picture.png();
        if (check) {
            std::ifstream in(file, std::ios::binary);
            // A file that cannot be opened reads as empty, so a missing picture counts as
            // differing. Encoded bytes are compared, not pixels.
            std::vector<uint8_t> committed((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
            if (committed != bytes) {
                std::cout << file.string() << " differs\n";
                ++differing;
            }
            continue;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open also shows here: ofstream creates no directories, so sprites must already
        // exist.
        if (!out) {
            std::cerr << "cannot write " << file.string() << "\n";
            return 2;
        }
    }
    return differing == 0 ? 0 : 1;
}
