/*
 * Builds the database first, then the plain store from its entries, then the guarded store over
 * both.
 */
#include "platform/storage/Stores.h"

namespace steppe {

Stores::Stores(const std::filesystem::path& dataDir, StoreObserver* observer)
    : database_(dataDir, observer), plain_(database_, database_.takePlainEntries()),
      guarded_(database_, plain_, database_.takeGuardedEntries(), database_.takeHeldKeys(),
               database_.ledgerLost()) {}

} // namespace steppe
