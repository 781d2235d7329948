// Text output: typing a segment into the text window, with its in-text
// controls, line breaking, automatic waits, ruby and links; the page's text
// recorded for the log.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts.h"
#include "platform/platform.h"

namespace kaleid {

struct TextFloor;

struct TextLink {
    int32_t id = 0;
    int32_t left = 0, top = 0, right = 0;
};

constexpr int32_t MaxTextLinks = 512;
constexpr size_t MaxRubyBytes = 99;

struct TextOutputState {
    bool pretext_on = false;
    std::string pretext_label;
    bool fullwidth_brackets = false;
    bool text_subroutine_on = false;
    std::string text_subroutine_label;
    bool linepage_on = false;
    bool linepage2_on = false;
    int32_t page_margin_lines = 0;
    std::string clickstr_chars;  // two-byte characters
    uint8_t link_color[3] = {255, 255, 64};
    bool automode_available = false;  // mode_ext

    // The script offset of each byte of the segment the interpreter hands over
    // (variables substituted), so that a text subroutine can return exactly
    // behind a character. Empty for text that is not read from the script.
    std::vector<int32_t> segment_offsets;

    bool text_subroutine_pending = false;
    int32_t text_subroutine_kind = 0;  // 0 for `@`, 1 for `\`
    bool wait_at_line_end = false;
    int32_t ruby_base_width = 0;
    int32_t chars_in_segment = 0;

    std::array<TextLink, MaxTextLinks> links{};
    int32_t link_count = 0;

    std::string page_text;  // the current page as the log will keep it
    bool log_recording = true;

    // The segments handed to the output, in order: what the player was shown,
    // kept for the state dump and for tests. Only the latest are kept (see
    // TranscriptLimit); `transcript_dropped` counts the older ones let go.
    std::deque<std::string> transcript;
    size_t transcript_bytes = 0;
    uint64_t transcript_dropped = 0;
};

// The most segments, and bytes of them, the transcript holds.
constexpr size_t TranscriptLimit = 10000;
constexpr size_t TranscriptByteLimit = size_t{4} << 20;

void output_text(TextFloor& state, std::string_view segment);
// Appends to the current page's text while the log records. A long page is
// kept whole: a cut page would lose what the player read.
void record_page_text(TextFloor& state, std::string_view bytes);
// The page goes to the log and a new one begins.
void commit_text_page(TextFloor& state);
// The current page's text is dropped.
void reset_text_page(TextFloor& state);
// The per-game reset of the output's state.
void reset_text_output(TextFloor& state);
// Draws one unit in the page's font at a pixel position straight onto the
// display, with the window's shadow, leaving the page's layers alone (for
// texts that are not part of the page: the options of a choice). The caller
// shows it.
void draw_unit_on_display(TextFloor& state, const FontRequest& font, uint8_t first, uint8_t second,
                               int32_t x, int32_t y, const uint8_t rgb[3]);
// What drawing a unit at (x, y) touches, shadow included, within the screen.
PixelRect unit_area(const TextFloor& state, int32_t x, int32_t y);
// How many of the units in `text` must stay on the line with the one before
// them by the kinsoku rule: a line may break only after them.
int32_t kinsoku_hold(std::string_view text);
// The full-width and single-byte characters of a two-byte unit compare as pairs.
bool unit_in_list(std::string_view list, uint8_t first, uint8_t second);

}  // namespace kaleid
