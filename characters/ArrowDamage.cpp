/*
 * Derives an arrow's damage from flags in the guarded store, read again on each call.
 */
#include "characters/ArrowDamage.h"

#include "platform/storage/GuardedStore.h"

namespace steppe {

int arrowDamage(GuardedStore& guarded) {
    int damage = guarded.getInt("Yay2") == 1 || guarded.getInt("Yay3") == 1 ? 160 : 95;
    // Added to either base, so the result is 95, 145, 160 or 210.
    if (guarded.getInt("Selvar") == 1) damage += 50;
    return damage;
}

} // namespace steppe
