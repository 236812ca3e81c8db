#pragma once

#include "platform/engine/Reflection.h"
#include "platform/engine/SceneInclude.h"

#include <filesystem>
#include <map>
#include <string>

namespace steppe::levelgen {

using steppe::Bindings;

// A scene-format fragment of content/levels/parts: a list of objects, with placeholders.
class Fragment {
public:
    static Fragment read(const std::filesystem::path& file);
    explicit Fragment(Json objects, std::string name = "fragment", Json settings = Json::object(),
                      Bindings defaults = {});

    // The objects with every placeholder bound, by `bindings` or else by the fragment's own defaults; an
    // unbound one is an error naming the fragment.
    Json objects(const Bindings& bindings) const;
    const std::string& name() const { return name_; }
    // A base fragment also carries the scene's settings.
    const Json& settings() const { return settings_; }

private:
    Json objects_;
    Json settings_;
    std::string name_;
    Bindings defaults_;
};

} // namespace steppe::levelgen
