#pragma once

#include "platform/engine/Reflection.h"

#include <filesystem>
#include <map>
#include <string>

namespace steppe::levelgen {

// The values a fragment's placeholders take: "${name}" as a whole string becomes the value itself (a number
// stays a number); inside a longer string it is replaced by the value's text.
using Bindings = std::map<std::string, Json>;

// A scene-format fragment of content/levels/parts: a list of objects, with placeholders.
class Fragment {
public:
    static Fragment read(const std::filesystem::path& file);
    explicit Fragment(Json objects, std::string name = "fragment", Json settings = Json::object());

    // The objects with every placeholder bound; an unbound one is an error naming the fragment.
    Json objects(const Bindings& bindings) const;
    const std::string& name() const { return name_; }
    // A base fragment also carries the scene's settings.
    const Json& settings() const { return settings_; }

private:
    Json objects_;
    Json settings_;
    std::string name_;
};

} // namespace steppe::levelgen
