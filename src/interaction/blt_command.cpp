// blt: part of the button picture stretched straight onto the window.
#include "engine/commands.h"
#include "engine/readers.h"
#include "graphics/direct_drawing.h"
#include "interaction/floor.h"
#include "interaction/input_commands.h"

namespace kaleid {
namespace {

// Without a picture from btndef there is nothing to copy, and nothing is drawn.
void cmd_blt(InteractionFloor& state) {
    StretchBox to, from;
    to.x = read_number(state);
    to.y = read_number_after_comma(state);
    to.width = read_number_after_comma(state);
    to.height = read_number_after_comma(state);
    from.x = read_number_after_comma(state);
    from.y = read_number_after_comma(state);
    from.width = to.width;
    from.height = to.height;
    if (take_byte(state, ',')) {
        from.width = read_number(state);
        from.height = read_number_after_comma(state);
    }
    stretch_to_window(state, state.buttons.image, from, to);
}

static constexpr CommandDecl commands[] = {
    {"blt", CommandPhase::Game, on<cmd_blt>},
};

}  // namespace

std::span<const CommandDecl> blt_commands() { return commands; }

}  // namespace kaleid
