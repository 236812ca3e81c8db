#pragma once

#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/ui/WidgetRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace steppe::testing {

constexpr double kFrame = 1.0 / 60.0;

// An 800 × 600 screen whose canvases default to the same reference size, so canvas units are pixels.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        world.service<Screen>().resize(800, 600);
        world.trace().addListener([this](const Trace::Line& line) {
            std::string kind = line["kind"];
            if (kind == "click" || kind == "text" || kind == "active") traced.push_back(line);
        });
    }
    // Lists of objects and components are vectors: a one-element braced list turned into a Json is an
    // array under GCC but the element itself under clang.
    void load(const std::vector<Json>& objects) {
        world.scenes().loadDocument({{"objects", Json(objects)}}, "test.json");
    }
    void steps(int n = 1) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }
    GameObject& object(const std::string& name) {
        GameObject* o = world.find(name);
        if (!o) throw std::runtime_error("no active object " + name);
        return *o;
    }
    std::vector<std::string>& callsOf(const std::string& name) {
        return object(name).getComponent<WidgetRecorder>()->calls;
    }
    Input& input() { return world.service<Input>(); }
    UiSystem& ui() { return world.service<UiSystem>(); }
    // A finger down and up at a point, over two frames.
    void tap(Vec2 at) {
        input().touch(0, TouchPhase::Began, at);
        steps();
        input().touch(0, TouchPhase::Ended, at);
        steps();
    }
    std::vector<std::string> clicks() const {
        std::vector<std::string> names;
        for (auto& line : traced)
            if (line["kind"] == "click") names.push_back(line["object"]);
        return names;
    }

    // A canvas holding `children`; widgets are 100 × 100 at the centre unless placed.
    static Json canvas(const std::string& name, int sortOrder, const std::vector<Json>& children) {
        return {{"name", name},
                {"components",
                 {{{"type", "Canvas"}, {"sortOrder", sortOrder}, {"referenceResolution", {800, 600}}}}},
                {"children", Json(children)}};
    }
    static Json widget(const std::string& name, std::vector<Json> components, Vec2 position = {}) {
        components.insert(components.begin(),
                          Json{{"type", "RectTransform"}, {"anchoredPosition", {position.x, position.y}}});
        return {{"id", name}, {"name", name}, {"components", Json(components)}};
    }
    static Json action(const std::string& target, const std::string& method) {
        return {{"target", target}, {"component", "WidgetRecorder"}, {"method", method}};
    }

    World world;
    std::vector<Trace::Line> traced;
};

} // namespace steppe::testing
