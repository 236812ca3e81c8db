/*
 * Reparents object1 under object2 once, at start; if either is unset, nothing is moved.
 */
#include "characters/Child.h"

namespace steppe {

void Child::describe(Describe<Child>& d) {
    d.field("object1", &Child::object1).expected();
    d.field("object2", &Child::object2).expected();
}

void Child::Start() {
    if (object1 && object2) object1->transform().setParent(object2.get(), true);
}

STEPPE_COMPONENT(Child)

} // namespace steppe
