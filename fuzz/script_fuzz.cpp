// Any bytes as 0.txt: loading, the label scan and the interpreter must end in
// a script error or a clean stop, never a crash or a hang.
//
// Each input gets a fresh engine record, so that a finding replays alone, but
// the screen surfaces' memory is handed on from the last run: allocating and
// faulting in five fresh screens was most of a run's time. The script comes
// from memory, so no file is written or looked up for it.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/readers.h"
#include "private_game_dir.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/engine_state.h"
#include "shell/game_commands.h"
#include "shell/lifecycle.h"
#include "sound/sounds.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    kaleid::fuzz::enter_private_game_dir(argc, argv);
    return 0;
}

namespace {

// The commands that start other programs read their parameters and start
// nothing: a mutated script must not run whatever program its bytes name.
void read_shell_parameters(kaleid::Core& state) { kaleid::read_string(state); }

void read_winexec_parameters(kaleid::Core& state) {
    kaleid::read_string(state);
    kaleid::expect_comma(state);
    kaleid::evaluate_expression(state);
}

// A save or a load redraws and decodes far more than a statement does, but
// headless it takes no engine time: a script that loads in a loop would run
// for ever within its time limit. Here each costs 20 ms of engine time.
kaleid::CommandHandler real_savegame = nullptr, real_loadgame = nullptr;
void timed_savegame(kaleid::Core& state) {
    real_savegame(state);
    state.backend->sleep_ms(20);
}
void timed_loadgame(kaleid::Core& state) {
    real_loadgame(state);
    state.backend->sleep_ms(20);
}

const kaleid::CommandTable& fuzz_command_table() {
    static const kaleid::CommandTable table = [] {
        kaleid::CommandTable t = kaleid::game_command_table();
        for (kaleid::CommandEntry& e : t.entries) {
            if (e.name == "shell") e.handler = read_shell_parameters;
            if (e.name == "winexec") e.handler = read_winexec_parameters;
            if (e.name == "savegame") real_savegame = std::exchange(e.handler, timed_savegame);
            if (e.name == "loadgame") real_loadgame = std::exchange(e.handler, timed_loadgame);
            if (e.name == "shell" || e.name == "winexec" || e.name == "savegame" || e.name == "loadgame")
                e.compiler = nullptr;
        }
        return t;
    }();
    return table;
}

std::array<kaleid::Surface*, 5> screens(kaleid::EngineState& state) {
    kaleid::ScreenState& s = state.screen;
    return {&s.display, &s.compose, &s.background, &s.work, &s.window_buffer};
}

// A new record that keeps the old one's screen buffers (their sizes are set
// anew when the script's screen is made).
std::unique_ptr<kaleid::EngineState> fresh_engine(std::unique_ptr<kaleid::EngineState> old) {
    auto state = std::make_unique<kaleid::EngineState>();
    if (!old) return state;
    std::array<kaleid::Surface*, 5> from = screens(*old), to = screens(*state);
    for (size_t i = 0; i < from.size(); ++i) {
        to[i]->pixels = std::move(from[i]->pixels);
        to[i]->pixels.clear();
    }
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<kaleid::EngineState> state;
    kaleid::fuzz::empty_private_game_dir();
    state = fresh_engine(std::move(state));
    kaleid::install_command_table(fuzz_command_table());  // the engine record installs the game's own
    kaleid::BackendOptions options;
    options.max_time_ms = 3000;
    std::string error;
    std::unique_ptr<kaleid::Backend> backend = kaleid::make_headless_backend(options, &error);
    if (!backend) std::abort();
    state->backend = backend.get();
    state->app.fixed_seed = 0;
    state->script.text_in_memory.emplace(reinterpret_cast<const char*>(data), size);
    try {
        kaleid::run_with_resource_errors(*state, [&] { kaleid::initialise_engine(*state); });
    } catch (const kaleid::StopRequest&) {
    } catch (const kaleid::ScriptError&) {
    }
    kaleid::shutdown_sound(*state);
    return 0;
}
