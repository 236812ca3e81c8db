#pragma once

namespace steppe {

class GuardedStore;

// What one of the hero's arrows costs whatever it strikes: 160 with the second or third bow, else 95;
// Selvar's arrows 50 more.
int arrowDamage(GuardedStore& guarded);

} // namespace steppe
