// A save file's contents as plain values: the snapshot of the game at a save
// point and the tail that places it in the script. Writing and reading walk
// the same field list, so the two cannot drift apart; reading checks every
// field before anything else may look at it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kaleid {

constexpr int32_t SavedSpriteCount = 1000;
constexpr int32_t SavedBarCount = 100;
constexpr int32_t SavedNumberCount = 100;
constexpr int32_t MaxSavedCallDepth = 1000;
// Every string field holds at most this many bytes before its NUL.
constexpr size_t SavedStringBytes = 255;

struct SavedSprite {
    std::string tag;
    int32_t x = 0, y = 0, visible = 0, cell = 0;
};

struct SavedBar {
    int32_t value = 0, x = -1, y = 0, width = 0, height = 0, maximum = 0, colour = 0;
};

struct SavedNumber {
    int32_t value = 0, x = -1, y = 0, width = 0, height = 0, colour = 0;
};

struct SaveRecord {
    int32_t version = 1;
    int32_t bold = 0, shadow = 0;
    int32_t log_line_fill = 0;
    int32_t right_click_enabled = 1;
    std::array<int32_t, 3> text_colour_rbg{};  // the file keeps red, blue, green
    std::array<std::string, 2> cursor_tags;    // empty first: the default cursors
    int32_t window_effect = 1, window_effect_duration = 0;
    std::string window_effect_image;
    // text left, top, columns, lines, font width, height, pitch x, pitch y
    std::array<int32_t, 8> geometry{};
    int32_t window_colour = 0;
    int32_t text_speed = 0;
    std::array<int32_t, 4> window_rect{};  // left, top, right, bottom
    std::string window_image;
    // relative 0, relative 1, x 0, x 1, y 0, y 1
    std::array<int32_t, 6> cursor_placement{};
    std::string background;
    std::array<std::string, 3> stand_tags;
    std::array<int32_t, 3> stand_x{}, stand_y{}, stand_cell{};
    std::vector<SavedSprite> sprites = std::vector<SavedSprite>(SavedSpriteCount);
    std::vector<int32_t> numeric;       // one per non-global variable
    std::vector<std::string> strings;   // as many as numeric
    std::vector<int32_t> call_stack;    // bottom first
    int32_t monochrome_on = 0;
    std::array<int32_t, 3> monochrome_bgr{};  // the file keeps blue, green, red
    int32_t negative = 0;
    std::string midi, wave;
    int32_t cd_track = -1;
    int32_t midi_looping = 0, wave_looping = 0, cd_looping = 0, music_looping = 0;
    int32_t resume = 0;
    std::string music;
    int32_t erase_window = 1;
    int32_t text_mode = 1;
    std::vector<SavedBar> bars = std::vector<SavedBar>(SavedBarCount);
    std::vector<SavedNumber> numbers = std::vector<SavedNumber>(SavedNumberCount);
    int32_t speed_index = 1;
    int32_t sprites_hidden = 0;
    int32_t lookback_on = 1;
    std::string button_image;
    std::vector<int32_t> array_values;  // every array's elements, in creation order
    int32_t effect_speed = 0;
    int32_t erase_window_2 = 0;
    std::string loop_intro, loop_repeat;
    int32_t ruby_on = 0, ruby_width = 0, ruby_height = 0;
    std::string ruby_font;
};

struct SaveTail {
    std::vector<std::string> page_lines;
    int32_t line_index = 0;   // newlines in the script before the position
    int32_t colon_count = 0;  // colons from the line's start up to it
};

// What the reader must know of the running game to read a file: the file
// does not say how many variables or array elements it holds.
struct SaveLayout {
    int32_t variable_count = 0;  // the first global variable index
    std::vector<int32_t> array_sizes;
    int32_t script_length = 0;   // call-stack offsets must lie inside the script
};

struct SaveFile {
    SaveRecord record;
    SaveTail tail;
};

void append_save_record(std::vector<uint8_t>& out, const SaveRecord& record);
void append_save_tail(std::vector<uint8_t>& out, const SaveTail& tail);

// The whole file, snapshot and tail; nullopt when any field is missing, cut
// or out of range.
std::optional<SaveFile> parse_save_file(std::span<const uint8_t> bytes, const SaveLayout& layout);

// The tail's place in the script, and the script offset it names (nullopt
// when the script has fewer lines or the line fewer colons).
SaveTail script_place(std::string_view script, int32_t position);
std::optional<int32_t> script_position(std::string_view script, int32_t line_index, int32_t colon_count);

}  // namespace kaleid
