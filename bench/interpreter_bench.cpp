// Interpreter speed: loop-heavy headless scripts run in process, timed beside
// the same loops run by CPython 3 in a child process in the same run. Timings
// and their ratio are reported, never judged.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/platform.h"
#include "shell/engine_state.h"
#include "shell/lifecycle.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int Rounds = 3;

struct Workload {
    const char* name;
    int32_t iterations;
    const char* script;
    // The same loop for python3; it prints the best of `rounds` timings in
    // seconds and the value of v2 wrapped to 32 bits, like %2.
    const char* python;
};

const Workload numeric{"numeric: for, add", 10000000,
                       "*define\ngame\n*start\n"
                       "for %1 = 1 to 10000000 : add %2,%1 : next\n"
                       "end\n",
                       "def loop():\n"
                       "    v2 = 0\n"
                       "    for i in range(1, 10000001):\n"
                       "        v2 += i\n"
                       "    return v2\n"};

// Every third iteration calls a subroutine; the string stays short, so that
// each add and mid costs the same.
const Workload mixed{"mixed: if, gosub/return, add $, mid", 1000000,
                     "*define\ngame\n*start\n"
                     "for %1 = 1 to 1000000\n"
                     "if %1 mod 3 == 0 gosub *triple\n"
                     "add $1,\"xy\"\n"
                     "mid $1,$1,0,8\n"
                     "next\n"
                     "end\n"
                     "*triple\n"
                     "add %2,%1\n"
                     "return\n",
                     "def loop():\n"
                     "    global v2\n"
                     "    v2 = 0\n"
                     "    s = ''\n"
                     "    def triple(i):\n"
                     "        global v2\n"
                     "        v2 += i\n"
                     "    for i in range(1, 1000001):\n"
                     "        if i % 3 == 0:\n"
                     "            triple(i)\n"
                     "        s = s + 'xy'\n"
                     "        s = s[0:8]\n"
                     "    return v2\n"};

const char* python_driver =
    "import time\n"
    "best = 1e9\n"
    "for r in range(%d):\n"
    "    start = time.perf_counter()\n"
    "    v = loop()\n"
    "    best = min(best, time.perf_counter() - start)\n"
    "v = (v + 2**31) %% 2**32 - 2**31\n"
    "print(best, v)\n";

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
    } catch (const kaleid::ScriptError&) {
        std::fprintf(stderr, "script error in \"%s\"\n", w.name);
        std::exit(1);
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    check = state->variables.numeric[2];
    return seconds;
}

bool python_available() {
    return std::system("command -v python3 >/dev/null 2>&1") == 0;
}

// Best time of the loop in python3, or a negative value when it did not run.
double python_seconds(const Workload& w, long long& check) {
    std::string program = w.python;
    char driver[512];
    std::snprintf(driver, sizeof driver, python_driver, Rounds);
    program += driver;
    std::ofstream("loop.py", std::ios::binary) << program;
    std::FILE* child = ::popen("python3 loop.py", "r");
    if (!child) return -1;
    double seconds = -1;
    if (std::fscanf(child, "%lf %lld", &seconds, &check) != 2) seconds = -1;
    if (::pclose(child) != 0) return -1;
    return seconds;
}

}  // namespace

int main() {
    std::string dir = kaleid::make_private_temp_dir();
    if (dir.empty() || ::chdir(dir.c_str()) != 0) return 1;
    bool python = python_available();
    std::printf("best of %d rounds each; ratio = Kaleid time / CPython time\n", Rounds);
    if (!python) std::printf("python3 not found: Kaleid's times alone\n");
    for (const Workload* w : {&numeric, &mixed}) {
        double best = 1e9;
        int32_t check = 0;
        for (int r = 0; r < Rounds; ++r) best = std::min(best, run_seconds(*w, check));
        std::printf("%-38s %d iterations\n", w->name, w->iterations);
        std::printf("  Kaleid   %8.3f s  %7.1f ns per iteration  (%%2 = %d)\n", best,
                    best / w->iterations * 1e9, check);
        if (!python) continue;
        long long py_check = 0;
        double py = python_seconds(*w, py_check);
        if (py < 0) {
            std::printf("  CPython  did not run\n");
            continue;
        }
        std::printf("  CPython  %8.3f s  %7.1f ns per iteration  (v2 = %lld)\n", py,
                    py / w->iterations * 1e9, py_check);
        std::printf("  ratio    %8.2f%s\n", best / py,
                    py_check == check ? "" : "  (results differ)");
    }
    kaleid::remove_tree(dir);
    return 0;
}
