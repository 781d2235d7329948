// Image loading: every picture the engine shows comes through an image tag
// (graphics/image_tags.h) and load_image.
#pragma once

#include <string>
#include <string_view>

#include "graphics/string_sprites.h"
#include "graphics/surface.h"

namespace kaleid {

struct GraphicsFloor;

struct ImageLoadState {
    TransparencyMode default_mode = TransparencyMode::LeftUp;  // transmode
    // jpegmode: a missing picture stays silent so that it can be retried as
    // ".jpg"; only the retry's failure is reported.
    bool jpeg_mode = false;
    // Set only while the engine loads its own cursors and arrows: a missing
    // one becomes a small black picture.
    bool system_image_load = false;
    // filelog: pictures' file names go into the FileLog. Persistent data will
    // own the switch.
    bool file_logging = false;
    SpriteFont sprite_font;  // spfont
};


// Loads the picture a tag names into the Surface, retrying a missing ".bmp"
// as ".jpg" under jpegmode. Reloading the tag the Surface already holds only
// resets its cell. Errors end the run through report_error.
void load_image(GraphicsFloor& state, Surface& surface, std::string_view tag);
// The engine's own pictures (cursors, arrows): a missing one becomes a small
// black picture instead of an error.
void load_system_image(GraphicsFloor& state, Surface& surface, std::string_view tag);
// One attempt, without the jpegmode retry.
void load_image_tag(GraphicsFloor& state, Surface& surface, std::string_view tag);

// The jpegmode form of a tag: "bmp" after its last '.' becomes "jpg", letter
// by letter where each is found.
std::string jpeg_mode_tag(std::string_view tag);

}  // namespace kaleid
