// The background and standing-picture commands.
#include <algorithm>
#include <optional>

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/readers.h"
#include "graphics/blit.h"
#include "graphics/effects.h"
#include "graphics/floor.h"
#include "graphics/images.h"
#include "graphics/scene.h"
#include "graphics/screen.h"

namespace kaleid {
namespace {

int32_t hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb", "black" or "white" as 0xRRGGBB; nothing for an image tag.
std::optional<uint32_t> background_colour(const std::string& name) {
    if (name == "black") return 0;
    if (name == "white") return 0xFFFFFF;
    // Anything that is not exactly seven characters starting with '#' counts as an image tag, and
    // so does a seven-character name with a non-hex digit in it.
    if (name.size() != 7 || name[0] != '#') return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 1; i < 7; ++i) {
        int32_t d = hex_digit(name[i]);
        if (d < 0) return std::nullopt;
        // Each digit shifts the earlier ones up by four bits, so "#102030" ends as 0x102030, with
        // red in the high byte.
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return value;
}

// Compares case-sensitively at the script position without moving it. The byte after the word is
// folded to lower case and must not be a letter or digit, so "black2" does not match "black".
bool word_at(const GraphicsFloor& state, std::string_view word) {
    const char* b = state.script.buffer.data() + state.script_pos;
    for (size_t i = 0; i < word.size(); ++i)
        if (b[i] != word[i]) return false;
    char next = static_cast<char>(b[word.size()] | 0x20);
    return !((next >= 'a' && next <= 'z') || (next >= '0' && next <= '9') || next == '_');
}

// bg's picture: a bare colour or word as the script writes it, or a string.
std::string read_background_name(GraphicsFloor& state) {
    skip_blanks(state);
    if (current_byte(state) == '#') {
        ++state.script_pos;
        read_color(state);
        // The colour is kept as text, because load_background takes a name; the value from
        // read_color is dropped. Stepping back one byte recovers the '#', which relies on
        // script_pos still standing just past it here.
        std::string name(state.script.buffer.data() + state.script_pos - 1, 7);
        state.script_pos += 6;
        skip_blanks(state);
        return name;
    }
    for (std::string_view word : {"black", "white"}) {
        if (word_at(state, word)) {
            state.script_pos += static_cast<int32_t>(word.size());
            skip_blanks(state);
            return std::string(word);
        }
    }
    return read_string(state);
}

// Frees the picture and empties the name, which is what marks the slot as empty; the position
// stays. Nothing is marked dirty here, so callers have to mark the area themselves.
void release_standing(GraphicsFloor& state, int32_t slot) {
    StandingPicture& p = state.scene.stand[static_cast<size_t>(slot)];
    surface_release_image(p.surface);
    p.name.clear();
}

}  // namespace

// A colour fills a blank of the bgalia size, or of the screen size when no offset is set. A
// picture is loaded and, if its size differs from the screen's, centred on a screen-sized surface.
void load_background(GraphicsFloor& state, const std::string& name) {
    const int32_t w = state.script.screen_width, h = state.script.screen_height;
    SceneState& scene = state.scene;
    Surface& background = state.screen.background;
    if (std::optional<uint32_t> colour = background_colour(name)) {
        bool offset = scene.bg_offset_x != -1;
        int32_t bw = offset ? scene.bg_width : w, bh = offset ? scene.bg_height : h;
        // A zero or absurd bgalia size leaves a screen-sized blank.
        if (!surface_create_blank(background, bw, bh, 24)) surface_create_blank(background, w, h, 24);
        fill_surface(background, *colour);
        return;
    }
    load_image(state, background, name);
    // Set after the load, so that it replaces the mode the load left and the background is drawn
    // opaque.
    background.mode = TransparencyMode::Copy;
    const int32_t pw = cell_width(background), ph = background.height;
    if (pw == w && ph == h) return;
    Surface centred;
    create_surface(centred, w, h);
    // On a 640x480 screen a 320x240 picture lands at 160, 120; one 800 pixels wide starts at -80,
    // so both sides are cut equally.
    blit_surface(state, background, centred, nullptr, w / 2 - pw / 2, h / 2 - ph / 2);
    background = std::move(centred);
}

namespace {

// The overlays are told before anything changes. The new background also clears all three standing
// pictures, and because the whole screen is marked afterwards, their boxes need no marking of
// their own.
void cmd_bg(GraphicsFloor& state) {
    before_scene_change(state, false);
    std::string name = read_background_name(state);
    expect_comma(state);
    load_background(state, name);
    // Only the remembered name is cut to 255 bytes; the load above used the full one.
    state.scene.bg_name = name.substr(0, 255);
    for (int32_t slot : {StandLeft, StandCentre, StandRight}) release_standing(state, slot);
    mark_whole_screen(state);
    show_dirty(state);
}

// The slot a position character names ('a' is all three for cl); -1 for any
// other character, which is stepped over all the same.
int32_t read_position(GraphicsFloor& state) {
    skip_blanks(state);
    char c = static_cast<char>(current_byte(state) | 0x20);
    // Setting bit 0x20 folds upper case to lower, so 'L' and 'l' name the same slot.
    int32_t slot = c == 'l' ? StandLeft : c == 'c' ? StandCentre : c == 'r' ? StandRight : c == 'a' ? 3 : -1;
    // A comma, line end or terminator is left in place, so that the caller's expect_comma still
    // finds the comma when the position is missing.
    if (current_byte(state) != ',' && current_byte(state) != '\n' && current_byte(state) != '\0')
        ++state.script_pos;
    return slot;
}

void cmd_ld(GraphicsFloor& state) {
    before_scene_change(state, true);
    int32_t slot = read_position(state);
    expect_comma(state);
    std::string tag = read_string(state);
    expect_comma(state);
    // An unknown position loads nothing; its picture is read past so that the
    // effect parameter is the one that follows it.
    if (slot >= 0 && slot < 3) {
        StandingPicture& p = state.scene.stand[static_cast<size_t>(slot)];
        // Marks the box of the outgoing picture while its size and position are still known; the
        // second call below adds the new one, so both get redrawn.
        mark_standing(state, slot);
        p.name = tag.substr(0, 255);
        load_image(state, p.surface, tag);
        // Centres the picture on the slot's humanpos column and stands its bottom edge on the
        // underline: with centre 320, base 480 and a 200x400 cell, x is 220 and y is 80.
        p.x = state.scene.stand_centre_x[static_cast<size_t>(slot)] - cell_width(p.surface) / 2;
        p.y = state.scene.stand_base_y - p.surface.height;
        mark_standing(state, slot);
    }
    show_dirty(state);
}

void cmd_cl(GraphicsFloor& state) {
    before_scene_change(state, true);
    int32_t slot = read_position(state);
    for (int32_t s : {StandLeft, StandCentre, StandRight}) {
        if (slot != s && slot != 3) continue;
        // Must come before the release, since an emptied slot marks nothing and the old picture
        // would stay on screen.
        mark_standing(state, s);
        release_standing(state, s);
    }
    expect_comma(state);
    show_dirty(state);
}

void cmd_tal(GraphicsFloor& state) {
    before_scene_change(state, true);
    int32_t slot = read_position(state);
    expect_comma(state);
    // Out-of-range values are pulled in rather than rejected: 300 becomes 255 and -5 becomes 0.
    int32_t alpha = std::clamp(read_number(state), 0, 255);
    expect_comma(state);
    if (slot >= 0 && slot < 3) {
        state.scene.stand[static_cast<size_t>(slot)].surface.alpha = alpha;
        mark_standing(state, slot);
    }
    show_dirty(state);
}

void cmd_humanz(GraphicsFloor& state) {
    int32_t n = read_number(state);
    if (n < 0 || n > 999) report_error(state, "エラー", msg("humanz指定が範囲外です。"));
    state.scene.sprite_split = n;
}

// Takes the centre columns in slot order: left, centre, right. They are only stored; ld reads them
// when it places a picture.
void cmd_humanpos(GraphicsFloor& state) {
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0) expect_comma(state);
        state.scene.stand_centre_x[i] = read_number(state);
    }
}

