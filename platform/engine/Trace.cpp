#include "platform/engine/Trace.h"

#include "platform/engine/Profiler.h"
#include "platform/engine/Time.h"

#include <fstream>

namespace steppe {

struct Trace::Impl {
    std::ofstream file;
};

Trace::Trace() : impl_(std::make_unique<Impl>()) {}
Trace::~Trace() = default;

bool Trace::open(const std::filesystem::path& file) {
    impl_->file.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
    return impl_->file.good();
}

void Trace::write(std::string_view kind, Line fields) {
    Profiler::Scope measure(profiler_, Profiler::Phase::TraceWriting);
    Line line = Line::object();
    line["frame"] = clock_ ? clock_->frameCount : 0;
    line["t"] = clock_ ? clock_->time : 0.0;
    line["kind"] = kind;
    for (auto& [key, value] : fields.items())
        line[key] = value;
    if (impl_->file.is_open())
        impl_->file << line.dump(-1, ' ', false, Line::error_handler_t::replace) << '\n';
    for (auto& listener : listeners_)
        listener(line);
}

void Trace::flush() {
    if (impl_->file.is_open()) impl_->file.flush();
}

} // namespace steppe
