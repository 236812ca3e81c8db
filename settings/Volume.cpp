#include "settings/Volume.h"

#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

namespace steppe {

void Volume::describe(Describe<Volume>& d) {
    d.field("sd", &Volume::sd);
    d.field("As", &Volume::As);
    d.method("VolumeControl", &Volume::VolumeControl);
}

// Before any first start of the language menu this reads, and writes, 0.
void Volume::Start() {
    VolumeControl(world().service<StoreService>().plain().getFloat("Volume"));
}

void Volume::VolumeControl(float volumeControl) {
    if (AudioSource* source = As.get()) source->volume = volumeControl;
    if (Slider* slider = sd.get()) slider->setValue(volumeControl);
    world().service<StoreService>().plain().setFloat("Volume", volumeControl);
}

STEPPE_COMPONENT(Volume)

} // namespace steppe
