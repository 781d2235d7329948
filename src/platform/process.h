// Starting other programs. Only argument vectors reach the operating system:
// no text ever passes through a shell, so quotes, `;`, `$()` or `|` in what a
// script or a player wrote stay plain characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaleid {

struct ChildProcess {
    int pid = -1;
};

// Splits a Windows command line (Shift_JIS bytes) into its arguments by the
// rules Windows programs parse theirs with: blanks separate, double quotes
// group, backslashes are literal except before a quote. The program name is
// taken up to a blank or between quotes, backslashes and all. A two-byte
// character is never split, even when its second byte is a backslash.
std::vector<std::string> split_command_line(std::string_view command_line);

// Starts argv[0] with the arguments; a name without '/' is looked up on PATH.
// nullopt when the program cannot be started.
std::optional<ChildProcess> start_process(const std::vector<std::string>& argv);
// True once the program has ended; it is reaped then.
bool process_ended(ChildProcess& child);

// Opens a document, folder or address (UTF-8) with the desktop's default
// application, through xdg-open. False when xdg-open cannot be started.
bool open_with_default_application(const std::string& target);

}  // namespace kaleid
