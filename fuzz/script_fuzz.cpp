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

#include "engine/errors.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/engine_state.h"
#include "shell/lifecycle.h"
#include "sound/sounds.h"

namespace {

std::string& game_dir() {
    static std::string dir;
    return dir;
}

void remove_game_dir() { kaleid::remove_tree(game_dir()); }

// The engine runs inside an empty directory of its own, so that whatever a
// script writes lands there; paths given to the fuzzer are made absolute
// first, as they would otherwise be read against that directory.
void make_absolute(char*& arg, const std::string& cwd) {
    static const char* const options[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                          "-seed_inputs=", "-merge_control_file="};
    std::string text = arg;
    size_t value = 0;
    if (text.empty()) return;
    if (text[0] == '-') {
        value = std::string::npos;
        for (const char* option : options)
            if (text.rfind(option, 0) == 0) value = std::strlen(option);
        if (value == std::string::npos) return;
    }
    if (value >= text.size() || text[value] == '/') return;
    text.insert(value, cwd + "/");
    arg = strdup(text.c_str());  // lives as long as the process, like argv
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    char buffer[4096];
    if (!::getcwd(buffer, sizeof buffer)) std::abort();
    for (int i = 1; i < *argc; ++i) make_absolute((*argv)[i], buffer);
    game_dir() = kaleid::make_private_temp_dir();
    if (game_dir().empty() || ::chdir(game_dir().c_str()) != 0) std::abort();
    std::atexit(remove_game_dir);
    return 0;
}

namespace {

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
    state = fresh_engine(std::move(state));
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
