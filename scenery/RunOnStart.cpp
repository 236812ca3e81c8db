#include "scenery/RunOnStart.h"

namespace steppe {

void RunOnStart::describe(Describe<RunOnStart>& d) {
    d.field("Active", &RunOnStart::Active);
    d.field("time", &RunOnStart::time).atLeast(0);
    d.field("OnStart", &RunOnStart::OnStart);
    d.method("Baslat", &RunOnStart::Baslat);
}

void RunOnStart::Start() {
    if (Active) invoke("Baslat", time);
}

void RunOnStart::Baslat() {
    OnStart.invoke();
}

STEPPE_COMPONENT(RunOnStart)

} // namespace steppe