void cmd_underline(GraphicsFloor& state) {
    state.scene.stand_base_y = read_number(state);
}

void cmd_humanorder(GraphicsFloor& state) {
    state.scene.stand_order = read_string(state);
    expect_comma(state);
    // A new order can change any overlap between the pictures, so everything is recomposed rather
    // than single boxes.
    mark_whole_screen(state);
    show_dirty(state);
}

// Only stores the values; a later bg with a colour reads the size when it creates its surface. An
// x of -1 means no offset, whatever the other three hold.
void cmd_bgalia(GraphicsFloor& state) {
    SceneState& scene = state.scene;
    scene.bg_offset_x = read_number(state);
    expect_comma(state);
    scene.bg_offset_y = read_number(state);
    expect_comma(state);
    scene.bg_width = read_number(state);
    expect_comma(state);
    scene.bg_height = read_number(state);
}

// Marks nothing itself: it shows whatever earlier commands have left in the dirty area.
void cmd_print(GraphicsFloor& state) {
    show_dirty(state);
}

// Recomposes everything regardless of the dirty area and shows it without reading an effect
// parameter. The rectangle is inclusive, hence 639 and 479 on a 640x480 screen.
void cmd_repaint(GraphicsFloor& state) {
    refresh(state, nullptr);
    show_instant(state, {0, 0, state.script.screen_width - 1, state.script.screen_height - 1});
}

}  // namespace

std::span<const CommandDecl> scene_commands() {
    // Static, because the returned span points into this table and outlives the call.
    static constexpr CommandDecl commands[] = {
        {"bg", CommandPhase::Game, on<cmd_bg>},
        {"bgalia", CommandPhase::Define, on<cmd_bgalia>},
        {"cl", CommandPhase::Game, on<cmd_cl>},
        {"humanorder", CommandPhase::Game, on<cmd_humanorder>},
        {"humanpos", CommandPhase::Define, on<cmd_humanpos>},
        {"humanz", CommandPhase::Define, on<cmd_humanz>},
        {"ld", CommandPhase::Game, on<cmd_ld>},
        {"print", CommandPhase::Game, on<cmd_print>},
        {"repaint", CommandPhase::Game, on<cmd_repaint>},
        {"tal", CommandPhase::Game, on<cmd_tal>},
        {"underline", CommandPhase::Define, on<cmd_underline>},
    };
    return commands;
}

}  // namespace kaleid
