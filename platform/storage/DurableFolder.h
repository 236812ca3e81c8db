#pragma once

namespace steppe {

// Where a written file is not yet kept for good when its write returns (the browser keeps the data folder
// in memory and copies it to IndexedDB), asks for it to be kept now; the stores call it after every commit.
// On the desktop the writes themselves are synced, so there is nothing left to do.
class DurableFolder {
public:
    static void flush();
};

} // namespace steppe
