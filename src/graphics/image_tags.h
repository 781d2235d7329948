// The image-tag language: filters, transparency mode, cells and timing, a
// mask file or the text of a string sprite, then the file name.
//
//   [<filters>][:mode[/cells,delay,animation];]file
//   <b128>, <rgb255,0,0>       brightness and per-channel factors (255 = unchanged)
//   :a :c :l :r                alpha, copy, leftup, rightup
//   :#rrggbb  :!index          colour key by colour or palette index
//   :mmask.bmp;pic.bmp         a separate mask, merged into an alpha picture
//   /3,160,2  /2,<100,300>,0   cells, delay (or one per cell), animation mode
//   :s[/w,h,spacing[,style];]#rrggbb…text   a string sprite
//   *n                         a layer plug-in's placeholder
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/surface.h"

namespace kaleid {

enum class TagError {
    None,
    Malformed,     // "タグの指定がおかしいです。" / "タグエラー"
    NoTextColour,  // "画像タグ:sの次は色指定#rrggbbです。" / "エラー"
    BadColour,     // the colour reader's own error
};

struct StringSpriteTag {
    bool has_font = false;  // a /width,height,spacing[,style]; block was given
    int32_t font_width = 0;
    int32_t font_height = 0;
    int32_t pitch = 0;  // width + spacing
    int32_t style = 0;
    std::vector<uint32_t> colours;  // 0xRRGGBB, one per cell, at most 11
    std::string text;
    std::optional<int32_t> text_variable;  // a text "$n": string variable n
};

struct ImageTag {
    bool placeholder = false;  // starts with '*'

    bool has_brightness = false;
    int32_t brightness = 255;
    bool has_rgb = false;
    int32_t red_factor = 255, green_factor = 255, blue_factor = 255;

    bool has_options = false;              // a ':' part was given
    std::optional<TransparencyMode> mode;  // none: the default mode
    int32_t key_red = 0, key_green = 0, key_blue = 0;
    int32_t key_index = 0;
    bool has_mask = false;
    std::string mask_file;

    int32_t cells = 1;
    int32_t cell_delay = 0;  // -1 with cell_delays
    std::vector<int32_t> cell_delays;
    int32_t anim_mode = 0;

    bool string_sprite = false;
    StringSpriteTag text_sprite;

    std::string file_name;
};

constexpr size_t MaxStringSpriteColours = 11;

// Parses a tag (up to its first NUL). On an error `out` is left partly filled.
TagError parse_image_tag(std::string_view tag, ImageTag& out);

}  // namespace kaleid
