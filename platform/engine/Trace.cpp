#include "platform/engine/Trace.h"

#include "platform/engine/Profiler.h"
#include "platform/engine/Time.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace steppe {

struct Trace::Impl {
    int file = -1;
    std::string pending; // the lines of the frame in progress
    off_t whole = 0;     // where the last whole frame ends
    std::optional<std::string> failure;
    ~Impl() {
        if (file >= 0) ::close(file);
    }
};

Trace::Trace() : impl_(std::make_unique<Impl>()) {}

// Runs before Impl is destroyed, so the last lines go out while the file is still open.
Trace::~Trace() {
    flush();
}

bool Trace::open(const std::filesystem::path& file) {
    if (impl_->file >= 0) ::close(impl_->file);
    impl_->file = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    impl_->pending.clear();
    impl_->whole = 0;
    impl_->failure.reset();
    return impl_->file >= 0;
}

void Trace::write(std::string_view kind, Line fields) {
    Profiler::Scope measure(profiler_, Profiler::Phase::TraceWriting);
    Line line = Line::object();
    line["frame"] = clock_ ? clock_->frameCount : 0;
    line["t"] = clock_ ? clock_->time : 0.0;
    line["kind"] = kind;
    for (auto& [key, value] : fields.items())
        line[key] = value;
    if (impl_->file >= 0) {
        impl_->pending += line.dump(-1, ' ', false, Line::error_handler_t::replace);
        impl_->pending += '\n';
    }
    for (auto& listener : listeners_)
        listener(line);
}

void Trace::flush() {
    if (impl_->file < 0) return;
    const std::string& text = impl_->pending;
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(impl_->file, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            impl_->failure = n < 0 ? std::strerror(errno) : "nothing more could be written";
            break;
        }
        written += size_t(n);
    }
    impl_->pending.clear();
    if (!impl_->failure) {
        impl_->whole += static_cast<off_t>(written);
        return;
    }
    // A frame cut short is taken back, so the trace still ends with a whole line; nothing follows it.
    if (::ftruncate(impl_->file, impl_->whole) != 0) {
        // A device (/dev/full) cannot be cut back; it holds nothing of this frame anyway.
    }
    ::close(impl_->file);
    impl_->file = -1;
}

const std::optional<std::string>& Trace::failure() const {
    return impl_->failure;
}

} // namespace steppe
