// Interpreter speed: loop-heavy headless scripts run in process, timed beside
// the same loops run by CPython 3 and Lua 5.4 in child processes in the same
// run. Timings and their ratios are reported, never judged.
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

// Shared by both sides: main runs each script this many times, and the drivers get the same number
// for their loops.
constexpr int Rounds = 3;

// The iteration count is used for the time per iteration and does not drive the loops. The same
// number is written out in all three sources, so a change to one must be made in all four places.
struct Workload {
    const char* name;
    int32_t iterations;
    const char* script;
    // The same loop for python3 and for lua5.4; each defines loop(), which
    // returns v2 (wrapped to 32 bits by the driver, like %2).
    const char* python;
    const char* lua;
};

// The sum is 50000005000000, far beyond 32 bits; wrapped to a signed 32-bit value it is
// -2004260032.
const Workload numeric{"numeric: for, add", 10000000,
                       "*define\ngame\n*start\n"
                       "for %1 = 1 to 10000000 : add %2,%1 : next\n"
                       "end\n",
                       "def loop():\n"
                       "    v2 = 0\n"
                       "    for i in range(1, 10000001):\n"
                       "        v2 += i\n"
                       "    return v2\n",
                       "function loop()\n"
                       "  local v2 = 0\n"
                       "  for i = 1, 10000000 do v2 = v2 + i end\n"
                       "  return v2\n"
                       "end\n"};

// Every third iteration calls a subroutine; the string stays short, so that
// each add and mid costs the same. The label line and len, itoa and cmp are
// passed on every iteration too.
const Workload mixed{"mixed: label, if, gosub, $ ops, len, itoa, cmp", 1000000,
                     "*define\ngame\n*start\n"
                     "for %1 = 1 to 1000000\n"
                     "*body\n"
                     "if %1 mod 3 == 0 gosub *triple\n"
                     "add $1,\"xy\"\n"
                     "mid $1,$1,0,8\n"
                     "len %3,$1\n"
                     "itoa $2,%1\n"
                     "cmp %4,$1,$2\n"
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
                     "        n = len(s)\n"
                     "        t = str(i)\n"
                     "        c = (s > t) - (s < t)\n"
                     "    return v2\n",
                     "local v2 = 0\n"
                     "local function triple(i) v2 = v2 + i end\n"
                     "function loop()\n"
                     "  v2 = 0\n"
                     "  local s = ''\n"
                     "  for i = 1, 1000000 do\n"
                     "    if i % 3 == 0 then triple(i) end\n"
                     "    s = s .. 'xy'\n"
                     "    s = string.sub(s, 1, 8)\n"
                     "    local n = #s\n"
                     "    local t = tostring(i)\n"
                     "    local c = s > t and 1 or (s < t and -1 or 0)\n"
                     "  end\n"
                     "  return v2\n"
                     "end\n"};

// Both drivers are printf formats: %d takes the number of rounds, and each doubled percent sign
// comes out as a single one. Each is appended to a source that defines loop(), and prints the best
// time and the wrapped result on one line, in the order rival_seconds reads them.
const char* python_driver =
    "import time\n"
    "best = 1e9\n"
    "for r in range(%d):\n"
    "    start = time.perf_counter()\n"
    "    v = loop()\n"
    "    best = min(best, time.perf_counter() - start)\n"
    "v = (v + 2**31) %% 2**32 - 2**31\n"
    "print(best, v)\n";

// os.clock is CPU time, which is all these loops spend.
const char* lua_driver =
    "local best = 1e9\n"
    "for r = 1, %d do\n"
    "  local start = os.clock()\n"
    "  v = loop()\n"
    "  best = math.min(best, os.clock() - start)\n"
    "end\n"
    "v = (v + 2^31) %% 2^32 - 2^31\n"
    "print(string.format('%%.6f %%d', best, math.tointeger(v)))\n";

