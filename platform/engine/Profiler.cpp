/*
 * Splits the wall-clock time of each frame among its phases, charging every moment to the
 * innermost open one. enter() and leave() keep a stack of open phases and add to running sums,
 * which frameDone() moves into per-frame lists. report() turns those lists into figures, and
 * writeTable() prints that same report. Behaviour times are measured by the caller and kept in
 * rows of their own, outside the frame total.
 */
#include "platform/engine/Profiler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>

namespace steppe {

namespace {
// Relies on TraceWriting being the last phase; one added after it would index past the arrays
// sized by this count.
constexpr size_t kPhaseCount = static_cast<size_t>(Profiler::Phase::TraceWriting) + 1;

// One line of the report. The call count runs on over the whole run, while thisFrame returns to
// zero at each frameDone().
struct Row {
    uint64_t calls = 0;
    double thisFrame = 0;       // µs
    std::vector<double> frames; // µs a frame, one entry per frame since the first
};

double micros(Profiler::Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

nlohmann::ordered_json figures(const Row& row, double frameTotal) {
    std::vector<double> sorted = row.frames;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : sorted)
        sum += v;
    size_t n = sorted.size();
    // Nearest rank, counted from one: 150 frames give ceil(148.5) = 149, so index 148, the second
    // largest. Below 100 frames this is the maximum itself.
    auto p99 = n ? sorted[static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1] : 0.0;
    return {{"calls", row.calls},
            {"mean", n ? sum / static_cast<double>(n) : 0.0},
            {"p99", p99},
            {"max", n ? sorted.back() : 0.0},
            {"share", frameTotal > 0 ? sum / frameTotal : 0.0}};
}
} // namespace

struct Profiler::Impl {
    std::array<Row, kPhaseCount> phases;
    Row frame;
    // Ordered by kind of call and then by class name, which is also the order of the report's
    // rows.
    std::map<std::pair<Call, std::string>, Row> behaviours;
    // The innermost phase is last; its time point marks the moment up to which it has been
    // charged.
    std::vector<std::pair<Phase, Clock::time_point>> open;
    size_t frameCount = 0;

