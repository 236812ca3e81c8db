#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

#include <string>

namespace steppe {

// Opens a store page through the device's link opener: the action of a cross-promotion button. The
// address is copied into the scene from content/settings/links.json.
class StoreLink : public Behaviour {
public:
    std::string url;

    void Open();

    static void describe(Describe<StoreLink>& d);
};

} // namespace steppe