double run_seconds(const Workload& w, int32_t& check) {
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the engine starts. The relative name lands in the private directory that main has
    // moved into.
    std::ofstream("0.txt", std::ios::binary) << w.script;
    std::string error;
    std::unique_ptr<kaleid::Backend> backend = kaleid::make_headless_backend({}, &error);
    if (!backend) {
        std::fprintf(stderr, "no headless backend: %s\n", error.c_str());
        std::exit(1);
    }
    // A fresh state for each round, so no variable carries over from the last one. It holds a
    // plain pointer to the backend, which is declared earlier and so is destroyed after it.
    auto state = std::make_unique<kaleid::EngineState>();
    state->backend = backend.get();
    state->app.fixed_seed = 0;
    // The clock covers the whole of initialise_engine, start-up included, whereas the rivals time
    // loop() alone and leave their own start-up out.
    auto start = Clock::now();
    // A StopRequest counts as the normal end of a run, and the time is taken after it. A
    // ScriptError ends the bench, since a time for a broken script would mean nothing.
    try {
        kaleid::initialise_engine(*state);
    } catch (const kaleid::StopRequest&) {
    } catch (const kaleid::ScriptError&) {
        std::fprintf(stderr, "script error in \"%s\"\n", w.name);
        std::exit(1);
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Both scripts gather their sum in %2, so this one value can be compared with the v2 of the
    // rivals.
    check = state->variables.numeric[2];
    return seconds;
}

// The member pointer selects which source of a Workload this interpreter runs, so one function
// serves all rivals. A new rival needs a source member in Workload, a driver and an entry in the
// table.
struct Rival {
    const char* label;    // as printed
    const char* program;  // the interpreter, looked up in PATH
    const char* file;
    const char* driver;
    const char* Workload::*loop;
};

const Rival rivals[] = {
    {"CPython", "python3", "loop.py", python_driver, &Workload::python},
    {"Lua 5.4", "lua5.4", "loop.lua", lua_driver, &Workload::lua},
};

// The shell's command -v exits with 0 when it finds the program in PATH, and its output is thrown
// away.
bool available(const Rival& rival) {
    return std::system((std::string("command -v ") + rival.program + " >/dev/null 2>&1").c_str()) == 0;
}

// Best time of the loop in the rival, or a negative value when it did not run.
double rival_seconds(const Rival& rival, const Workload& w, long long& check) {
    std::string program = w.*rival.loop;
    char driver[512];
    // Both drivers fit well within the 512 bytes; snprintf would cut a longer one short without an
    // error here.
    std::snprintf(driver, sizeof driver, rival.driver, Rounds);
    program += driver;
    std::ofstream(rival.file, std::ios::binary) << program;
    std::string command = std::string(rival.program) + " " + rival.file;
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child) return -1;
    double seconds = -1;
    // Both numbers must be read, or the time goes back to -1 even if it was parsed.
    if (std::fscanf(child, "%lf %lld", &seconds, &check) != 2) seconds = -1;
    // pclose waits for the child and gives its exit status, so a time printed by an interpreter
    // that then failed is discarded too.
    if (::pclose(child) != 0) return -1;
    return seconds;
}

}  // namespace

int main() {
    std::string dir = kaleid::make_private_temp_dir();
    // The scripts are written and run under relative names, so the move into the private directory
    // must come before any workload.
    if (dir.empty() || ::chdir(dir.c_str()) != 0) return 1;
    std::printf("best of %d rounds each; ratio = Kaleid time / the other's time\n", Rounds);
    for (const Rival& rival : rivals)
        if (!available(rival)) std::printf("%s not found: left out\n", rival.program);
    for (const Workload* w : {&numeric, &mixed}) {
        double best = 1e9;
        int32_t check = 0;
        // The least of three times is kept, while check holds the result of the last round.
        for (int r = 0; r < Rounds; ++r) best = std::min(best, run_seconds(*w, check));
        std::printf("%-38s %d iterations\n", w->name, w->iterations);
        std::printf("  Kaleid   %8.3f s  %7.1f ns per iteration  (%%2 = %d)\n", best,
                    best / w->iterations * 1e9, check);
        for (const Rival& rival : rivals) {
            if (!available(rival)) continue;
            long long rival_check = 0;
            double t = rival_seconds(rival, *w, rival_check);
            if (t < 0) {
                std::printf("  %-8s did not run\n", rival.label);
                continue;
            }
            // A ratio above 1 means Kaleid was slower: 0.6 s beside 0.4 s prints 1.50. The results
            // can be compared directly because the drivers wrap theirs to the signed 32-bit range
            // of check.
            std::printf("  %-8s %8.3f s  %7.1f ns per iteration  (v2 = %lld)  ratio %5.2f%s\n", rival.label, t,
                        t / w->iterations * 1e9, rival_check, best / t,
                        rival_check == check ? "" : "  (results differ)");
        }
    }
    kaleid::remove_tree(dir);
    return 0;
}
