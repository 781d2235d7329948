// Any bytes as 0.txt: loading, the label scan and the interpreter must end in
// a script error or a clean stop, never a crash or a hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/errors.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/engine_state.h"
#include "shell/lifecycle.h"

namespace {

std::string& game_dir() {
    static std::string dir = [] {
        std::string d = kaleid::make_private_temp_dir();
        if (d.empty() || ::chdir(d.c_str()) != 0) std::abort();
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game_dir();
    if (!kaleid::write_file_atomic("0.txt", data, size)) return 0;
    kaleid::BackendOptions options;
    options.max_time_ms = 3000;
    std::string error;
    std::unique_ptr<kaleid::Backend> backend = kaleid::make_headless_backend(options, &error);
    auto state = std::make_unique<kaleid::EngineState>();
    state->backend = backend.get();
    state->app.fixed_seed = 0;
    try {
        kaleid::initialise_engine(*state);
    } catch (const kaleid::StopRequest&) {
    } catch (const kaleid::ScriptError&) {
    }
    return 0;
}
