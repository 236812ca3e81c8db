/*
 * Carries the sensitivity between the plain store, the slider, the camera states and the text.
 * Start puts the stored value on the slider, then runs the same method that slider changes use.
 * That method reads the slider, writes five camera states, refreshes the text and saves, so the
 * slider is the source for everything else.
 */
#include "settings/CameraSensivity.h"

#include "platform/engine/SceneView.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

#include <charconv>

namespace steppe {

namespace {

// The sensitivity tunes states 0 to 6 by their place in the list.
void checkCameraStates(const CameraSensivity& control, const SceneView& scene, ValidationReport& report) {
    // States are addressed by index up to 6, so a referenced list needs at least seven entries.
    if (const CameraStateList* list = scene.referenced<CameraStateList>(control, "cameraState"))
        if (list->states.size() < 7)
            report.refuse("cameraState", "the list holds " + std::to_string(list->states.size()) +
                                             " camera states; the sensitivity tunes seven");
}

} // namespace

void CameraSensivity::describe(Describe<CameraSensivity>& d) {
    d.field("sensivitySlider", &CameraSensivity::sensivitySlider).expected();
    d.field("cameraState", &CameraSensivity::cameraState);
    d.field("currentSensivityText", &CameraSensivity::currentSensivityText);
    d.method("CameraSensivityControl", &CameraSensivity::CameraSensivityControl);
    d.checkScene(&checkCameraStates);
}

namespace {

// "4", "2.5": the shortest decimal that reads back as the same value.
std::string plainDecimal(float value) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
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

    // The slider has to hold the stored value before CameraSensivityControl runs, since that
    // method reads the slider and writes the result back to the store.
    if (Slider* slider = sensivitySlider.get()) slider->setValue(plain.getFloat("CameraSensitivity"));
    showValue(*this);
    CameraSensivityControl(0);
}

void CameraSensivity::CameraSensivityControl(float) {
    Slider* slider = sensivitySlider.get();
    // Without a slider there is no value to apply, so the camera states and the stored number stay
    // as they were.
    if (!slider) return;
    float v = slider->value();
    // States 1 and 3 keep their own sensitivity.
    if (CameraStateList* states = cameraState.get()) {
        states->setSensitivity(0, v);
        states->setSensitivity(4, v);
        // States 2, 5 and 6 get a sixth of the slider's value: at 3 they turn at 0.5 while states
        // 0 and 4 turn at 3.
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