    // Needs an open phase. Moving the start to now keeps the same stretch from being charged
    // twice.
    void charge(Clock::time_point now) {
        auto& [phase, since] = open.back();
        phases[static_cast<size_t>(phase)].thisFrame += micros(now - since);
        since = now;
    }
};

Profiler::Profiler() : impl_(std::make_unique<Impl>()) {}
Profiler::~Profiler() = default;

void Profiler::enter(Phase phase) {
    auto now = Clock::now();
    // The outer phase is charged up to here and then pauses. With Update entered at 0 µs, Physics
    // from 3 to 5 and Update left at 9, Update gets 3 + 4 = 7 and Physics 2.
    if (!impl_->open.empty()) impl_->charge(now);
    ++impl_->phases[static_cast<size_t>(phase)].calls;
    impl_->open.emplace_back(phase, now);
}

void Profiler::leave() {
    // A leave without a matching enter is ignored.
    if (impl_->open.empty()) return;
    auto now = Clock::now();
    impl_->charge(now);
    impl_->open.pop_back();
    // Restarts the outer phase's clock, or it would also be charged for the time spent inside the
    // inner one.
    if (!impl_->open.empty()) impl_->open.back().second = now;
}

void Profiler::behaviourCall(Call call, const std::string& typeName, Clock::duration spent) {
    auto [it, added] = impl_->behaviours.try_emplace({call, typeName});
    // A class first seen late counts zero for the frames before it.
    if (added) it->second.frames.assign(impl_->frameCount, 0.0);
    ++it->second.calls;
    it->second.thisFrame += micros(spent);
}

// Every row gets an entry, zero if it did not run, so all lists stay as long as frameCount. Phases
// exclude the ones nested in them, so their plain sum is the frame's total. A phase still open
// here has its uncharged time counted in the frame where it is next charged.
void Profiler::frameDone() {
    double total = 0;
    for (Row& row : impl_->phases) {
        total += row.thisFrame;
        row.frames.push_back(row.thisFrame);
        row.thisFrame = 0;
    }
    ++impl_->frame.calls;
    impl_->frame.frames.push_back(total);
    for (auto& [key, row] : impl_->behaviours) {
        row.frames.push_back(row.thisFrame);
        row.thisFrame = 0;
    }
    ++impl_->frameCount;
}

// Refers to the live list, which grows with each frameDone(), so iterators into it do not outlast
// the frame.
const std::vector<double>& Profiler::phaseFrames(Phase phase) const {
    return impl_->phases[static_cast<size_t>(phase)].frames;
}

std::string_view Profiler::phaseName(Phase phase) {
    // Must follow the order of the Phase values, since the value is the index. A missing name
    // would still compile and leave the last one empty.
    static constexpr std::array<std::string_view, kPhaseCount> names = {"input and widgets",
                                                                        "Start",
                                                                        "physics",
                                                                        "trigger and collision reactions",
                                                                        "Update",
                                                                        "delayed calls and routines",
                                                                        "animation and navigation",
                                                                        "LateUpdate",
                                                                        "end of frame",
                                                                        "store commit",
                                                                        "trace writing"};
    return names[static_cast<size_t>(phase)];
}

std::string_view Profiler::callName(Call call) {
    switch (call) {
    case Call::Update:
        return "Update";
    case Call::LateUpdate:
        return "LateUpdate";
    case Call::DelayedCall:
        return "delayed calls";
    case Call::Routine:
        return "routines";
    }
    return "";
}

nlohmann::ordered_json Profiler::report() const {
    double frameTotal = 0;
    for (double v : impl_->frame.frames)
        frameTotal += v;
    nlohmann::ordered_json out = {{"frames", impl_->frameCount}, {"unit", "us"}};
    out["frame"] = figures(impl_->frame, frameTotal);
    nlohmann::ordered_json phases = nlohmann::ordered_json::array();
    for (size_t i = 0; i < kPhaseCount; ++i) {
        auto row = figures(impl_->phases[i], frameTotal);
        phases.push_back(nlohmann::ordered_json{{"phase", phaseName(static_cast<Phase>(i))}});
        // The figures are added after the label, so the label stays first in the ordered object.
        phases.back().update(row);
    }
    out["phases"] = phases;
    nlohmann::ordered_json behaviours = nlohmann::ordered_json::array();
    for (auto& [key, row] : impl_->behaviours) {
        behaviours.push_back(nlohmann::ordered_json{{"class", key.second}, {"call", callName(key.first)}});
        behaviours.back().update(figures(row, frameTotal));
    }
    out["behaviours"] = behaviours;
    return out;
}

void Profiler::writeTable(std::ostream& out) const {
    auto report = this->report();
    char line[256];
    auto row = [&](const std::string& label, const nlohmann::ordered_json& r) {
        std::snprintf(line, sizeof line, "%-44s %10llu %10.2f %10.2f %10.2f %6.1f%%\n", label.c_str(),
                      static_cast<unsigned long long>(r["calls"].get<uint64_t>()), r["mean"].get<double>(),
                      r["p99"].get<double>(), r["max"].get<double>(), 100 * r["share"].get<double>());
        out << line;
    };
    std::snprintf(line, sizeof line, "%-44s %10s %10s %10s %10s %7s\n", "profile (us a frame)", "calls",
                  "mean", "p99", "max", "share");
    out << line;
    row("frame", report["frame"]);
    for (auto& p : report["phases"])
        row("  " + p["phase"].get<std::string>(), p);
    for (auto& b : report["behaviours"])
        row("  " + b["class"].get<std::string>() + " " + b["call"].get<std::string>(), b);
}

} // namespace steppe
