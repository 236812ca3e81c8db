#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace steppe {

// A timed routine: a coroutine that waits in scaled seconds with `co_await wait(s)`.
// The world owns a started routine and ends it when its object is deactivated or destroyed.
class Routine {
public:
    struct promise_type {
        double wakeAt = 0;
        const double* clock = nullptr; // the world's scaled time, set when the routine is started

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Suspends the routine until `seconds` of scaled time have passed; 0 resumes at the next routine phase.
struct Wait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wakeAt = (p.clock ? *p.clock : 0.0) + seconds;
    }
    void await_resume() const noexcept {}
};

inline Wait wait(double seconds) {
    return Wait{seconds};
}

} // namespace steppe
