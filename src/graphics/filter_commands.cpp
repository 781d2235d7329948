// The screen filters, the shakes and the white-out.
#include <optional>
#include <string>

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/readers.h"
#include "graphics/colour_parameter.h"
#include "graphics/floor.h"
#include "graphics/graphics_commands.h"
#include "graphics/screen.h"
#include "graphics/shakes.h"

namespace kaleid {
namespace {

// The mode is stored as read. The filter can change pixels anywhere, so the whole screen is marked
// rather than one rectangle.
void cmd_nega(GraphicsFloor& state) {
    state.filters.negative_mode = read_number(state);
    mark_whole_screen(state);
}

// Being noreturn, it lets cmd_monocro go straight on after a check: no filter field has been
// changed when it is called.
[[noreturn]] void bad_monocro(GraphicsFloor& state) {
    report_error(state, "構文エラー",
                 msg("monocro命令の次は#rrggbbで色指定、もしくは、offでモノクロ指定を解除、です。"));
}

// The first byte after the blanks picks the form: o for off, # for a literal colour, a quote or $
// for a string holding one. It is only looked at, so the reader of each form still starts at that
// byte.
void cmd_monocro(GraphicsFloor& state) {
    skip_blanks(state);
    const char c = current_byte(state);
    ScreenFilters& f = state.filters;
    if (c == 'o' || c == 'O') {
        if (read_token(state) != "off") bad_monocro(state);
        f.monochrome_on = false;
    } else {
        int32_t rgb = 0;
        if (take_byte(state, '#')) {
            rgb = read_color(state);
            // Steps over the six digits of rrggbb that read_color has just read, so the script
            // goes on behind them.
            state.script_pos += 6;
        } else if (c == '"' || c == '$') {
            const std::optional<int32_t> v = parse_hash_colour(read_string(state));
            if (!v) bad_monocro(state);
            rgb = *v;
        } else {
            bad_monocro(state);
        }
        f.monochrome_on = true;
        // Split into red, green and blue: #FF8000 becomes 255, 128, 0.
        f.monochrome_tint = {rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF};
    }
    mark_whole_screen(state);
}

void cmd_quake(GraphicsFloor& state) {
    // Two declarators run in order, amplitude before duration. As arguments of one call the two
    // reads could happen in either order and mix up the script position.
    const int32_t amplitude = read_number(state), duration = read_number_after_comma(state);
    quake(state, amplitude, duration);
}

void cmd_quakex(GraphicsFloor& state) {
    const int32_t amplitude = read_number(state), duration = read_number_after_comma(state);
    quake_horizontal(state, amplitude, duration);
}

void cmd_quakey(GraphicsFloor& state) {
    const int32_t amplitude = read_number(state), duration = read_number_after_comma(state);
    quake_vertical(state, amplitude, duration);
}

void cmd_flushout(GraphicsFloor& state) { flush_out(state, read_number(state)); }

// yugami runs the same handler as flushout. The table is static, so the span handed out stays
// valid.
static constexpr CommandDecl commands[] = {
    {"flushout", CommandPhase::Game, on<cmd_flushout>},
    {"monocro", CommandPhase::Game, on<cmd_monocro>},
    {"nega", CommandPhase::Game, on<cmd_nega>},
    {"quake", CommandPhase::Game, on<cmd_quake>},
    {"quakex", CommandPhase::Game, on<cmd_quakex>},
    {"quakey", CommandPhase::Game, on<cmd_quakey>},
    {"yugami", CommandPhase::Game, on<cmd_flushout>},
};

}  // namespace

std::span<const CommandDecl> filter_commands() { return commands; }

}  // namespace kaleid
