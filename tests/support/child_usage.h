// The peak resident size of the programs a test starts, measured in a process
// of its own so that the children of earlier tests do not count.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace kaleid::test {

// KiB; -1 when it could not be measured.
inline long peak_rss_kib(const std::function<void()>& run) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        run();
        struct rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        ssize_t ignored = ::write(fds[1], &usage.ru_maxrss, sizeof usage.ru_maxrss);
        (void)ignored;
        ::_exit(0);
    }
    ::close(fds[1]);
    long peak = -1;
    if (::read(fds[0], &peak, sizeof peak) != static_cast<ssize_t>(sizeof peak)) peak = -1;
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return peak;
}

}  // namespace kaleid::test
