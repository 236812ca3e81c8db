/*
 * Publishes Quit under its name and passes the call on to the world's Device service as a request.
 */
#include "settings/QuitGame.h"

#include "platform/device/Device.h"
#include "platform/engine/World.h"

namespace steppe {

void QuitGame::describe(Describe<QuitGame>& d) {
    d.method("Quit", &QuitGame::Quit);
}

void QuitGame::Quit() {
    world().service<Device>().requestQuit();
}

STEPPE_COMPONENT(QuitGame)

} // namespace steppe
