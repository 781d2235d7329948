/*
 * Copies the game's state into a SaveRecord and back, one pair of write and read helpers for most
 * groups of fields. capture_save_record only reads the game, while apply_save_record overwrites
 * it, reloads the pictures by their tags and finishes with a full redraw. The record holds names
 * and numbers, not pixels or sound data. The file does not carry its own variable and array
 * counts, so save_layout must derive them by the same rules that write_variable_fields uses.
 */
#include "save/save_state.h"

#include <algorithm>

#include "graphics/effects.h"
#include "graphics/gauges.h"
#include "graphics/images.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "graphics/screen_filters.h"
#include "graphics/sprites.h"
#include "graphics/surface.h"
#include "sound/cd_player.h"
#include "sound/music.h"
#include "sound/sounds.h"
#include "sound/wave_player.h"
#include "text/floor.h"
#include "text/text_output.h"
#include "text/text_window.h"

namespace kaleid {
namespace {

// These two tags are both what a save compares against and what a load puts in for empty tags. If
// they change, files saved with the old defaults load the new pair.
constexpr const char* DefaultCursor0 = ":l/3,160,2;cursor0.bmp";
constexpr const char* DefaultCursor1 = ":l/3,160,2;cursor1.bmp";

// ---- fields whose records other parts of the engine keep ----------------------
// Each writes what a game that never touched them holds, until their owner
// keeps the real values.

// The unfinished line of the page log.
void write_log_fields(SaveRecord& r) { r.log_line_fill = 0; }
// rmode: the right click on.
void write_right_click_fields(SaveRecord& r) { r.right_click_enabled = 1; }
void write_filter_fields(const TextFloor& state, SaveRecord& r) {
    const ScreenFilters& f = state.filters;
    r.monochrome_on = f.monochrome_on ? 1 : 0;
    // The tint is reversed here and turned back in read_filter_fields with index 2 - i: a tint of
    // 10, 20, 30 is kept as 30, 20, 10.
    r.monochrome_bgr = {f.monochrome_tint[2], f.monochrome_tint[1], f.monochrome_tint[0]};
    r.negative = f.negative_mode;
}

void write_bar_fields(const TextFloor& state, SaveRecord& r) {
    // A new record already holds a full set of default bars, so they are cleared before the real
    // ones are pushed. The resize then pads with defaults, whose x is -1, or cuts to the count the
    // format has.
    r.bars.clear();
    for (const Bar& b : state.gauges.bars)
        r.bars.push_back({b.value, b.x, b.y, b.width, b.height, b.maximum, b.colour});
    r.bars.resize(SavedBarCount);
}

void write_number_fields(const TextFloor& state, SaveRecord& r) {
    r.numbers.clear();
    // The record's width is the width of one digit, not of the whole number.
    for (const NumberDisplay& n : state.gauges.numbers)
        r.numbers.push_back({n.value, n.x, n.y, n.digit_width, n.height, n.colour});
    r.numbers.resize(SavedNumberCount);
}

// A file's filters are clamped into what the refresh knows, as the commands
// clamp theirs.
void read_filter_fields(TextFloor& state, const SaveRecord& r) {
    ScreenFilters& f = state.filters;
    f.monochrome_on = r.monochrome_on != 0;
    // A value of 300 becomes 255 and -5 becomes 0.
    for (size_t i = 0; i < 3; ++i) f.monochrome_tint[i] = std::clamp(r.monochrome_bgr[2 - i], 0, 255);
    f.negative_mode = std::clamp(r.negative, static_cast<int32_t>(NegativeOff), static_cast<int32_t>(NegativeAfterTint));
}

// Bars and numbers draw in 64 bits and clip to the screen, so any values
// a file holds are safe to keep.
void read_gauge_fields(TextFloor& state, const SaveRecord& r) {
    GaugeState& g = state.gauges;
    // The smaller of the two sizes bounds the loop, so neither side is indexed past its end.
    for (size_t i = 0; i < g.bars.size() && i < r.bars.size(); ++i) {
        const SavedBar& b = r.bars[i];
        g.bars[i] = Bar{b.value, b.x, b.y, b.width, b.height, b.maximum, b.colour};
    }
    for (size_t i = 0; i < g.numbers.size() && i < r.numbers.size(); ++i) {
        const SavedNumber& n = r.numbers[i];
        g.numbers[i] = NumberDisplay{n.value, n.x, n.y, n.width, n.height, n.colour};
    }
}

// lookbackon.
void write_lookback_fields(SaveRecord& r) { r.lookback_on = 1; }
// No btndef picture.
void write_button_fields(SaveRecord& r) { r.button_image.clear(); }

void write_text_window_fields(const TextFloor& state, SaveRecord& r) {
    const TextWindow& w = state.text_window;
    r.bold = w.bold;
    r.shadow = w.shadow;
    // Green and blue change places: a colour of 10, 20, 30 is kept as 10, 30, 20.
    // read_text_window_fields swaps them back.
    r.text_colour_rbg = {w.text_color[0], w.text_color[2], w.text_color[1]};
    // The order is fixed by the format and must match the indexes g[0] to g[7] in
    // read_text_window_fields.
    r.geometry = {w.text_left, w.text_top, w.columns, w.lines, w.font_width, w.font_height, w.pitch_x, w.pitch_y};
    r.window_colour = w.window_color;
    r.text_speed = w.text_speed;
    r.window_rect = {w.window_left, w.window_top, w.window_right, w.window_bottom};
    r.window_image = w.window_image_tag;
    r.erase_window = w.erase_mode;
    r.erase_window_2 = w.erase_keeps_for_pictures;
    r.text_mode = w.text_mode;
    r.ruby_on = w.ruby_mode;
    r.ruby_width = w.setup.ruby_width;
    r.ruby_height = w.setup.ruby_height;
    r.ruby_font = w.ruby_font_face;
}

void write_cursor_fields(const TextFloor& state, SaveRecord& r) {
    const auto& c = state.click_wait.cursors;
    // The default pair is written as none, which a load takes as the defaults.
    bool defaults = c[0].tag == DefaultCursor0 && c[1].tag == DefaultCursor1;
    // Both tags must be the defaults to be left out; when only one cursor was changed, both tags
    // are written.
    r.cursor_tags = {defaults ? std::string() : c[0].tag, defaults ? std::string() : c[1].tag};
    // Values are grouped by field and not by cursor, so cursor 1 has the odd places 1, 3 and 5.
    r.cursor_placement = {c[0].relative, c[1].relative, c[0].x, c[1].x, c[0].y, c[1].y};
}

void write_scene_fields(const TextFloor& state, SaveRecord& r) {
    const SceneState& scene = state.scene;
    r.background = scene.bg_name;
    for (size_t i = 0; i < 3; ++i) {
        const StandingPicture& p = scene.stand[i];
        r.stand_tags[i] = p.name;
        r.stand_x[i] = p.x;
        r.stand_y[i] = p.y;
        // A place without a picture writes cell 0, whatever its surface still holds.
        r.stand_cell[i] = p.name.empty() ? 0 : p.surface.cell;
    }
    const auto& slots = state.screen.sprites.slots;
    for (size_t i = 0; i < r.sprites.size() && i < slots.size(); ++i) {
        const SpriteSlot& s = slots[i];
        r.sprites[i] = {s.tag, s.x, s.y, s.visible, s.tag.empty() ? 0 : s.surface.cell};
    }
    r.sprites_hidden = scene.all_sprites_hidden;
    // A negative effect type is written as 0.
    r.window_effect = std::max(state.effects.window.type, 0);
    r.window_effect_duration = state.effects.window.duration;
    r.window_effect_image = state.effects.window.image;
    r.effect_speed = state.effects.speed;
}

void write_variable_fields(const TextFloor& state, SaveRecord& r) {
    // Only the variables below the first global one belong to a save: with a start of 200, numbers
    // 0 to 199 are written. The clamp keeps the copies inside the arrays and must stay equal to
    // the one in save_layout, or a file would be read with the wrong count.
    int32_t count = std::clamp(state.script.global_variable_start, 0, VariableCount);
    r.numeric.assign(state.variables.numeric.begin(), state.variables.numeric.begin() + count);
    r.strings.assign(state.variables.strings.begin(), state.variables.strings.begin() + count);
    // Only the live part of the stack is kept, so its size becomes the depth again on loading.
    r.call_stack.assign(state.call_stack.words.begin(), state.call_stack.words.begin() + state.call_stack.depth);
    r.array_values.clear();
    // The arrays are laid end to end without their sizes: arrays of 3 and 4 elements give 7
    // values.
    for (const ArrayRecord& a : state.variables.arrays)
        r.array_values.insert(r.array_values.end(), a.storage.begin(), a.storage.end());
}

void write_sound_fields(const TextFloor& state, SaveRecord& r) {
    // Names and the CD track come from saved_music, whereas the looping flags are read from the
    // players' own state.
    SavedMusic music = saved_music(state);
    const MusicState& m = state.sound.music;
    r.midi = music.midi;
    r.wave = state.sound.wave.name;
    r.cd_track = music.cd_track;
    r.midi_looping = m.midi.looping;
    r.wave_looping = state.sound.wave.recorded_looping;
    r.cd_looping = m.cd.looping;
    r.music_looping = m.music.looping;
    r.resume = m.resume;
    r.music = music.music;
    r.loop_intro = music.loop_intro;
    r.loop_repeat = music.loop_repeat;
}

// ---- loading -------------------------------------------------------------------

void read_text_window_fields(TextFloor& state, const SaveRecord& r) {
    TextWindow& w = state.text_window;
    w.bold = r.bold != 0;
    w.shadow = r.shadow != 0;
    // The cast keeps the low eight bits of each value.
    w.text_color[0] = static_cast<uint8_t>(r.text_colour_rbg[0]);
    w.text_color[1] = static_cast<uint8_t>(r.text_colour_rbg[2]);
    w.text_color[2] = static_cast<uint8_t>(r.text_colour_rbg[1]);
    const auto& g = r.geometry;
    w.text_left = g[0], w.text_top = g[1], w.columns = g[2], w.lines = g[3];
    w.font_width = g[4], w.font_height = g[5], w.pitch_x = g[6], w.pitch_y = g[7];
    w.window_color = r.window_colour;
    w.text_speed = r.text_speed;
    w.window_left = r.window_rect[0], w.window_top = r.window_rect[1];
    w.window_right = r.window_rect[2], w.window_bottom = r.window_rect[3];
    w.window_image_tag = r.window_image;
    // The picture is loaded only when the window colour is -1. The tag is stored either way, so
    // the next save can write it again.
    if (!r.window_image.empty() && r.window_colour == -1) load_image(state, w.window_image, r.window_image);
    w.erase_mode = r.erase_window;
    w.erase_keeps_for_pictures = r.erase_window_2 != 0;
    w.text_mode = r.text_mode;
    w.ruby_mode = r.ruby_on != 0;
    w.setup.ruby_width = r.ruby_width;
    w.setup.ruby_height = r.ruby_height;
    w.ruby_font_face = r.ruby_font;
    // Writing starts again at the first column and line, with the window marked as neither shown
    // nor drawn into the scene.
    w.column = w.line = 0;
    w.window_shown = w.window_in_scene = false;
}

void read_cursor_fields(TextFloor& state, const SaveRecord& r) {
    auto& c = state.click_wait.cursors;
    // The first tag alone decides: when it is empty, both cursors get their defaults.
    bool defaults = r.cursor_tags[0].empty();
    for (size_t i = 0; i < 2; ++i) {
        // The fresh cursor wipes the placement too, which is why the placement is set after this
        // loop.
        c[i] = WaitCursor{};
        c[i].tag = defaults ? (i == 0 ? DefaultCursor0 : DefaultCursor1) : r.cursor_tags[i];
        // A game without its cursor pictures still loads, as it starts.
        load_system_image(state, c[i].surface, c[i].tag);
    }
    c[0].relative = r.cursor_placement[0] != 0, c[1].relative = r.cursor_placement[1] != 0;
    c[0].x = r.cursor_placement[2], c[1].x = r.cursor_placement[3];
    c[0].y = r.cursor_placement[4], c[1].y = r.cursor_placement[5];
    state.click_wait.wait_kind = 0;
    state.click_wait.speed_level = r.speed_index;
}

// Keeps the cell inside the picture: cell 7 of a picture with 4 cells becomes 3. The inner max
// gives a surface with no cells an upper bound of 0, since std::clamp must not get a bound below
// its lower one.
void set_cell(Surface& surface, int32_t cell) { surface.cell = std::clamp(cell, 0, std::max(surface.cells - 1, 0)); }

void read_scene_fields(TextFloor& state, const SaveRecord& r) {
    SceneState& scene = state.scene;
    scene.bg_name = r.background;
    // A game that never gave a background has the black one it starts with.
    load_background(state, r.background.empty() ? std::string("black") : r.background);
    for (size_t i = 0; i < 3; ++i) {
        StandingPicture& p = scene.stand[i];
        // The old picture goes before the name is looked at, so a place that is empty in the file
        // does not keep showing it.
        surface_release_image(p.surface);
        p.name = r.stand_tags[i];
        p.x = r.stand_x[i];
        p.y = r.stand_y[i];
        if (p.name.empty()) continue;
        load_image(state, p.surface, p.name);
        set_cell(p.surface, r.stand_cell[i]);
    }
    reset_sprites(state);
    for (size_t i = 0; i < r.sprites.size(); ++i) {
        const SavedSprite& saved = r.sprites[i];
        SpriteSlot& s = state.screen.sprites.slots[i];
        // Position and visibility are restored even for a slot without a picture; only the loading
        // below needs a tag.
        s.x = saved.x, s.y = saved.y;
        s.visible = saved.visible != 0;
        s.tag = saved.tag;
        if (s.tag.empty()) continue;
        load_image(state, s.surface, s.tag);
        // Must follow load_image, because the clamp uses the cell count of the picture just
        // loaded.
        set_cell(s.surface, saved.cell);
    }
    // The animation tick learns of the restored pictures.
    sprites_changed(state);
    scene.all_sprites_hidden = r.sprites_hidden != 0;
    state.effects.window = {r.window_effect, r.window_effect_duration, r.window_effect_image};
    state.effects.speed = r.effect_speed;
}

// Checks no sizes itself: the record must have been parsed with the save_layout of this same
// state. The copies cover only as many variables as the record holds, so the global ones keep
// their current values.
void read_variable_fields(TextFloor& state, const SaveRecord& r) {
    std::copy(r.numeric.begin(), r.numeric.end(), state.variables.numeric.begin());
    std::copy(r.strings.begin(), r.strings.end(), state.variables.strings.begin());
    std::copy(r.call_stack.begin(), r.call_stack.end(), state.call_stack.words.begin());
    state.call_stack.depth = static_cast<int32_t>(r.call_stack.size());
    // One iterator runs on through all the arrays in the order they were written. Their sizes must
    // add up to the number of saved values, or it would run past the end.
    auto value = r.array_values.begin();
    for (ArrayRecord& a : state.variables.arrays)
        for (int32_t& element : a.storage) element = *value++;
}

void read_sound_fields(TextFloor& state, const SaveRecord& r) {
    SavedMusic music;
    music.midi = r.midi;
    music.midi_looping = r.midi_looping != 0;
    music.cd_track = r.cd_track;
    music.cd_looping = r.cd_looping != 0;
    music.music = r.music;
    music.music_looping = r.music_looping != 0;
    music.loop_intro = r.loop_intro;
    music.loop_repeat = r.loop_repeat;
    // Set before resume_saved_music is called, so that it already finds the restored flag.
    state.sound.music.resume = r.resume != 0;
    // A one-shot wave has played out; only a looping one comes back.
    if (!r.wave.empty() && r.wave_looping) play_wave(state, r.wave, true);
    resume_saved_music(state, music);
}

void read_page_lines(TextFloor& state, const std::vector<std::string>& lines) {
    // Comes first because the lines below are appended to the page text.
    reset_text_output(state);
    std::string& page = state.text_output.page_text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Newlines go between the lines and not after the last: "a" and "b" become "a\nb".
        if (i) page += '\n';
        page += lines[i];
    }
}

}  // namespace

