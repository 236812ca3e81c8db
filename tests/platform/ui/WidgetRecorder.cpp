/*
 * Lets scene actions call the recorder's methods by name and registers the type so that scene JSON
 * can put it on objects.
 */
#include "tests/platform/ui/WidgetRecorder.h"

namespace steppe::testing {

void WidgetRecorder::describe(Describe<WidgetRecorder>& d) {
    d.method("Got", &WidgetRecorder::Got);
    d.method("Flag", &WidgetRecorder::Flag);
    d.method("Index", &WidgetRecorder::Index);
    d.method("Poke", &WidgetRecorder::Poke);
}

} // namespace steppe::testing

namespace steppe {
using testing::WidgetRecorder;
STEPPE_COMPONENT(WidgetRecorder)
} // namespace steppe
