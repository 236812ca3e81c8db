#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>

namespace steppe {

// `steppe store --data-dir DIR (list | get STORE KEY | set STORE KEY VALUE | delete STORE KEY)`, STORE being
// plain or guarded; args are what follows the data folder. Shows and edits the entries as stored: a guarded
// get does not apply the read rule. A plain value is stored as an int if it reads as one, else as a float,
// else as a string; a whole number outside the int range is refused. `list` prints
// "STORE<tab>KEY<tab>TYPE<tab>VALUE" lines, plain first, keys in order.
// Exit codes: 0 done, 1 no such entry or the store could not be opened or saved, 2 bad usage or value.
int runStoreCommand(const std::filesystem::path& dataDir, std::span<const std::string> args,
                    std::ostream& out, std::ostream& err);

} // namespace steppe
