/*
 * Parses the script commands for the page log, the lookback and the log sprites, and passes the
 * work on. Each read moves the script position held in the shared TextFloor, so the order of the
 * reads is the order of the arguments in the script. The lookback commands leave their settings in
 * state.lookback for the screen to use when it opens. The four logsp forms meet in log_sprite,
 * which draws into a sprite slot at once.
 */
#include "text/log_commands.h"

#include <array>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "engine/control_flow.h"
#include "engine/destinations.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/host.h"
#include "engine/readers.h"
#include "engine/variables.h"
#include "graphics/screen.h"
#include "graphics/sprites.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "text/floor.h"
#include "text/log.h"
#include "text/log_sprites.h"
#include "text/lookback.h"

namespace kaleid {

namespace {

// The right-click mode in which a right click opens the lookback.
constexpr int32_t RightClickLookbackMode = -1;

void cmd_lookbackon(TextFloor& state) { state.text_output.log_recording = true; }
void cmd_lookbackoff(TextFloor& state) { state.text_output.log_recording = false; }
void cmd_lookbackflush(TextFloor& state) { flush_log(state); }
void cmd_maxkaisoupage(TextFloor& state) { set_max_log_pages(state, evaluate_expression(state)); }
void cmd_rlookback(TextFloor& state) { state.control_flow.right_click_mode = RightClickLookbackMode; }

// The '#' is required here and stepped over first. read_color leaves moving past the six digits to
// its caller, hence the += 6 after it.
uint32_t read_hash_color(TextFloor& state, std::string_view message_utf8) {
    skip_blanks(state);
    if (current_byte(state) != '#') report_error(state, "エラー", msg(message_utf8));
    ++state.script_pos;
    uint32_t rgb = static_cast<uint32_t>(read_color(state));
    state.script_pos += 6;
    return rgb;
}

void cmd_lookbackcolor(TextFloor& state) {
    uint32_t rgb = read_hash_color(state, "lookbackcolorのパラメータは#rrggbbの色指定です。");
    uint8_t* c = state.lookback.color;
    // Red sits in bits 16 to 23 of the value, so #FF8040 is stored as 255, 128, 64.
    c[0] = static_cast<uint8_t>(rgb >> 16);
    c[1] = static_cast<uint8_t>(rgb >> 8);
    c[2] = static_cast<uint8_t>(rgb);
}

void cmd_lookbackbutton(TextFloor& state) {
    std::array<std::string, 4> tags;
    // All four tags are read before a picture is loaded. Their order is that of
    // LookbackState::buttons.
    for (size_t k = 0; k < tags.size(); ++k) {
        if (k > 0) expect_comma(state);
        tags[k] = read_string(state);
    }
    load_lookback_buttons(state, tags);
}

void cmd_lookbacksp(TextFloor& state) {
    int32_t older = evaluate_expression(state);
    expect_comma(state);
    int32_t newer = evaluate_expression(state);
    // Both slots are looked up before the settings change. Once use_sprites is set, the screen no
    // longer draws its button pictures.
    sprite_slot(state, older);
    sprite_slot(state, newer);
    LookbackState& look = state.lookback;
    look.older_sprite = older;
    look.newer_sprite = newer;
    look.use_sprites = true;
}

// The text without its newlines. The string variable takes the whole text:
// cutting it at a fixed buffer would split pages and characters.
void cmd_gettext(TextFloor& state) {
    int32_t n = read_string_destination(state, "gettextの引数は文字変数です。");
    std::string text;
    // Dropping single bytes cannot split a character: in Shift-JIS a newline is never the second
    // byte of a pair.
    for (char c : state.text_output.page_text)
        if (c != '\n') text.push_back(c);
    set_string_variable(state, n, std::move(text));
}

void cmd_getlog(TextFloor& state) {
    int32_t n = read_string_destination(state, "getlogの引数は文字変数です。");
    expect_comma(state);
    int32_t page = evaluate_expression(state);
    // Page 1 is the newest. When log_page finds no page, the variable becomes empty instead of
    // keeping its old text.
    const std::string* text = log_page(state, page);
    set_string_variable(state, n, text ? *text : std::string());
}

// logsp and its kin; the "2" forms give their own metrics.
void log_sprite(TextFloor& state, bool visible, bool own_font) {
    int32_t number = evaluate_expression(state);
    SpriteSlot& slot = sprite_slot(state, number);
    expect_comma(state);
    std::string text = read_string(state);
    expect_comma(state);
    int32_t x = evaluate_expression(state);
    expect_comma(state);
    int32_t y = evaluate_expression(state);
    LogSpriteFont font = window_log_font(state);
    if (own_font) {
        int32_t values[4];
        for (int32_t& v : values) {
            expect_comma(state);
            v = evaluate_expression(state);
        }
        // The script gives character size and gaps, but a pitch is the distance from one character
        // to the next: 24, 24, 2, 4 becomes a pitch of 26 by 28.
        font = {values[0], values[1], values[0] + values[2], values[1] + values[3]};
    }
    std::vector<uint32_t> colours;
    // Each colour becomes one cell of the sprite. The loop stops at eleven, and with no colour
    // given a single white cell is made.
    while (colours.size() < 11 && take_byte(state, ','))
        colours.push_back(read_hash_color(state, "logspの色指定は#rrggbbです。"));
    if (colours.empty()) colours.push_back(0xFFFFFF);

    // The area of the old picture has to be marked while the slot still holds its old surface and
    // position; both are replaced below.
    if (sprite_defined(slot) && slot.visible && slot.surface.bit_count != 0) mark_sprite(state, slot);
    render_log_picture(state, slot.surface, text, font, colours);
    slot.tag = "bklg";
    slot.x = x;
    slot.y = y;
    slot.visible = visible;
    // The hidden forms get the same picture and position, but have nothing on the screen to mark
    // yet.
    if (visible) mark_sprite(state, slot);
}

void cmd_logsp(TextFloor& state) { log_sprite(state, true, false); }
void cmd_logsph(TextFloor& state) { log_sprite(state, false, false); }
void cmd_logsp2(TextFloor& state) { log_sprite(state, true, true); }
void cmd_logsph2(TextFloor& state) { log_sprite(state, false, true); }



constexpr CommandDecl commands[] = {
    {"getlog", CommandPhase::Game, on<cmd_getlog>},
    {"gettext", CommandPhase::Game, on<cmd_gettext>},
    {"logsp", CommandPhase::Game, on<cmd_logsp>},
    {"logsp2", CommandPhase::Game, on<cmd_logsp2>},
    {"logsph", CommandPhase::Game, on<cmd_logsph>},
    {"logsph2", CommandPhase::Game, on<cmd_logsph2>},
    {"lookbackbutton", CommandPhase::Define, on<cmd_lookbackbutton>},
    {"lookbackcolor", CommandPhase::Define, on<cmd_lookbackcolor>},
    {"lookbackflush", CommandPhase::Game, on<cmd_lookbackflush>},
    {"lookbackoff", CommandPhase::Game, on<cmd_lookbackoff>},
    {"lookbackon", CommandPhase::Game, on<cmd_lookbackon>},
    {"lookbacksp", CommandPhase::Define, on<cmd_lookbacksp>},
    {"maxkaisoupage", CommandPhase::Define, on<cmd_maxkaisoupage>},
    {"rlookback", CommandPhase::Define, on<cmd_rlookback>},
};

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run.
std::span<const CommandDecl> log_commands() { return commands; }

}  // namespace kaleid
