// Timing the benchmarks share: each measurement beside its baseline, in
// passes that take turns, so that a busy spell of the machine falls on both.
#pragma once

#include <algorithm>
#include <chrono>

namespace kaleid::bench {

template <class F>
double seconds_per_call(int rounds, F f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// The best seconds per call of each.
struct InTurns {
    double baseline = 1e9, measured = 1e9;
    double ratio() const { return measured / baseline; }
};

template <class B, class F>
InTurns best_in_turns(int passes, int baseline_rounds, B baseline, int rounds, F f) {
    InTurns best;
    for (int pass = 0; pass < passes; ++pass) {
        best.baseline = std::min(best.baseline, seconds_per_call(baseline_rounds, baseline));
        best.measured = std::min(best.measured, seconds_per_call(rounds, f));
    }
    return best;
}

}  // namespace kaleid::bench
