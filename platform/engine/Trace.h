#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace steppe {

struct Time;
class Profiler;

// The headless trace: one JSON object a line, each with the frame, the scaled time and a kind.
class Trace {
public:
    using Line = nlohmann::ordered_json;

    Trace();
    ~Trace();

    // Returns false when the file cannot be written.
    bool open(const std::filesystem::path& file);
    void setClock(const Time* clock) { clock_ = clock; }
    void setProfiler(Profiler* profiler) { profiler_ = profiler; }
    // `fields` are written after frame, t and kind, in their own order.
    void write(std::string_view kind, Line fields = Line::object());
    void addListener(std::function<void(const Line&)> listener) { listeners_.push_back(std::move(listener)); }
    void flush();
    // Why a write of the trace failed (a full disk, say), or nothing. From then on the trace writes nothing
    // more, and what it holds ends with the last whole frame.
    const std::optional<std::string>& failure() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    const Time* clock_ = nullptr;
    Profiler* profiler_ = nullptr;
    std::vector<std::function<void(const Line&)>> listeners_;
};

} // namespace steppe
