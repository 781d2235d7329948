// Interpreter speed: loop-heavy headless scripts run in process, reported in
// statements per second beside a plain C++ loop doing the same arithmetic in
// the same run. Timings are reported, never judged.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "engine/engine_state.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/lifecycle.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int32_t Iterations = 1000000;

struct Workload {
    const char* name;
    const char* script;
    double statements_per_iteration;
};

// Each iteration runs mov, if and next, and the if's mov on every second one.
const Workload arithmetic{"for, mov, if (arithmetic)",
                          "*define\ngame\n*start\n"
                          "for %1=1 to 1000000\n"
                          "mov %2,%2+%1*3 mod 7\n"
                          "if %1 mod 2==0 mov %3,%3+1\n"
                          "next\n"
                          "end\n",
                          3.5};

// Each iteration runs the user command, getparam, mov, return and next.
const Workload calls{"for, user command, getparam, return",
                     "*define\ndefsub addto\ngame\n*start\n"
                     "for %1=1 to 1000000\n"
                     "addto %1,$0\n"
                     "next\n"
                     "end\n"
                     "*addto\n"
                     "getparam %5,$5\n"
                     "mov %2,%2+%5 mod 5\n"
                     "return\n",
                     5.0};

// The same arithmetic as the first workload; the sink keeps it from being
// folded away.
double baseline_seconds(int32_t& result) {
    auto start = Clock::now();
    int32_t v2 = 0, v3 = 0;
    for (int32_t i = 1; i <= Iterations; ++i) {
        v2 = static_cast<int32_t>(static_cast<uint32_t>(v2) + static_cast<uint32_t>(i * 3 % 7));
        if (i % 2 == 0) ++v3;
        asm volatile("" : "+r"(v2), "+r"(v3));
    }
    result = v2 + v3;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double run_seconds(const Workload& w, int32_t& check) {
    std::ofstream("0.txt", std::ios::binary) << w.script;
    std::string error;
    std::unique_ptr<kaleid::Backend> backend = kaleid::make_headless_backend({}, &error);
    if (!backend) {
        std::fprintf(stderr, "no headless backend: %s\n", error.c_str());
        std::exit(1);
    }
    auto state = std::make_unique<kaleid::EngineState>();
    state->backend = backend.get();
    state->app.fixed_seed = 0;
    auto start = Clock::now();
    try {
        kaleid::initialise_engine(*state);
    } catch (const kaleid::StopRequest&) {
    } catch (const kaleid::ScriptError& e) {
        std::fprintf(stderr, "script error in \"%s\"\n", w.name);
        std::exit(1);
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    check = state->variables.numeric[2];
    return seconds;
}

}  // namespace

int main() {
    std::string dir = kaleid::make_private_temp_dir();
    if (dir.empty() || ::chdir(dir.c_str()) != 0) return 1;
    const int rounds = 3;
    double best_baseline = 1e9;
    int32_t baseline_result = 0;
    for (int r = 0; r < rounds; ++r)
        best_baseline = std::min(best_baseline, baseline_seconds(baseline_result));
    std::printf("%d iterations per workload, best of %d rounds\n", Iterations, rounds);
    std::printf("plain C++ loop:                        %10.1f M iterations/s (result %d)\n",
                Iterations / best_baseline / 1e6, baseline_result);
    for (const Workload* w : {&arithmetic, &calls}) {
        double best = 1e9;
        int32_t check = 0;
        for (int r = 0; r < rounds; ++r) best = std::min(best, run_seconds(*w, check));
        double statements = Iterations * w->statements_per_iteration;
        std::printf(
            "%-38s %10.2f M statements/s, %6.1f ns per iteration, %5.0fx the plain loop (%%2 = "
            "%d)\n",
            w->name, statements / best / 1e6, best / Iterations * 1e9, best / best_baseline, check);
    }
    kaleid::remove_tree(dir);
    return 0;
}
