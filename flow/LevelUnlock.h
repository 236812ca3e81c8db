#pragma once

namespace steppe {

class World;

// The level-unlock rule the three completion watchers share: winning the scene "Level" N (1 to 60) writes 1
// under the guarded "Level" N + 1 and sends the analytics event "Level" N "Completed"; other scenes do
// nothing.
class LevelUnlock {
public:
    static void unlockNext(World& world);
};

} // namespace steppe
