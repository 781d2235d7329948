// Sprites that show text as the text window draws it (logsp and its kin),
// for games that build their own log screens.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kaleid {

struct TextFloor;
struct Surface;

// The character metrics a log sprite is drawn with.
struct LogSpriteFont {
    int32_t width = 0, height = 0;
    int32_t pitch_x = 0, pitch_y = 0;
};

// The text window's own metrics.
LogSpriteFont window_log_font(const TextFloor& state);
// An alpha picture with one cell per colour (0xRRGGBB), each the size of the
// window's character area at these metrics; lines break at the text's
// newlines, and a ruby group shows its base.
void render_log_picture(TextFloor& state, Surface& picture, std::string_view text, const LogSpriteFont& font,
                        const std::vector<uint32_t>& colours);

}  // namespace kaleid
