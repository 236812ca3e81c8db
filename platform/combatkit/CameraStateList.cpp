/*
 * Holds the camera states and picks the current one by index or by name. The setters ignore a
 * state that does not exist and keep the one in use, so a bad request never leaves the camera
 * without a state.
 */
#include "platform/combatkit/CameraStateList.h"

#include "platform/engine/World.h"

#include <algorithm>

namespace steppe {

STEPPE_COMPONENT(CameraStateList)

void CameraStateList::describe(Describe<CameraStateList>& d) {
    d.field("states", &CameraStateList::states);
    d.field("current", &CameraStateList::current).atLeast(0);
    d.method("SetState", &CameraStateList::setState);
    d.method("SetStateByName", &CameraStateList::setStateByName);
}

const CameraState* CameraStateList::currentState() const {
    if (states.empty()) return nullptr;
    // `current` is a public field with only a lower bound in describe, so it may lie past the end:
    // with three states, 7 gives the last one.
    return &states[size_t(std::clamp(current, 0, int(states.size()) - 1))];
}

CameraState* CameraStateList::state(int index) {
    return index >= 0 && index < int(states.size()) ? &states[size_t(index)] : nullptr;
}

void CameraStateList::setState(int index) {
    if (state(index)) current = index;
}

void CameraStateList::setStateByName(const std::string& name) {
    // Where two states share a name, the first wins.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) {
            current = int(i);
            return;
        }
    if (hasWorld()) world().log().info("No camera state \"" + name + "\"");
}

void CameraStateList::setSensitivity(int index, float value) {
    if (CameraState* s = state(index)) s->horizontalSensitivity = s->verticalSensitivity = value;
}

} // namespace steppe
