/*
 * Splits a command line into arguments, starts programs and tells without blocking whether one has
 * ended. Each started pid goes into a shared list. It leaves the list when `process_ended` sees
 * the child's end or when a later `start_process` reaps it, whichever comes first.
 */
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace kaleid {
namespace {

// The lead bytes of two-byte Shift_JIS characters.
bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Children that nobody waits for are reaped here, so that a script which
// starts many programs leaves no zombies behind.
std::vector<pid_t>& unwaited_children() {
    static std::vector<pid_t> children;
    return children;
}

void reap_ended_children() {
    std::vector<pid_t>& children = unwaited_children();
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      pid_t r = ::waitpid(pid, &status, WNOHANG);
                                      // A child already reaped elsewhere gives ECHILD and is
                                      // dropped too; one still running gives 0 and stays.
                                      return r == pid || (r < 0 && errno == ECHILD);
                                  }),
                   children.end());
}

}  // namespace

std::vector<std::string> split_command_line(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0, n = line.size();
    auto copy_char = [&](std::string& out) {
        // The second byte of a pair can be 0x5C, the code of a backslash, so both are copied at
        // once. A lead byte that ends the line is copied alone.
        if (is_lead_byte(static_cast<unsigned char>(line[i])) && i + 1 < n) out += line[i++];
        out += line[i++];
    };
    while (i < n && is_blank(line[i])) ++i;
    if (i == n) return args;

    // The program name: no escapes, quotes only group.
    std::string program;
    bool quoted = false;
    // `"a b"c d` gives the name `a bc`; an unclosed quote runs to the end of the line.
    while (i < n && (quoted || !is_blank(line[i]))) {
        if (line[i] == '"') {
            quoted = !quoted;
            ++i;
        } else {
            copy_char(program);
        }
    }
    args.push_back(std::move(program));

    for (;;) {
        while (i < n && is_blank(line[i])) ++i;
        if (i == n) break;
        std::string arg;
        quoted = false;
        while (i < n && (quoted || !is_blank(line[i]))) {
            if (line[i] == '\\') {
                size_t backslashes = 0;
                while (i < n && line[i] == '\\') ++backslashes, ++i;
                if (i < n && line[i] == '"') {
                    // Before a quote, each pair of backslashes gives one. Three and a quote become
                    // a backslash and a literal quote; two and a quote become one backslash, and
                    // the quote is left for the next turn to open or close quoting.
                    arg.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(backslashes, '\\');
                }
            } else if (line[i] == '"') {
                ++i;
                if (quoted && i < n && line[i] == '"') {
                    arg += '"';  // "" inside quotes is a literal quote
                    ++i;
                } else {
                    quoted = !quoted;
                }
            } else {
                copy_char(arg);
            }
        }
        // Pushed even when empty, so `""` counts as an argument.
        args.push_back(std::move(arg));
    }
    return args;
}

std::optional<ChildProcess> start_process(const std::vector<std::string>& argv) {
    reap_ended_children();
    if (argv.empty() || argv[0].empty()) return std::nullopt;
    std::vector<char*> args;
    // The pointers lead into `argv`'s strings, which outlive the spawn call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The program gets none of the engine's files beyond the standard three,
    // and starts with default signal handling and nothing blocked.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Without these flags the mask and the default set above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // Searches PATH for a name without a slash, and returns the error number instead of setting
    // `errno`.
    int failed = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return std::nullopt;
    unwaited_children().push_back(pid);
    return ChildProcess{pid};
}

bool process_ended(ChildProcess& child) {
    // Also keeps 0 and -1 from `waitpid`, where they would stand for a whole group of children or
    // any child.
    if (child.pid <= 0) return true;
    int status = 0;
    pid_t r = ::waitpid(child.pid, &status, WNOHANG);
    if (r == 0) return false;
    // An interrupted call says nothing about the child, so the caller asks again. Other errors
    // count as ended, such as ECHILD after `reap_ended_children` got there first.
    if (r < 0 && errno == EINTR) return false;
    std::vector<pid_t>& children = unwaited_children();
    // The system may give the number to a later child, so it must not stay listed.
    children.erase(std::remove(children.begin(), children.end(), child.pid), children.end());
    child.pid = -1;
    return true;
}

bool open_with_default_application(const std::string& target) {
    if (target.empty()) return false;
    // xdg-open would take a leading '-' for one of its options.
    std::string argument = target[0] == '-' ? "./" + target : target;
    // True means only that `xdg-open` was started; its exit status is not looked at.
    return start_process({"xdg-open", argument}).has_value();
}

}  // namespace kaleid
