#pragma once

#include "platform/engine/Ref.h"

namespace steppe {

class MoneyManager;
class World;

// How the watchers that win a level (its exit, its kill goal, its boss) end it.
class LevelWin {
public:
    // The watcher takes the win, so the action bar's own path does not pay a second time.
    static void claim(World& world);
    // Time stops, the next level opens, the watcher's menu shows and one coin is paid; runs and the bot
    // hear of the win, whatever the scene is called.
    static void complete(World& world, const ObjectRef& menu, MoneyManager* money);
};

} // namespace steppe
