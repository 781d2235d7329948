// Idle cost: what a game waiting for a click costs the machine. Headless, the
// CPU seconds of an hour of virtual waiting, less those of a launch that ends
// at once (the baseline, measured in the same run). Windowed on a virtual X
// display (skipped without Xvfb), the share of a core and the wake-ups a
// second over a few real seconds of waiting.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_process.h"
#include "platform/files.h"

namespace {

using kaleid::bench::ChildRun;

// Returns the new directory, or an empty string when mkdir fails, which includes a directory that
// already exists. Each name can therefore be used once under a root.
std::string write_game(const std::string& root, const char* name, const char* script) {
    std::string dir = root + "/" + name;
    if (::mkdir(dir.c_str(), 0700) != 0) return {};
    std::ofstream(dir + "/0.txt", std::ios::binary) << script;
    return dir;
}

const char* const click_wait = "*define\ngame\n*start\nclick\nend\n";
const char* const text_wait = "\xEF\xBB\xBF*define\ngame\n*start\nあいう@\nend\n";  // UTF-8, marked  // the click cursor shows
const char* const ends_at_once = "*define\ngame\n*start\nend\n";

// The least CPU time of three runs, since other load on the machine can only add to it. One run
// with an unexpected exit status makes the whole result -1, which the caller tells apart from a
// time by its sign.
double best_cpu(const std::vector<std::string>& argv, int expected_status) {
    double best = 1e9;
    for (int r = 0; r < 3; ++r) {
        ChildRun run = kaleid::bench::run_child(argv);
        if (run.status != expected_status) return -1;
        best = std::min(best, run.cpu);
    }
    return best;
}

void report_headless(const std::string& root) {
    std::string waiting = write_game(root, "click", click_wait);
    std::string quick = write_game(root, "quick", ends_at_once);
    double base = best_cpu({KALEID_BINARY, "--headless", quick}, 0);
    // 3600000 ms is the hour of virtual time. This run is expected to end with status 3, where the
    // quick script ends with 0.
    double hour = best_cpu({KALEID_BINARY, "--headless", "--max-time", "3600000", waiting}, 3);
    if (base < 0 || hour < 0) {
        std::printf("headless: kaleid did not run\n");
        return;
    }
    std::printf("headless, an hour of virtual click wait (best of 3):\n");
    std::printf("  launch that ends at once  %8.4f s CPU\n", base);
    std::printf("  with the hour's wait      %8.4f s CPU\n", hour);
    // With a wait this cheap, noise can put the baseline above the long run, and the difference is
    // then shown as zero.
    std::printf("  the wait alone            %8.4f s CPU per hour (goal: under 0.05)\n", std::max(0.0, hour - base));
}

// Totals since the process started, so a rate comes from the difference of two samples.
struct TaskSample {
    double cpu = 0;
    long switches = 0;
};

// All threads of the process: /proc/PID/stat's times, and the context
// switches of every task.
TaskSample sample(pid_t pid) {
    TaskSample s;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The second field of stat is the command name in parentheses, which may itself hold spaces or
    // parentheses. Counting fields is reliable only after the last closing one.
    size_t close = line.rfind(')');
    if (close == std::string::npos) return s;
    std::istringstream fields(line.substr(close + 2));
    std::string f;
    long utime = 0, stime = 0;
    // The text now begins at field 3, the process state, so n matches the numbering of the proc
    // manual: 14 is user time and 15 is system time, both in clock ticks.
    for (int n = 3; fields >> f; ++n) {
        if (n == 14) utime = std::stol(f);
        if (n == 15) {
            stime = std::stol(f);
            break;
        }
    }
    s.cpu = static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = ::opendir(tasks.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream status(tasks + "/" + e->d_name + "/status");
            while (std::getline(status, line)) {
                // Searching backwards from position 0 tests for a prefix. The nonvoluntary line
                // does not begin with the voluntary name, so each needs its own test.
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    s.switches += std::stol(line.substr(line.find(':') + 1));
            }
        }
        ::closedir(d);
    }
    return s;
}

// Display numbers start between 180 and 679 by process id, so that benches running together seldom
// try the same one. A number whose lock file exists is passed over.
pid_t start_xvfb(std::string& display) {
    for (int n = 180 + ::getpid() % 500; n < 1000; ++n) {
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (::access(lock.c_str(), F_OK) == 0) continue;
        display = ":" + std::to_string(n);
        pid_t pid = kaleid::bench::spawn_quiet({"Xvfb", display, "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        // The appearing lock file is the sign that the server is up; 50 tries of 100 ms give it 5
        // seconds.
        for (int tries = 0; tries < 50; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (::access(lock.c_str(), F_OK) == 0) return pid;
        }
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return -1;
}

void report_window_case(const char* label, const std::string& game) {
    pid_t pid = kaleid::bench::spawn_quiet({KALEID_BINARY, game});
    if (pid < 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // past the start-up
    const double span = 4.0;
    TaskSample a = sample(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(span));
    TaskSample b = sample(pid);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    // Over the 4 seconds, 0.012 s of CPU would print as 0.30 % and 120 switches as 30.0 a second.
    std::printf("  %-28s %6.2f %% of a core  %7.1f wake-ups a second\n", label, (b.cpu - a.cpu) / span * 100,
                static_cast<double>(b.switches - a.switches) / span);
}

// DISPLAY and SDL_AUDIODRIVER go into this process's own environment, which spawn_quiet hands to
// its children, so both must be set before the first window case.
void report_windowed(const std::string& root) {
    if (!kaleid::bench::program_available("Xvfb")) {
        std::printf("windowed: no Xvfb here, skipped\n");
        return;
    }
    std::string display;
    pid_t xvfb = start_xvfb(display);
    if (xvfb < 0) {
        std::printf("windowed: Xvfb did not start, skipped\n");
        return;
    }
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::printf("windowed under Xvfb, 4 s of waiting (goal: under 0.3 %%, at most 30 wake-ups a second):\n");
    // Uses the directory that report_headless wrote, so that function has to run first.
    report_window_case("click wait, nothing moves", root + "/click");
    report_window_case("text wait, click cursor", write_game(root, "text", text_wait));
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
}

}  // namespace

int main() {
    std::string root = kaleid::make_private_temp_dir();
    if (root.empty()) return 1;
    report_headless(root);
    std::fflush(stdout);
    report_windowed(root);
    kaleid::remove_tree(root);
    return 0;
}
