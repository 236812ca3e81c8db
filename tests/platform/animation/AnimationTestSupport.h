/*
 * Gives the animation tests a world built from JSON text in a temporary content folder, and
 * helpers to step it and to look up objects and components by path. A test writes any shared clips
 * or animators first and then calls load, which creates the world; stepping and lookups need that
 * world to exist.
 */
#pragma once

#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

namespace steppe::test {

constexpr double kFrame = 1.0 / 60.0;

// A content folder of its own per test, for shared clips and animators; removed afterwards.
class AnimationScene : public ::testing::Test {
protected:
    AnimationScene() {
        std::string pattern = (std::filesystem::temp_directory_path() / "steppe-anim-XXXXXX").string();
        content_ = mkdtemp(pattern.data());
    }
    ~AnimationScene() override {
        // The world goes first, so that it is gone before the content folder it was given is
        // deleted.
        world_.reset();
        std::error_code error;
        std::filesystem::remove_all(content_, error);
    }

    void writeContent(const std::string& relative, const std::string& text) {
        std::filesystem::path file = content_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // Loads a scene written as JSON text; the "anim" trace lines are kept in `animLines`.
    World& load(const std::string& sceneJson) {
        // A second load replaces the world but leaves `animLines` as it was, so a test that loads
        // repeatedly clears the list itself.
        writeContent("scenes/Test.json", sceneJson);
        WorldOptions options;
        options.contentDir = content_;
        world_ = std::make_unique<World>(options);
        // Added before the scene loads, so that clips started during loading are recorded too.
        world_->trace().addListener([this](const Trace::Line& line) {
            if (line["kind"] != "anim") return;
            animLines.push_back(line["object"].get<std::string>() + " " +
                                (line.contains("clip") ? line["clip"] : line["state"]).get<std::string>());
        });
        world_->scenes().loadNow("Test");
        return *world_;
    }

    void steps(int frames) {
        for (int i = 0; i < frames; ++i)
            world_->step(kFrame);
    }

    GameObject& object(const std::string& path) {
        // "Hero/Arm/Sword" splits into the root "Hero" and the rest "Arm/Sword", which is looked
        // up below it. A path without a slash is the root's name alone. A missing object throws,
        // which gtest reports as a failure of that test.
        size_t slash = path.find('/');
        GameObject* root = world_->find(path.substr(0, slash));
        if (root && slash != std::string::npos) root = root->transform().find(path.substr(slash + 1));
        if (!root) throw std::runtime_error("no object " + path);
        return *root;
    }

    template <class T>
    T& component(const std::string& path) {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }

    std::vector<std::string> animLines;
    std::filesystem::path content_;
    std::unique_ptr<World> world_;
};

} // namespace steppe::test
