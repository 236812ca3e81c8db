#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

#include <string>
#include <vector>

namespace steppe::testing {

// Notes every action a widget event runs on it, with the value it received.
class WidgetRecorder : public Component {
public:
    std::vector<std::string> calls;

    void Got(float value) { calls.push_back("Got " + Json(value).dump()); }
    void Flag(bool value) { calls.push_back(value ? "Flag true" : "Flag false"); }
    void Index(int value) { calls.push_back("Index " + std::to_string(value)); }
    void Poke() { calls.push_back("Poke"); }

    static void describe(Describe<WidgetRecorder>& d);
};

} // namespace steppe::testing
