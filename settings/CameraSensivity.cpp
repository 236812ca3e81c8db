#include "settings/CameraSensivity.h"

#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

#include <charconv>

namespace steppe {

void CameraSensivity::describe(Describe<CameraSensivity>& d) {
    d.field("sensivitySlider", &CameraSensivity::sensivitySlider);
    d.field("cameraState", &CameraSensivity::cameraState);
    d.field("currentSensivityText", &CameraSensivity::currentSensivityText);
    d.method("CameraSensivityControl", &CameraSensivity::CameraSensivityControl);
}

namespace {

// "4", "2.5": the shortest decimal that reads back as the same value.
std::string plainDecimal(float value) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

void showValue(CameraSensivity& control) {
    Text* text = control.currentSensivityText.get();
    Slider* slider = control.sensivitySlider.get();
    if (text && slider) text->setText(plainDecimal(slider->value()));
}

} // namespace

void CameraSensivity::Start() {
    PlainStore& plain = world().service<StoreService>().plain();

    // First use: the default sensitivity, saved at once.
    if (plain.getInt("SensitivityOpened") != 1) {
        plain.setInt("SensitivityOpened", 1);
        plain.setFloat("CameraSensitivity", 4);
        plain.save();
    }

    if (Slider* slider = sensivitySlider.get()) slider->setValue(plain.getFloat("CameraSensitivity"));
    showValue(*this);
    CameraSensivityControl(0);
}

void CameraSensivity::CameraSensivityControl(float) {
    Slider* slider = sensivitySlider.get();
    if (!slider) return;
    float v = slider->value();
    // States 1 and 3 keep their own sensitivity.
    if (CameraStateList* states = cameraState.get()) {
        states->setSensitivity(0, v);
        states->setSensitivity(4, v);
        states->setSensitivity(2, v / 6);
        states->setSensitivity(5, v / 6);
        states->setSensitivity(6, v / 6);
    }
    showValue(*this);
    PlainStore& plain = world().service<StoreService>().plain();
    plain.setFloat("CameraSensitivity", v);
    plain.save();
}

STEPPE_COMPONENT(CameraSensivity)

} // namespace steppe
