// The text window record: geometry of the character cells, the font, the
// window background, the pen, the colour and the visibility flags; the layers
// that remember the page's text for the composition; the operations other
// parts of the engine call to show, hide and clear it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/surface.h"
#include "platform/fonts.h"

namespace kaleid {

struct TextFloor;

// Face names and other fixed fields of the window hold at most this many bytes.
constexpr size_t MaxFaceBytes = 255;

// What survives the per-game reset: the font the game starts with, the colour
// table, the ruby size and the composition flags of the *define block.
struct TextWindowSetup {
    std::string game_default_font_face = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
    std::string default_font_face = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
    std::array<uint32_t, 256> color_table{};  // 0xRRGGBB, set by setcolor
    int32_t ruby_width = 0;                   // -1: half of font_width
    int32_t ruby_height = 0;                  // -1: half of font_height
    bool window_back = false;                 // windowback
    bool keep_standing_when_hidden = false;   // noteraseman
    bool buttons_keep_window = false;         // btnnowindowerase
    bool mode_lumen = false;
    // shadedistance is a *define command: the game's reset keeps what it set.
    bool shade_on = false;
    int32_t shade_dx = 0, shade_dy = 0;
};

// The coverage of one unit at three times the cell: 0 or 255 per byte, row-major.
struct GlyphSurface {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> second;  // the bold draw, combined with max()
    // Reduced cells of the characters drawn with the current font: a page of
    // prose repeats most of its characters.
    std::unordered_map<uint32_t, std::vector<uint8_t>> cells;
    FontRequest cells_font;
    const GlyphSource* cells_source = nullptr;
    int32_t cells_width = 0, cells_height = 0;
};

struct TextWindow {
    int32_t text_left = 21;
    int32_t text_top = 16;
    int32_t columns = 23;
    int32_t lines = 16;
    int32_t font_width = 26;
    int32_t font_height = 26;
    int32_t pitch_x = 26;
    int32_t pitch_y = 28;
    int32_t text_speed = 20;  // ms per character; -1: the player's level
    bool bold = true;
    bool shadow = true;
    int32_t window_color = 0x999999;  // -1: window_image is the background
    Surface window_image;
    std::string window_image_tag;
    // Inclusive; the reset puts the right and bottom at the screen size.
    int32_t window_left = 0, window_top = 0, window_right = 640, window_bottom = 480;
    int32_t column = 0;
    int32_t line = 0;
    uint8_t text_color[3] = {255, 255, 255};  // red, green, blue
    std::string font_face;
    bool vertical = false;
    int32_t vertical_setting = 0;
    bool ruby_mode = false;
    std::string ruby_font_face;
    int32_t indent = 0;
    int32_t text_mode = 1;
    bool window_shown = false;
    bool window_in_scene = false;
    bool text_hidden = false;
    int32_t erase_mode = 1;
    bool erase_keeps_for_pictures = false;

    TextWindowSetup setup;
    Surface layer;                  // TextLayer: colour × coverage of the page's text
    std::vector<uint8_t> coverage;  // TextCoverage: row-major from the top
    GlyphSurface glyph;
};

bool text_page_is_empty(const TextFloor& state);
int32_t text_window_line(const TextFloor& state);
int32_t text_window_line_count(const TextFloor& state);
// The pen position of the next character, without the ruby offset.
void text_cursor_position(const TextFloor& state, int32_t& x, int32_t& y);
// The pixel position of a cell, with the room left for ruby.
void pen_position(const TextFloor& state, int32_t column, int32_t line, int32_t& x, int32_t& y);
void reset_text_window(TextFloor& state);
// `game`: the game's default face becomes the window's.
void apply_game_default_font(TextFloor& state);

// A copy of at most `limit` bytes that never ends inside a two-byte character.
std::string bounded_copy(std::string_view bytes, size_t limit = MaxFaceBytes);

// TextLayer and TextCoverage at the screen's size, kept when they already are.
void ensure_text_layers(TextFloor& state);
void clear_text_layers(TextFloor& state);
// The window rectangle within the screen; right < left when nothing is left.
PixelRect window_rect_on_screen(const TextFloor& state, int32_t extra);

void hide_window(TextFloor& state);
void show_window(TextFloor& state);
void new_page(TextFloor& state);
void new_line(TextFloor& state);
void apply_indent(TextFloor& state);
// The page's font; the glyph surface grown to hold one unit of it. A size of 0
// or less is kept in the request and draws nothing.
FontRequest font_for_page(TextFloor& state);

}  // namespace kaleid
