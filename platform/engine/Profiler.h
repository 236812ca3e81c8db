#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace steppe {

// The per-frame budget report of a headless run: wall-clock cost of each phase of the frame and of each
// behaviour class. It only measures; nothing it reads reaches a behaviour or the trace.
class Profiler {
public:
    enum class Phase {
        InputAndWidgets,
        Start,
        Physics,
        Reactions,
        Update,
        DelayedCallsAndRoutines,
        AnimationAndNavigation,
        LateUpdate,
        EndOfFrame,
        StoreCommit,
        TraceWriting,
    };
    enum class Call { Update, LateUpdate, DelayedCall, Routine };
    using Clock = std::chrono::steady_clock;

    Profiler();
    ~Profiler();

    // Time from enter to leave counts for the phase, less the phases entered inside it.
    void enter(Phase phase);
    void leave();
    void behaviourCall(Call call, const std::string& typeName, Clock::duration spent);
    // Closes one frame's figures.
    void frameDone();

    // Calls, mean, 99th percentile and maximum per frame in µs and share of the frame, per row.
    nlohmann::ordered_json report() const;
    void writeTable(std::ostream& out) const;
    // One phase's µs in each frame so far, in frame order (benchmarks combine phases from them).
    const std::vector<double>& phaseFrames(Phase phase) const;

    static std::string_view phaseName(Phase phase);
    static std::string_view callName(Call call);

    // Measures one phase for the length of a block; does nothing without a profiler.
    class Scope {
    public:
        Scope(Profiler* profiler, Phase phase) : profiler_(profiler) {
            if (profiler_) profiler_->enter(phase);
        }
        ~Scope() {
            if (profiler_) profiler_->leave();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Profiler* profiler_;
    };

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
