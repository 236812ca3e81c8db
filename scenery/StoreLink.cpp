#include "scenery/StoreLink.h"

#include "platform/device/Device.h"
#include "platform/engine/World.h"

namespace steppe {

namespace {

// A scene never carries an address the opener would refuse: only https, no shell characters or spaces.
void checkAddress(const StoreLink& link, ValidationReport& report) {
    // An unset address is the field's own fault.
    if (!link.url.empty() && !Device::acceptableLink(link.url))
        report.refuse("url", Json(link.url).dump() + " is not an https address the game may open");
}

} // namespace

void StoreLink::describe(Describe<StoreLink>& d) {
    d.field("url", &StoreLink::url).required();
    d.method("Open", &StoreLink::Open);
    d.check(checkAddress);
}

void StoreLink::Open() {
    world().service<Device>().openLink(url);
}

STEPPE_COMPONENT(StoreLink)

} // namespace steppe
