// The direct drawing commands, the screenshot commands, and the bars and
// numbers.
#include <algorithm>
#include <optional>
#include <string>

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/readers.h"
#include "graphics/blit.h"
#include "graphics/bmp.h"
#include "graphics/colour_parameter.h"
#include "graphics/direct_drawing.h"
#include "graphics/floor.h"
#include "graphics/gauges.h"
#include "graphics/graphics_commands.h"
#include "graphics/screen.h"
#include "graphics/screenshot.h"
#include "graphics/sprites.h"
#include "platform/files.h"
#include "platform/output_paths.h"

namespace kaleid {
namespace {

// Colour 0 is black; the fill covers the whole display and presents nothing.
void cmd_drawclear(GraphicsFloor& state) {
    Surface& d = state.screen.display;
    surface_fill_rect(d, 0, 0, d.width, d.height, 0);
}

void cmd_drawfill(GraphicsFloor& state) {
    // Each read has its own initializer, which fixes the order to that of the script's parameters;
    // reads placed in a call's argument list would have no fixed order.
    const int32_t r = read_number(state), g = read_number_after_comma(state), b = read_number_after_comma(state);
    Surface& d = state.screen.display;
    // Only the low byte of each component counts, so 256 becomes 0 and -1 becomes 255. The packing
    // is red, green, blue from the top: 255, 128, 0 gives 0xFF8000.
    const uint32_t rgb = static_cast<uint32_t>(r & 0xFF) << 16 | static_cast<uint32_t>(g & 0xFF) << 8 |
                         static_cast<uint32_t>(b & 0xFF);
    surface_fill_rect(d, 0, 0, d.width, d.height, rgb);
}

void cmd_drawbg(GraphicsFloor& state) {
    ScreenState& screen = state.screen;
    // The rectangle is the display's size with inclusive corners, and it lands at the display's
    // top-left corner.
    copy_surface_area(screen.background, screen.display, {0, 0, screen.display.width - 1, screen.display.height - 1},
                      0, 0);
    screen.display.name.clear();
}

void cmd_drawbg2(GraphicsFloor& state) {
    const int32_t x = read_number(state), y = read_number_after_comma(state);
    const int32_t sx = read_number_after_comma(state), sy = read_number_after_comma(state), angle = read_number_after_comma(state);
    draw_background_transformed(state, x, y, sx, sy, angle);
}

// The sprite's cell and alpha, kept within their ranges, are stored in it.
Surface& sprite_for_drawing(GraphicsFloor& state) {
    // Reads the first three parameters and stops before the comma that follows alpha, so callers
    // go on with read_number_after_comma for the position.
    SpriteSlot& slot = sprite_slot(state, read_number(state));
    const int32_t cell = read_number_after_comma(state), alpha = read_number_after_comma(state);
    Surface& s = slot.surface;
    // The inner max keeps the upper bound at 0 or more when the sprite has no cells, as clamp
    // needs. With 4 cells, a request for cell 7 gives cell 3.
    s.cell = std::clamp(cell, 0, std::max(s.cells, 1) - 1);
    s.alpha = std::clamp(alpha, 0, 255);
    return s;
}

void cmd_drawsp(GraphicsFloor& state) {
    // s refers to the sprite slot itself, so the cell and alpha chosen here remain after the
    // command. This call must come first because it consumes the leading parameters.
    Surface& s = sprite_for_drawing(state);
    const int32_t x = read_number_after_comma(state), y = read_number_after_comma(state);
    blit_surface(state, s, state.screen.display, nullptr, x, y);
}

void cmd_drawsp2(GraphicsFloor& state) {
    Surface& s = sprite_for_drawing(state);
    const int32_t x = read_number_after_comma(state), y = read_number_after_comma(state);
    // Both scales and the angle follow the position, the same order drawbg2 uses.
    const int32_t sx = read_number_after_comma(state), sy = read_number_after_comma(state), angle = read_number_after_comma(state);
    blit_surface_transformed(s, state.screen.display, x, y, sx, sy, angle);
}

void cmd_drawtext(GraphicsFloor& state) { draw_text_window_into_display(state); }
void cmd_draw(GraphicsFloor& state) { show_display(state); }
void cmd_ofscpy(GraphicsFloor& state) { take_window_into_display(state); }

// ---- screenshots -----------------------------------------------------------------

void cmd_getscreenshot(GraphicsFloor& state) {
    const int32_t w = read_number(state), h = read_number_after_comma(state);
    // Refuses sizes the 24-bit screenshot surface can't have, before the previous screenshot is
    // touched.
    if (w <= 0 || h <= 0 || !surface_size_allowed(w, h, 24))
        report_error(state, "エラー",
                     msg("getscreenshotの大きさ%d×%dでは画像を作れません。", {int64_t{w}, int64_t{h}}));
    // The source is the display, not the window. A script that wants what the window shows must
    // run ofscpy first.
    stretch_halftone(state.screen.display, state.screenshot, w, h);
}

// Nothing to write before a getscreenshot (or after its picture was
// released): the command does nothing then.
void save_screenshot(GraphicsFloor& state, bool keep) {
    // The name is read before the test for a picture, so the parameter is consumed even when there
    // is nothing to save.
    const std::string name = read_string(state);
    if (!surface_has_image(state.screenshot)) return;
    // The name is checked before prepare_output_path sees it, so a name outside the game's folder
    // gets no path prepared.
    if (!name_stays_in_game_directory(name))
        report_error(state, "エラー", msg("ファイル%sはゲームのフォルダの外です。", {name}));
    const std::optional<std::string> path = prepare_output_path(name);
    const std::vector<uint8_t> bytes = encode_bmp(state.screenshot);
    // A path that could not be prepared and a write that failed give the same error; the test of
    // path comes first so that an empty one is not dereferenced.
    if (!path || !write_file_atomic(*path, bytes.data(), bytes.size()))
        report_error(state, "エラー", msg("ファイル%sに書き込めません。", {name}));
    // The release comes last, after the bytes are written. With keep set the picture stays, and
    // later saves can write it again under other names.
    if (!keep) surface_reset(state.screenshot);
}

void cmd_savescreenshot(GraphicsFloor& state) { save_screenshot(state, false); }
void cmd_savescreenshot2(GraphicsFloor& state) { save_screenshot(state, true); }
void cmd_deletescreenshot(GraphicsFloor& state) { surface_reset(state.screenshot); }

// ---- bars and numbers ------------------------------------------------------------

// A gauge's box marked dirty; far-off boxes are kept within reach of the
// screen, whose edge the dirty area is held to anyway.
void mark_box(GraphicsFloor& state, int64_t x, int64_t y, int64_t w, int64_t h) {
    // The sums are made in 64 bits and then held to the 32-bit range: x = 2000000000 with w =
    // 2000000000 gives a right edge of 2147483647 instead of wrapping to a negative number.
    const auto c = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    mark_dirty(state, c(x), c(y), c(x + w), c(y + h));
}

int32_t read_gauge_index(GraphicsFloor& state, const char* command) {
    const int32_t n = read_number(state);
    // The callers index their arrays with the result directly, so an index outside 0 to GaugeCount
    // - 1 must not get past here.
    if (n < 0 || n >= GaugeCount)
        report_error(state, "エラー", msg("%sの番号%dは0～99の範囲外です。", {std::string(command), int64_t{n}}));
    return n;
}

void cmd_bar(GraphicsFloor& state) {
    Bar& bar = state.gauges.bars[static_cast<size_t>(read_gauge_index(state, "bar"))];
    // The parameters are gathered in a separate Bar, so the old one stays whole until all of them
    // are read, and its box is still known for marking.
    Bar next;
    next.value = read_number_after_comma(state);
    next.x = read_number_after_comma(state);
    next.y = read_number_after_comma(state);
    next.width = read_number_after_comma(state);
    next.height = read_number_after_comma(state);
    next.maximum = read_number_after_comma(state);
    // The colour is not a number parameter, so its comma is taken separately.
    expect_comma(state);
    next.colour = colorref_of(read_hash_colour(state));
    // x = -1 marks a bar not in use. For one in use the old box is marked too; otherwise a bar
    // that moved or shrank would leave its earlier pixels behind.
    if (bar.x != -1) mark_box(state, bar.x, bar.y, bar.width, bar.height);
    bar = next;
    mark_box(state, bar.x, bar.y, bar.width, bar.height);
}

void cmd_prnum(GraphicsFloor& state) {
    NumberDisplay& number = state.gauges.numbers[static_cast<size_t>(read_gauge_index(state, "prnum"))];
    // Gathered apart from the stored number for the same reason as in cmd_bar: the old box is
    // needed after the new values are read.
    NumberDisplay next;
    next.value = read_number_after_comma(state);
    next.x = read_number_after_comma(state);
    next.y = read_number_after_comma(state);
    next.digit_width = read_number_after_comma(state);
    next.height = read_number_after_comma(state);
    expect_comma(state);
    next.colour = colorref_of(read_hash_colour(state));
    const auto mark = [&](const NumberDisplay& n) {
        // The box is three digits wide, so a digit_width of 16 marks 48 pixels. The 64-bit factor
        // keeps the product from overflowing.
        mark_box(state, n.x, n.y, int64_t{3} * n.digit_width, n.height);
    };
    // The old box must be marked before the assignment below replaces its position and size.
    if (number.x != -1) mark(number);
    number = next;
    mark(number);
}

void cmd_barclear(GraphicsFloor& state) {
    // Only x changes, to the value that means unused. The next bar command on that index then
    // marks just its new box.
    for (Bar& bar : state.gauges.bars) bar.x = -1;
}

void cmd_prnumclear(GraphicsFloor& state) {
    // The same unused mark as for bars, tested in cmd_prnum.
    for (NumberDisplay& number : state.gauges.numbers) number.x = -1;
}

// Script names paired with their handlers; a new command needs a line here as well as its
// function. savescreenshot and savescreenshot2 differ only in whether the picture is kept.
static constexpr CommandDecl commands[] = {
    {"bar", CommandPhase::Game, on<cmd_bar>},
    {"barclear", CommandPhase::Game, on<cmd_barclear>},
    {"deletescreenshot", CommandPhase::Game, on<cmd_deletescreenshot>},
    {"draw", CommandPhase::Game, on<cmd_draw>},
    {"drawbg", CommandPhase::Game, on<cmd_drawbg>},
    {"drawbg2", CommandPhase::Game, on<cmd_drawbg2>},
    {"drawclear", CommandPhase::Game, on<cmd_drawclear>},
    {"drawfill", CommandPhase::Game, on<cmd_drawfill>},
    {"drawsp", CommandPhase::Game, on<cmd_drawsp>},
    {"drawsp2", CommandPhase::Game, on<cmd_drawsp2>},
    {"drawtext", CommandPhase::Game, on<cmd_drawtext>},
    {"getscreenshot", CommandPhase::Game, on<cmd_getscreenshot>},
    {"ofscpy", CommandPhase::Game, on<cmd_ofscpy>},
    {"prnum", CommandPhase::Game, on<cmd_prnum>},
    {"prnumclear", CommandPhase::Game, on<cmd_prnumclear>},
    {"savescreenshot", CommandPhase::Game, on<cmd_savescreenshot>},
    {"savescreenshot2", CommandPhase::Game, on<cmd_savescreenshot2>},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const CommandDecl> drawing_commands() { return commands; }

}  // namespace kaleid
