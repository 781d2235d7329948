// Child processes the benchmarks time: launched with posix_spawn, waited for
// with wait4, so that their own CPU time is known apart from the bench's.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <vector>

extern char** environ;

namespace kaleid::bench {

struct ChildRun {
    int status = -1;  // exit status, or -1 when it did not start or was killed
    double wall = 0, cpu = 0;
    long context_switches = 0;  // voluntary and not: its wake-ups, near enough
};

inline double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// Starts argv[0] (looked up in PATH) with its output thrown away.
inline pid_t spawn_quiet(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline ChildRun finish_child(pid_t pid, std::chrono::steady_clock::time_point start) {
    ChildRun run;
    if (pid < 0) return run;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    run.context_switches = usage.ru_nvcsw + usage.ru_nivcsw;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline ChildRun run_child(const std::vector<std::string>& argv) {
    auto start = std::chrono::steady_clock::now();
    return finish_child(spawn_quiet(argv), start);
}

inline bool program_available(const char* name) {
    std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

}  // namespace kaleid::bench
