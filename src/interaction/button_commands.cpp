/*
 * Reads the script commands that fill state.buttons.table and set the fields the button waits
 * consult. A handler takes its arguments from the script in order; those that define a button
 * build it and pass it to append_button, which works out the far corner. The sprite commands share
 * helpers that read the numbers and turn a sprite slot into a button. btndef empties the table and
 * resets most settings, so a script gives it first.
 */
#include "interaction/button_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "engine/destinations.h"
#include "engine/errors.h"
#include "engine/readers.h"
#include "engine/variables.h"
#include "graphics/images.h"
#include "graphics/sprites.h"
#include "interaction/buttons.h"
#include "interaction/floor.h"

namespace kaleid {
namespace {

void cmd_btndef(InteractionFloor& state) {
    ButtonState& b = state.buttons;
    const int32_t at = state.script_pos;
    // read_token moves the script position, so anything but the word clear is read again from `at`
    // as a picture tag. With clear, the picture and its tag stay.
    if (read_token(state) != "clear") {
        state.script_pos = at;
        std::string tag = read_string(state);
        b.image_tag = tag;
        if (tag.empty())
            surface_free(b.image);
        else
            load_image(state, b.image, tag);
    }
    // Reached on both paths: the mask, time-out, area and key reports are reset too, so a script
    // sets them after btndef.
    clear_buttons(state);
}

void cmd_btn(InteractionFloor& state) {
    Button button;
    // The order here is the argument order in the script. A src_x and src_y of zero or more make
    // button_kind see an image button.
    int32_t* fields[] = {&button.id, &button.left, &button.top, &button.width, &button.height, &button.src_x,
                         &button.src_y};
    bool first = true;
    for (int32_t* field : fields) {
        if (!first) expect_comma(state);
        first = false;
        *field = read_number(state);
    }
    append_button(state, std::move(button));
}

struct SpriteButtonArgs {
    int32_t sprite = 0;
    int32_t id = 0;
};

SpriteButtonArgs read_sprite_and_id(InteractionFloor& state) {
    SpriteButtonArgs a;
    a.sprite = read_number(state);
    expect_comma(state);
    a.id = read_number(state);
    return a;
}

// The sprite's cell count, 0 for a number that names no slot in use.
int32_t cells_of(InteractionFloor& state, int32_t sprite) {
    if (sprite < 0 || sprite >= SpriteTable::Count) return 0;
    const SpriteSlot& slot = state.screen.sprites.slots[static_cast<size_t>(sprite)];
    return sprite_defined(slot) ? slot.surface.cells : 0;
}

// The arguments are read before the tests, so the script position moves past them even when no
// button is added. With min_cells 2, a sprite of one cell is passed over without an error.
void add_sprite_button(InteractionFloor& state, int32_t min_cells) {
    SpriteButtonArgs a = read_sprite_and_id(state);
    Button button;
    if (cells_of(state, a.sprite) < min_cells || !sprite_button(state, a.sprite, a.id, false, button)) return;
    append_button(state, std::move(button));
}

void cmd_spbtn(InteractionFloor& state) { add_sprite_button(state, 1); }
void cmd_cellcheckspbtn(InteractionFloor& state) { add_sprite_button(state, 2); }

// The table must have room even when the button takes an old one's place.
void cmd_spbtn2(InteractionFloor& state) {
    SpriteButtonArgs a = read_sprite_and_id(state);
    Button button;
    if (!sprite_button(state, a.sprite, a.id, false, button)) return;
    append_button(state, std::move(button));
    std::vector<Button>& table = state.buttons.table;
    // The search stops before the last row, which is the button just added. With ids 5, 7, 9 and a
    // new 7, the table becomes 5, 7, 9, 7 and then 5, new 7, 9, so the new button keeps the old
    // one's place in the hit order.
    for (size_t i = 0; i + 1 < table.size(); ++i)
        if (table[i].id == a.id) {
            table[i] = std::move(table.back());
            table.pop_back();
            return;
        }
}

void add_extended_button(InteractionFloor& state, int32_t min_cells) {
    SpriteButtonArgs a = read_sprite_and_id(state);
    expect_comma(state);
    std::string script = read_string(state);
    Button button;
    if (cells_of(state, a.sprite) < min_cells || !sprite_button(state, a.sprite, a.id, true, button)) return;
    // Set after sprite_button, which overwrites the whole button.
    button.script = std::move(script);
    append_button(state, std::move(button));
}

void cmd_exbtn(InteractionFloor& state) { add_extended_button(state, 1); }
void cmd_cellcheckexbtn(InteractionFloor& state) { add_extended_button(state, 2); }
void cmd_exbtn_d(InteractionFloor& state) { state.buttons.ext_default_script = read_string(state); }

void cmd_delbtn(InteractionFloor& state) {
    const int32_t id = read_number(state);
    // The rows stay, so table indexes do not shift. A button from 100 to 149 can no longer be hit,
    // as x would have to be at least 999 and at most 149.
    for (Button& b : state.buttons.table)
        if (b.id == id) b.left = 999;
}

// Forgetting more buttons than there are leaves an empty table.
void cmd_btncancel(InteractionFloor& state) {
    const int64_t n = read_number(state);
    std::vector<Button>& table = state.buttons.table;
    // The last defined buttons go first: 5 rows and n = 2 keep 3. A negative n is held to the
    // current size, so resize adds no rows.
    const int64_t keep = std::clamp<int64_t>(static_cast<int64_t>(table.size()) - n, 0, static_cast<int64_t>(table.size()));
    table.resize(static_cast<size_t>(keep));
}

void cmd_maskbtn(InteractionFloor& state) { state.buttons.mask_threshold = read_number(state); }
void cmd_transbtn(InteractionFloor& state) { state.buttons.trans_buttons = true; }
void cmd_btnarea(InteractionFloor& state) { state.buttons.area_y = read_number(state); }
void cmd_btndown(InteractionFloor& state) { state.buttons.held_is_click = read_number(state) != 0; }

void cmd_btntime(InteractionFloor& state) {
    state.buttons.timeout_ms = read_number(state);
    state.buttons.timeout_waits_voice = false;
}

void cmd_btntime2(InteractionFloor& state) {
    state.buttons.timeout_ms = read_number(state);
    // A limit that passes while the voice channel plays takes effect once it stops.
    state.buttons.timeout_waits_voice = true;
}

void cmd_getbtntimer(InteractionFloor& state) {
    int32_t variable = read_numeric_destination(state, "getbtntimerの第一引数は数字変数です。");
    store_clamped(state, variable, state.buttons.last_wait_time);
}

}  // namespace

std::span<const CommandDecl> button_commands() {
    // Static, because the returned span only points at the array.
    static constexpr CommandDecl commands[] = {
        {"btn", CommandPhase::Game, on<cmd_btn>},
        {"btnarea", CommandPhase::Game, on<cmd_btnarea>},
        {"btncancel", CommandPhase::Game, on<cmd_btncancel>},
        {"btndef", CommandPhase::Game, on<cmd_btndef>},
        {"btndown", CommandPhase::Game, on<cmd_btndown>},
        {"btntime", CommandPhase::Game, on<cmd_btntime>},
        {"btntime2", CommandPhase::Game, on<cmd_btntime2>},
        {"btntimer", CommandPhase::Game, on<cmd_btntime>},
        {"cellcheckexbtn", CommandPhase::Game, on<cmd_cellcheckexbtn>},
        {"cellcheckspbtn", CommandPhase::Game, on<cmd_cellcheckspbtn>},
        {"delbtn", CommandPhase::Game, on<cmd_delbtn>},
        {"exbtn", CommandPhase::Game, on<cmd_exbtn>},
        {"exbtn_d", CommandPhase::Game, on<cmd_exbtn_d>},
        {"existspbtn", CommandPhase::Game, on<cmd_spbtn>},
        {"getbtntimer", CommandPhase::Game, on<cmd_getbtntimer>},
        {"maskbtn", CommandPhase::Game, on<cmd_maskbtn>},
        {"spbtn", CommandPhase::Game, on<cmd_spbtn>},
        {"spbtn2", CommandPhase::Game, on<cmd_spbtn2>},
        {"transbtn", CommandPhase::Common, on<cmd_transbtn>},
    };
    return commands;
}

}  // namespace kaleid
