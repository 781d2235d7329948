// Commands of the text window and the text output.
#include "text/text_commands.h"

#include "engine/commands.h"
#include "engine/destinations.h"
#include "engine/errors.h"
#include "engine/host.h"
#include "engine/labels.h"
#include "engine/readers.h"
#include "graphics/effects.h"
#include "graphics/images.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "graphics/sprites.h"
#include "text/floor.h"
#include "text/text_layer.h"
#include "text/text_output.h"
#include "text/text_window.h"

namespace kaleid {
namespace {

// The '#' is optional here: take_byte's answer is not looked at. read_color does not move the
// position, so the six digits are skipped by hand.
uint32_t read_color_parameter(TextFloor& state) {
    skip_blanks(state);
    take_byte(state, '#');
    int32_t value = read_color(state);
    state.script_pos += 6;
    return static_cast<uint32_t>(value);
}

void load_window_image(TextFloor& state, const std::string& tag) {
    TextWindow& w = state.text_window;
    // A window colour of -1 means that the window is a picture. The '#' forms do the reverse,
    // storing a colour and releasing the picture.
    w.window_color = -1;
    load_image(state, w.window_image, tag);
    w.window_image_tag = bounded_copy(tag);
}

// Shared by setwindow and setwindow3, which differ in whether the page text collected so far is
// reset. The old window is hidden and a new page begun before any argument is stored, because each
// read below overwrites the layout that the old window was drawn with.
void set_window(TextFloor& state, bool keep_log_page) {
    TextWindow& w = state.text_window;
    // hide_window depends on the erase mode. Mode 1 is forced for this one call, and the script's
    // own choice is put back right after it.
    int32_t erase_mode = w.erase_mode;
    w.erase_mode = 1;
    hide_window(state);
    w.erase_mode = erase_mode;
    new_page(state);
    if (!keep_log_page) reset_text_page(state);
    w.text_left = read_number(state);
    w.text_top = read_number_after_comma(state);
    w.columns = read_number_after_comma(state);
    w.lines = read_number_after_comma(state);
    if (w.columns < 0 || w.lines < 0)
        report_error(state, "エラー", msg("setwindowの縦横文字数指定が間違っています。"));
    w.font_width = read_number_after_comma(state);
    w.font_height = read_number_after_comma(state);
    // The script gives the gap between characters, while the window keeps the distance from one to
    // the next: a gap of 2 with a 24 pixel font is a pitch of 26. The font size must be read
    // first.
    w.pitch_x = read_number_after_comma(state) + w.font_width;
    w.pitch_y = read_number_after_comma(state) + w.font_height;
    w.text_speed = read_number_after_comma(state);
    w.bold = read_number_after_comma(state) != 0;
    w.shadow = read_number_after_comma(state) != 0;
    expect_comma(state);
    skip_blanks(state);
    // The first character decides the form: '#' brings a colour and all four edges, anything else
    // an image tag and the top left corner alone.
    if (current_byte(state) == '#') {
        w.window_color = static_cast<int32_t>(read_color_parameter(state));
        w.window_left = read_number_after_comma(state);
        w.window_top = read_number_after_comma(state);
        w.window_right = read_number_after_comma(state);
        w.window_bottom = read_number_after_comma(state);
        surface_release_image(w.window_image);
    } else {
        load_window_image(state, read_string(state));
        int32_t x = read_number_after_comma(state);
        int32_t y = read_number_after_comma(state);
        w.window_left = x;
        w.window_top = y;
        // The size comes from the loaded picture, so loading has to come before this. The edges
        // are inclusive: x = 0 with a 640 wide cell ends at 639.
        w.window_right = x + cell_width(w.window_image) - 1;
        w.window_bottom = y + w.window_image.height - 1;
    }
    const Surface& window = window_picture(state);
    if (window.width > 0 && window.height > 0) present_window(state, {0, 0, window.width - 1, window.height - 1});
}

void cmd_setwindow(TextFloor& state) { set_window(state, false); }
void cmd_setwindow3(TextFloor& state) { set_window(state, true); }

// Changes the window's background and nothing else; position, font and page stay. The window is
// taken out of the scene and its area refreshed, so that the new background is composed over the
// bare scene and not over the old window.
void cmd_setwindow2(TextFloor& state) {
    TextWindow& w = state.text_window;
    w.window_in_scene = false;
    w.window_shown = false;
    // One rectangle serves both the removal and the redrawing, as nothing here moves the window.
    // When it is empty the background still changes, but nothing is drawn.
    PixelRect r = window_rect_on_screen(state, 0);
    bool visible = r.right >= r.left && r.bottom >= r.top;
    if (visible) {
        mark_dirty(state, r.left, r.top, r.right, r.bottom);
        refresh(state, &r);
    }
    skip_blanks(state);
    if (current_byte(state) == '#') {
        w.window_color = static_cast<int32_t>(read_color_parameter(state));
        surface_release_image(w.window_image);
    } else {
        load_window_image(state, read_string(state));
    }
    // Has to be back in the scene before compose_text_window draws it into the refreshed area.
    w.window_in_scene = true;
    if (visible) {
        compose_text_window(state, r);
        mark_dirty(state, r.left, r.top, r.right, r.bottom);
        show_instant(state, r);
    }
    w.window_shown = true;
}

void cmd_windowback(TextFloor& state) { state.text_window.setup.window_back = true; }

// The window's sprites go first, then the window itself under a forced erase mode 1, as in
// set_window. The mode set by the script is kept across the call.
void cmd_textoff(TextFloor& state) {
    TextWindow& w = state.text_window;
    int32_t erase_mode = w.erase_mode;
    show_text_window_sprites(state, false);
    w.erase_mode = 1;
    hide_window(state);
    w.erase_mode = erase_mode;
}

// Sprites and window are both switched on before the refresh, so one composition holds them
// together and the window effect reveals them in one go.
void cmd_texton(TextFloor& state) {
    show_text_window_sprites(state, true);
    state.text_window.window_in_scene = true;
    refresh(state, nullptr);
    PixelRect r = window_rect_on_screen(state, 1);
    if (r.right >= r.left && r.bottom >= r.top) show_with_window_effect(state, r);
}

void show_text_hidden(TextFloor& state, bool hidden) {
    // The flag is stored even when the window has no area on the screen, and takes part in the
    // next composition.
    state.text_window.text_hidden = hidden;
    PixelRect r = window_rect_on_screen(state, 1);
    if (rect_empty(r)) return;
    refresh(state, &r);
    show_with_window_effect(state, r);
}

void cmd_texthide(TextFloor& state) { show_text_hidden(state, true); }
void cmd_textshow(TextFloor& state) { show_text_hidden(state, false); }

// The page is committed before the new one begins; the other way round there would be no text left
// to commit.
void cmd_textclear(TextFloor& state) {
    commit_text_page(state);
    new_page(state);
}

void cmd_erasetextwindow(TextFloor& state) {
    TextWindow& w = state.text_window;
    int32_t mode = read_number(state);
    // Mode 2 is mode 1 plus the flag for pictures. Any other value is stored as given and clears
    // that flag.
    w.erase_mode = mode == 2 ? 1 : mode;
    w.erase_keeps_for_pictures = mode == 2;
}

void cmd_noteraseman(TextFloor& state) { state.text_window.setup.keep_standing_when_hidden = true; }
void cmd_btnnowindowerase(TextFloor& state) { state.text_window.setup.buttons_keep_window = true; }
// The two font commands write separate fields, so setting one leaves the other's face in place.
void cmd_setfont(TextFloor& state) { state.text_window.setup.default_font_face = bounded_copy(read_string(state)); }
void cmd_defaultfont(TextFloor& state) {
    state.text_window.setup.game_default_font_face = bounded_copy(read_string(state));
}

void cmd_setcolor(TextFloor& state) {
    int32_t number = read_number(state);
    expect_comma(state);
    uint32_t color = read_color_parameter(state);
    // Both arguments are read first, then the number is checked before it is used as an index into
    // the colour table.
    if (number < 0 || number > 255) report_error(state, "エラー", msg("setcolorの番号は0-255です"));
    state.text_window.setup.color_table[number] = color;
}

void cmd_shadedistance(TextFloor& state) {
    TextWindow& w = state.text_window;
    w.setup.shade_dx = read_number(state);
    w.setup.shade_dy = read_number_after_comma(state);
    // Giving a distance also turns it on, so 0, 0 is a setting of its own and not the same as
    // never running the command.
    w.setup.shade_on = true;
}

// The ruby size and font are set anew on each call: whatever is not given is reset and not carried
// over from an earlier rubyon.
void cmd_rubyon(TextFloor& state) {
    TextWindow& w = state.text_window;
    w.ruby_mode = true;
    skip_blanks(state);
    char c = current_byte(state);
    // The statement ends here: a colon starts the next one, a semicolon a comment.
    if (c == '\r' || c == '\n' || c == '\0' || c == ':' || c == ';') {
        // -1 stands for a size that the script did not give.
        w.setup.ruby_width = -1;
        w.setup.ruby_height = -1;
        w.ruby_font_face.clear();
        return;
    }
    w.setup.ruby_width = read_number(state);
    w.setup.ruby_height = read_number_after_comma(state);
    // The font is a third, optional argument, and leaving it out clears an earlier one.
    if (take_byte(state, ','))
        w.ruby_font_face = bounded_copy(read_string(state));
    else
        w.ruby_font_face.clear();
}

void cmd_rubyoff(TextFloor& state) { state.text_window.ruby_mode = false; }

void cmd_tateyoko(TextFloor& state) {
    TextWindow& w = state.text_window;
    w.vertical_setting = read_number(state);
    // The direction changes at once only while the pen is at the start of the page. Later on the
    // page the setting is just remembered, so lines already written and those to come do not run
    // in different directions.
    if (w.column == 0 && w.line == 0) w.vertical = w.vertical_setting != 0;
}

void cmd_locate(TextFloor& state) {
    TextWindow& w = state.text_window;
    w.column = read_number(state);
    w.line = read_number_after_comma(state);
}

void cmd_indent(TextFloor& state) { state.text_window.indent = read_number(state); }

void cmd_puttext(TextFloor& state) {
    std::string text = read_string(state);
    // Offsets left from an earlier text would not fit this one, so they are cleared before the
    // output starts.
    state.text_output.segment_offsets.clear();
    output_text(state, text);
    // A reset asked for while the text was being put out is carried out here, once output_text has
    // returned.
    if (state.interpreter.reset_pending) state.host->reset_game(state);
}

void cmd_br(TextFloor& state) { new_line(state); }

void cmd_textmode(TextFloor& state) {
    // The window is hidden while the old text mode still holds; the new one is read afterwards.
    if (state.text_window.window_shown) hide_window(state);
    state.text_window.text_mode = read_number(state);
}

// Commits without starting a new page, unlike textclear.
void cmd_textcommit(TextFloor& state) { commit_text_page(state); }

// Takes three separate numbers and not a '#' colour. Each is cut to its low eight bits, so 255 is
// the highest that is kept whole.
void cmd_linkcolor(TextFloor& state) {
    uint8_t* c = state.text_output.link_color;
    c[0] = static_cast<uint8_t>(read_number(state));
    c[1] = static_cast<uint8_t>(read_number_after_comma(state));
    c[2] = static_cast<uint8_t>(read_number_after_comma(state));
}

void cmd_clickstr(TextFloor& state) {
    TextOutputState& out = state.text_output;
    out.clickstr_chars = read_string(state);
    // linepage2 writes the same margin, so the later of the two commands decides it.
    out.page_margin_lines = read_number_after_comma(state);
}

void cmd_linepage(TextFloor& state) { state.text_output.linepage_on = true; }

void cmd_linepage2(TextFloor& state) {
    state.text_output.linepage2_on = true;
    state.text_output.page_margin_lines = read_number(state);
}

void cmd_textgosub(TextFloor& state) {
    // The label is read before the subroutine is switched on, so the flag is never set without a
    // label stored.
    state.text_output.text_subroutine_label = bounded_copy(read_label(state));
    state.text_output.text_subroutine_on = true;
}

void cmd_pretextgosub(TextFloor& state) {
    state.text_output.pretext_label = bounded_copy(read_label(state));
    state.text_output.pretext_on = true;
}

void cmd_zenkakko(TextFloor& state) { state.text_output.fullwidth_brackets = true; }

// Finishes what the text left open when it called its subroutine. The pending flag is cleared at
// once, so a second texec does nothing until the text sets it again.
void cmd_texec(TextFloor& state) {
    TextOutputState& out = state.text_output;
    TextWindow& w = state.text_window;
    if (!out.text_subroutine_pending) return;
    out.text_subroutine_pending = false;
    // Kind 1 ends the page: the pen goes home, and the page is committed before the next one
    // starts. Other kinds end a line at most.
    if (out.text_subroutine_kind == 1) {
        w.column = 0;
        w.line = 0;
        commit_text_page(state);
        // With the pen at column 0 a line break would leave an empty line, hence the check below.
        new_page(state);
    } else if (out.wait_at_line_end && w.column != 0) {
        new_line(state);
    }
}

void cmd_mode_lumen(TextFloor& state) { state.text_window.setup.mode_lumen = true; }
// Kept with the input state, where show_lookback reads it: with this mode on, the lookback opens
// without looking for a button under the pointer.
void cmd_mode_verso(TextFloor& state) { state.input.mode_verso = true; }
void cmd_mode_ext(TextFloor& state) { state.text_output.automode_available = true; }

// The text cursor's position on the screen.
void cmd_getcursorpos(TextFloor& state) {
    int32_t x_number = read_numeric_destination(state, "getcurposの第１，２引数は数字変数です。");
    expect_comma(state);
    // Both destinations are read before the position is taken, so the two stored values come from
    // the same moment.
    int32_t y_number = read_numeric_destination(state, "getcurposの第１，２引数は数字変数です。");
    int32_t x = 0, y = 0;
    text_cursor_position(state, x, y);
    store_clamped(state, x_number, x);
    store_clamped(state, y_number, y);
}

}  // namespace

// The table is static, so the returned span outlives the call. Each entry gives the phase its
// command belongs to: lasting settings such as clickstr are under Define, commands that act on the
// running page such as br under Game, and a few such as rubyon under Common.
std::span<const CommandDecl> text_commands() {
    static constexpr CommandDecl commands[] = {
        {"br", CommandPhase::Game, on<cmd_br>},
        {"btnnowindowerase", CommandPhase::Define, on<cmd_btnnowindowerase>},
        {"clickstr", CommandPhase::Define, on<cmd_clickstr>},
        {"defaultfont", CommandPhase::Define, on<cmd_defaultfont>},
        {"erasetextwindow", CommandPhase::Game, on<cmd_erasetextwindow>},
        {"getcursorpos", CommandPhase::Game, on<cmd_getcursorpos>},
        {"indent", CommandPhase::Game, on<cmd_indent>},
        {"linepage", CommandPhase::Define, on<cmd_linepage>},
        {"linepage2", CommandPhase::Define, on<cmd_linepage2>},
        {"linkcolor", CommandPhase::Define, on<cmd_linkcolor>},
        {"locate", CommandPhase::Game, on<cmd_locate>},
        {"mode_ext", CommandPhase::Define, on<cmd_mode_ext>},
        {"mode_lumen", CommandPhase::Define, on<cmd_mode_lumen>},
        {"mode_verso", CommandPhase::Define, on<cmd_mode_verso>},
        {"noteraseman", CommandPhase::Define, on<cmd_noteraseman>},
        {"pretextgosub", CommandPhase::Define, on<cmd_pretextgosub>},
        {"puttext", CommandPhase::Game, on<cmd_puttext>},
        {"rubyoff", CommandPhase::Common, on<cmd_rubyoff>},
        {"rubyon", CommandPhase::Common, on<cmd_rubyon>},
        {"setcolor", CommandPhase::Common, on<cmd_setcolor>},
        {"setfont", CommandPhase::Game, on<cmd_setfont>},
        {"setwindow", CommandPhase::Game, on<cmd_setwindow>},
        {"setwindow2", CommandPhase::Game, on<cmd_setwindow2>},
        {"setwindow3", CommandPhase::Game, on<cmd_setwindow3>},
        {"shadedistance", CommandPhase::Define, on<cmd_shadedistance>},
        {"tateyoko", CommandPhase::Game, on<cmd_tateyoko>},
        {"texec", CommandPhase::Common, on<cmd_texec>},
        {"textclear", CommandPhase::Game, on<cmd_textclear>},
        {"textcommit", CommandPhase::Game, on<cmd_textcommit>},
        {"textgosub", CommandPhase::Define, on<cmd_textgosub>},
        {"texthide", CommandPhase::Game, on<cmd_texthide>},
        {"textmode", CommandPhase::Game, on<cmd_textmode>},
        {"textoff", CommandPhase::Game, on<cmd_textoff>},
        {"texton", CommandPhase::Game, on<cmd_texton>},
        {"textshow", CommandPhase::Game, on<cmd_textshow>},
        {"windowback", CommandPhase::Define, on<cmd_windowback>},
        {"zenkakko", CommandPhase::Define, on<cmd_zenkakko>},
    };
    return commands;
}

}  // namespace kaleid
