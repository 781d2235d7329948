// Commands of the surfaces and the image loader.
#include "graphics/graphics_commands.h"

#include "engine/commands.h"
#include "engine/readers.h"
#include "graphics/floor.h"
#include "graphics/images.h"
#include "graphics/screen.h"
#include "graphics/sprites.h"
#include "platform/platform.h"

namespace kaleid {
namespace {

// Switches a sprite to the given cell. The slot is changed even when the sprite is undefined or
// hidden; only a defined, visible one is marked.
void cmd_cell(GraphicsFloor& state) {
    int32_t number = read_number(state);
    expect_comma(state);
    int32_t cell = read_number(state);
    SpriteSlot& slot = sprite_slot(state, number);
    // Stored as given: the blits bring it into the picture's cells.
    slot.surface.cell = cell;
    // The animation clock restarts here, so timing counts from the new cell.
    slot.surface.anim_start = state.backend->now_ms();
    if (sprite_defined(slot) && slot.visible) mark_sprite(state, slot);
}

void cmd_jpegmode(GraphicsFloor& state) {
    state.images.jpeg_mode = true;
}

void cmd_transmode(GraphicsFloor& state) {
    // An unknown word leaves the default mode as it was. That mode serves tags that name none
    // themselves.
    std::string word = read_token(state);
    if (word == "leftup")
        state.images.default_mode = TransparencyMode::LeftUp;
    else if (word == "copy")
        state.images.default_mode = TransparencyMode::Copy;
    else if (word == "alpha")
        state.images.default_mode = TransparencyMode::Alpha;
}

}  // namespace

std::span<const CommandDecl> graphics_commands() {
    // Static, because the returned span points into this array after the call.
    static constexpr CommandDecl commands[] = {
        {"cell", CommandPhase::Game, on<cmd_cell>},
        {"jpegmode", CommandPhase::Define, on<cmd_jpegmode>},
        {"transmode", CommandPhase::Define, on<cmd_transmode>},
    };
    return commands;
}

}  // namespace kaleid
