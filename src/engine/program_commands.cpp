// Handing things to other programs: a document or address to the desktop, a
// command line to be started. Neither ever goes through a shell: what a
// script holds may have been typed by the player.
#include <optional>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "engine/core.h"
#include "engine/expressions.h"
#include "engine/host.h"
#include "engine/readers.h"
#include "engine/value_commands.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/text_codec.h"

namespace kaleid {
namespace {

// What a started program posts to the main window: carry on, or quit.
constexpr int32_t StartedProgramDone = 0x040A;
constexpr int32_t StartedProgramQuit = 0x0414;

// A file the script names, as a path on disk; anything else (an address, a
// program on PATH) as UTF-8 text.
std::string local_path_or_text(const std::string& sjis) {
    if (std::optional<std::string> path = resolve_path(sjis)) return *path;
    return cp932_to_utf8(sjis);
}

void cmd_shell(Core& state) { open_with_default_application(local_path_or_text(read_string(state))); }

// The program name is looked for in the game directory first, as Windows
// looks in the program's own directory; a bare name found there is given as
// "./name" so that PATH is not searched instead.
std::string program_path(const std::string& sjis) {
    std::optional<std::string> path = resolve_path(sjis);
    if (!path) return cp932_to_utf8(sjis);
    return path->find('/') == std::string::npos ? "./" + *path : *path;
}

// Waits for the started program's message. Nothing on this system posts one,
// so the wait also ends when the program exits.
void wait_for_program(Core& state, ChildProcess& child) {
    Backend& backend = *state.backend;
    for (;;) {
        backend.sleep_ms(2);
        Message message;
        if (take_message(backend.queue(), message)) {
            if (message.kind == MessageKind::Command && message.param == StartedProgramDone) return;
            if (message.kind == MessageKind::Command && message.param == StartedProgramQuit)
                throw StopRequest{StopReason::End};
            state.host->window_procedure(state, message);
        }
        if (process_ended(child)) return;
        backend.sleep_ms(10);
    }
}

void cmd_winexec(Core& state) {
    std::string command_line = read_string(state);
    expect_comma(state);
    int32_t wait = evaluate_expression(state);
    std::vector<std::string> argv = split_command_line(command_line);
    if (argv.empty()) return;
    argv[0] = program_path(argv[0]);
    for (size_t i = 1; i < argv.size(); ++i) argv[i] = cp932_to_utf8(argv[i]);
    std::optional<ChildProcess> child = start_process(argv);
    if (child && wait != 0) wait_for_program(state, *child);
}

}  // namespace

std::span<const CommandDecl> program_commands() {
    static constexpr CommandDecl commands[] = {
        {"shell", CommandPhase::Common, on<cmd_shell>},
        {"winexec", CommandPhase::Common, on<cmd_winexec>},
    };
    return commands;
}

}  // namespace kaleid