// No writer uses a field another one fills, so their order is free. The version is set by none of
// them and keeps the record's default of 1.
SaveRecord capture_save_record(const TextFloor& state) {
    SaveRecord r;
    write_log_fields(r);
    write_right_click_fields(r);
    write_text_window_fields(state, r);
    write_cursor_fields(state, r);
    write_scene_fields(state, r);
    write_variable_fields(state, r);
    write_filter_fields(state, r);
    write_sound_fields(state, r);
    write_bar_fields(state, r);
    write_number_fields(state, r);
    // A speed level outside 0 to 2 is brought to the nearer end, so 5 is saved as 2.
    r.speed_index = std::clamp(state.click_wait.speed_level, 0, 2);
    write_lookback_fields(r);
    write_button_fields(r);
    return r;
}

SaveLayout save_layout(const TextFloor& state) {
    SaveLayout layout;
    layout.variable_count = std::clamp(state.script.global_variable_start, 0, VariableCount);
    for (const ArrayRecord& a : state.variables.arrays)
        layout.array_sizes.push_back(static_cast<int32_t>(a.storage.size()));
    layout.script_length = state.script.length;
    return layout;
}

// Splits at each newline: "a\n\nb" gives "a", an empty line and "b". A newline at the very end
// adds no further line, and an empty page gives no lines at all.
std::vector<std::string> page_lines(const TextFloor& state) {
    std::vector<std::string> lines;
    std::string_view page = state.text_output.page_text;
    while (!page.empty()) {
        size_t newline = page.find('\n');
        lines.emplace_back(page.substr(0, newline));
        if (newline == std::string_view::npos) break;
        page.remove_prefix(newline + 1);
    }
    return lines;
}

// Has to run before apply_save_record, which starts the saved music and wave; called after it,
// this would silence them again.
void stop_sound_for_load(TextFloor& state) {
    stop_all_sound(state, true);
    cd_close(state);
    wave_stop(state);
}

// Expects a checked record and sound that is already stopped. The text window's fields are in
// place before its layers are cleared, and the redraw waits until the scene, filters and gauges
// are all restored, so that no half-loaded picture is drawn from here.
void apply_save_record(TextFloor& state, const SaveRecord& r, const std::vector<std::string>& lines) {
    read_page_lines(state, lines);
    read_cursor_fields(state, r);
    read_text_window_fields(state, r);
    clear_text_layers(state);
    read_scene_fields(state, r);
    read_variable_fields(state, r);
    read_filter_fields(state, r);
    read_gauge_fields(state, r);
    read_sound_fields(state, r);
    mark_whole_screen(state);
    refresh(state, nullptr);
    // The rectangle's right and bottom edges are inclusive: a 640 by 480 screen gives 0, 0, 639,
    // 479.
    show_instant(state, {0, 0, state.script.screen_width - 1, state.script.screen_height - 1});
}

}  // namespace kaleid
