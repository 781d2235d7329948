// Any bytes as an extended button's hover commands, over a small screen with
// a few sprites: the commands must end in a script error or run through,
// never read a sprite slot out of range or crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/errors.h"
#include "graphics/screen.h"
#include "interaction/button_states.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/engine_state.h"

namespace {

// Sound file names in the S command are looked up in an empty directory.
void enter_empty_dir() {
    static const std::string dir = [] {
        std::string d = kaleid::make_private_temp_dir();
        if (d.empty() || ::chdir(d.c_str()) != 0) std::abort();
        return d;
    }();
}

void add_sprite(kaleid::EngineState& state, int32_t n, int32_t cells) {
    kaleid::SpriteSlot& slot = state.screen.sprites.slots[static_cast<size_t>(n)];
    kaleid::create_surface(slot.surface, 8 * cells, 8);
    slot.surface.cells = cells;
    slot.tag = "fuzz";
    slot.visible = true;
    slot.x = 4 * n;
    slot.y = 2 * n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enter_empty_dir();
    kaleid::BackendOptions options;
    std::string error;
    std::unique_ptr<kaleid::Backend> backend = kaleid::make_headless_backend(options, &error);
    auto state = std::make_unique<kaleid::EngineState>();
    state->backend = backend.get();
    state->script.screen_width = 64;
    state->script.screen_height = 48;
    kaleid::create_screen_surfaces(*state, 64, 48);
    add_sprite(*state, 0, 1);
    add_sprite(*state, 1, 2);
    add_sprite(*state, 10, 3);
    try {
        kaleid::apply_button_script(*state, std::string(reinterpret_cast<const char*>(data), size));
    } catch (const kaleid::StopRequest&) {
    } catch (const kaleid::ScriptError&) {
    }
    return 0;
}
