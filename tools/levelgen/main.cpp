// levelgen [--content DIR] [--check] [--stress FILE]: writes the game's scenes from the level table and its
// parts, each with its navigation mesh baked beside it, or with --check tells which committed scenes differ
// from what it would write (exit 1). --stress writes the levels a stress description names
// (bench/stress.json) into the scenes folder beside it instead.
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/StressLevel.h"

#include <iostream>
#include <string>

namespace {

// Printed as it stands, line breaks and quotes included. The raw literal ends at the first closing
// parenthesis followed directly by a double quote, so the text must not contain that pair.
const char* const kHelp = R"(usage: levelgen [--content DIR] [--check] [--stress FILE]

Writes the splash, the menu and Level1 to Level60 under DIR/scenes (DIR is "content" by default) from the
level table DIR/levels/levels.json, the parts in DIR/levels/parts, the hand changes in DIR/levels/overrides
and the string tables, each scene with its navigation mesh baked beside it.

options:
  --content DIR   the content folder to read and write
  --check         write nothing; name each committed scene that differs from what would be written (exit 1)
  --stress FILE   write the stress levels FILE describes into the scenes folder beside it
  --help          this text

a level's code: its goal letter, the soldiers of each 30 m area in road order, then its features
  K   kill goal: every soldier must fall
  X   exit goal: reach the volume past the last area
  B   boss goal: the commander (the Khan on level 60) must fall
  1-9 one digit an area: the soldiers standing in it ("K233": three areas of 2, 3 and 3)
  hN  N hostages to lead to their gate
  t   the trustee, who keeps an item for the hero
  vN  a village with N villagers
  dN  N deer grazing by the road
  aN  N allied soldiers behind the hero
  wN  N allied wolves
  r   the hero rides (kill goals only)
  f   a ford across the road
  R   a race: reach the finish line before the thief running the lane beside the road
e.g. "X23d3": reach the exit past areas of 2 and 3 soldiers, with three deer.
exit codes: 0 written (or nothing differs), 1 --check found differences, 2 a bad table, part or option
)";

} // namespace

// Reads the options, runs one of the two generators and turns the outcome into an exit code.
// Differing names go to standard output and errors to standard error, so a script can read the
// list alone.
int main(int argc, char** argv) {
    std::string content = "content";
    std::string stress;
    bool check = false;
    // Options are handled in the order given: --help ends the run as soon as it is reached, but a
    // bad option before it wins with exit code 2.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 0;
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--content" && i + 1 < argc) {
            // Takes the following argument as the value and steps over it. An option left last
            // without a value fails the length test above and ends in the usage message.
            content = argv[++i];
        } else if (arg == "--stress" && i + 1 < argc) {
            stress = argv[++i];
        } else {
            std::cerr << "usage: levelgen [--content DIR] [--check] [--stress FILE] (--help lists the level "
                         "codes)\n";
            return 2;
        }
    }
    try {
        std::vector<std::string> differing;
        if (!stress.empty()) {
            steppe::levelgen::StressLevel levels(stress, content);
            // The hook has to be set before write(), which calls it after each file it writes.
            levels.onWritten(steppe::levelgen::navigationBake(content));
            // The scenes folder is a sibling of the description: bench/stress.json leads to
            // bench/scenes.
            differing = levels.write(std::filesystem::path(stress).parent_path() / "scenes", check);
        } else {
            steppe::levelgen::LevelGenerator generator(content);
            generator.onWritten(steppe::levelgen::navigationBake(content));
            differing = generator.write(check);
        }
        for (const std::string& name : differing)
            std::cout << name << ": differs from what the generator writes\n";
        return differing.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        // Errors thrown while reading, building or writing end here, so a failure gives 2 and is
        // not mistaken for a difference, which gives 1.
        std::cerr << "levelgen: " << e.what() << '\n';
        return 2;
    }
}
