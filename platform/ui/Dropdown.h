#pragma once

#include "platform/engine/EventList.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"

#include <string>
#include <vector>

namespace steppe {

class Text;

// A choice among named options. Every change of the chosen index runs `onValueChanged` with it. A click
// moves to the next option (wrapping), standing in for the open list.
class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    EventList onValueChanged;
    // Optional: the text that shows the chosen option.
    Ref<Text> captionText;

    int value() const { return value_; }
    // Clamped to the options; fires the change event once if the index changed.
    void setValue(int index);
    void setValueWithoutNotify(int index);
    void addOptions(const std::vector<std::string>& labels);
    void clearOptions();
    // Shows the chosen option's label in the caption.
    void refreshShownValue();

    void Awake() override;

    static void describe(Describe<Dropdown>& d);

protected:
    void clicked() override;

private:
    int fit(int index) const;

    int value_ = 0;
};

} // namespace steppe
