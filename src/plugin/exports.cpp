// The functions the executable exports to plug-ins, by their plain names
// (the linker's dynamic list, exports.list, holds exactly these). Plug-ins
// are outside code: every pointer may be null, every number out of range
// and every handle one the engine never gave out; none of that reaches the
// engine's tables, and no engine exception unwinds through the plug-in.
#include <kaleid/plugin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "archive/archive.h"
#include "engine/host.h"
#include "graphics/blit.h"
#include "graphics/images.h"
#include "graphics/screen.h"
#include "graphics/sprites.h"
#include "graphics/surface.h"
#include "platform/files.h"
#include "plugin/floor.h"
#include "plugin/plugin_call.h"
#include "plugin/plugin_handles.h"

namespace kaleid {
namespace {

// Runs an export's body on the bound game; outside a plug-in call, or when
// the body throws, the export returns `fallback`.
template <class R, class Body>
R with_engine(R fallback, Body body) {
    PluginFloor* state = bound_plugin_floor();
    if (!state) return fallback;
    try {
        return body(*state);
    } catch (...) {
        keep_pending(*state);
        return fallback;
    }
}

template <class Body>
void with_engine(Body body) {
    with_engine(0, [&](PluginFloor& state) {
        body(state);
        return 0;
    });
}

SpriteSlot* sprite_of(PluginFloor& state, int sprite) {
    if (sprite < 0 || sprite >= SpriteTable::Count) return nullptr;
    return &state.screen.sprites.slots[static_cast<size_t>(sprite)];
}

void copy_text(char* to, const std::string& text) {
    const size_t n = std::min(text.size(), static_cast<size_t>(KALEID_PLUGIN_TEXT_SIZE - 1));
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

uint32_t rgb_of(int red, int green, int blue) {
    return (static_cast<uint32_t>(red & 0xFF) << 16) | (static_cast<uint32_t>(green & 0xFF) << 8) |
           static_cast<uint32_t>(blue & 0xFF);
}

// A picture copied to (0, 0) of a 24-bit one as it is stored: every cell,
// both halves of an alpha picture, 8-bit pixels through their palette.
void copy_whole_picture(const Surface& from, Surface& to) {
    if (to.bit_count != 24 || from.width <= 0 || from.height <= 0) return;
    if (from.bit_count == 24) {
        copy_surface_area(from, to, {0, 0, from.width - 1, from.height - 1}, 0, 0);
        return;
    }
    if (from.bit_count != 8 || from.palette.size() < 1024) return;
    const int32_t w = std::min(from.width, to.width), h = std::min(from.height, to.height);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = surface_pixel(from, 0, y);
        uint8_t* dst = surface_pixel(to, 0, y);
        for (int32_t x = 0; x < w; ++x) std::memcpy(dst + 3 * x, &from.palette[4 * size_t{src[x]}], 3);
    }
}

void store_cell_and_alpha(Surface& s, int cell, int alpha) {
    s.cell = std::clamp(cell, 0, std::max(s.cells - 1, 0));
    s.alpha = std::clamp(alpha, 0, 255);
}

std::string absolute_path_of(const std::string& script_name) {
    std::optional<std::string> found = resolve_path(script_name);
    if (!found) return {};
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(*found, error);
    return error ? std::string() : path.lexically_normal().string();
}

}  // namespace
}  // namespace kaleid

using namespace kaleid;

extern "C" {

KaleidHandle KaleidGetWindow(void) {
    return with_engine<KaleidHandle>(nullptr, [](PluginFloor& s) { return window_handle(s); });
}

void KaleidGetWindowSize(int* width, int* height) {
    with_engine([&](PluginFloor& s) {
        if (width) *width = s.script.screen_width;
        if (height) *height = s.script.screen_height;
    });
}

KaleidHandle KaleidGetDestDC(void) {
    return with_engine<KaleidHandle>(nullptr, [](PluginFloor& s) { return surface_handle(s.screen.display); });
}

KaleidHandle KaleidGetSrcDC(void) {
    return with_engine<KaleidHandle>(nullptr, [](PluginFloor& s) { return surface_handle(s.screen.compose); });
}

int KaleidDoEvents(void) {
    return with_engine(1, [](PluginFloor& s) {
        // Once a stop or an error waits for the plug-in's return, nothing
        // more is pumped: the plug-in is only told to finish.
        if (s.plugins.pending || s.interpreter.closing) return 1;
        pump_one(s);
        return s.interpreter.closing ? 1 : 0;
    });
}

void KaleidRefreshWindow(void) {
    with_engine([](PluginFloor& s) {
        const int32_t w = s.script.screen_width, h = s.script.screen_height;
        copy_surface_area(s.screen.display, s.screen.window_buffer, {0, 0, w - 1, h - 1}, 0, 0);
        present_window(s, {0, 0, w - 1, h - 1});
    });
}

void KaleidGetFontType(char* name, int* index) {
    // The engine keeps no font list of its own yet, so the index is left as
    // the plug-in set it, as for a face outside the list.
    (void)index;
    with_engine([&](PluginFloor& s) {
        if (name) copy_text(name, s.text_window.font_face);
    });
}

int KLAGetFile(const char* name, char* archive_path, int* offset, int* size) {
    return with_engine(0, [&](PluginFloor& s) {
        if (!name) return 0;
        std::optional<ArchiveEntry> entry = find_archive_entry(s, name);
        if (!entry) return 0;
        const uint64_t at = entry_file_offset(*entry);
        const std::string path = absolute_path_of(entry->archive_path);
        // A path or an offset that the plug-in's types cannot hold is no
        // answer it could use.
        if (path.empty() || path.size() >= KALEID_PLUGIN_TEXT_SIZE || at > INT32_MAX ||
            entry->unpacked_size > INT32_MAX)
            return 0;
        if (archive_path) copy_text(archive_path, path);
        if (offset) *offset = static_cast<int>(at);
        if (size) *size = static_cast<int>(entry->unpacked_size);
        return 1;
    });
}

void AllocDIB(PluginDib* out, const char* tag) {
    if (!out) return;
    *out = PluginDib{0, 0, 0, nullptr};
    with_engine([&](PluginFloor& s) {
        if (!tag) return;
        Surface picture;
        load_image(s, picture, tag);
        if (!surface_has_image(picture) || picture.pixels.empty()) return;
        void* block = std::malloc(picture.pixels.size());
        if (!block) return;
        std::memcpy(block, picture.pixels.data(), picture.pixels.size());
        s.plugins.dib_blocks.insert(block);
        *out = PluginDib{picture.width, picture.height, picture.palette_count, static_cast<uint8_t*>(block)};
    });
}

void FreeDIB(PluginDib* dib) {
    if (!dib) return;
    with_engine([&](PluginFloor& s) {
        // Only a block AllocDIB handed out is freed, once.
        if (s.plugins.dib_blocks.erase(dib->pixels) == 0) return;
        std::free(dib->pixels);
        dib->pixels = nullptr;
    });
}

int GetSpriteData(int sprite, int* width, int* height, int* cells) {
    return with_engine(0, [&](PluginFloor& s) {
        SpriteSlot* slot = sprite_of(s, sprite);
        if (!slot) return 0;
        if (width) *width = cell_width(slot->surface);
        if (height) *height = slot->surface.height;
        if (cells) *cells = slot->surface.cells;
        return static_cast<int>(slot->surface.cells);
    });
}

void BltSpriteTo(KaleidHandle dc, int sprite) {
    with_engine([&](PluginFloor& s) {
        Surface* to = surface_of_handle(s, dc);
        SpriteSlot* slot = sprite_of(s, sprite);
        if (to && slot) copy_whole_picture(slot->surface, *to);
    });
}

void BltBGTo(KaleidHandle dc) {
    with_engine([&](PluginFloor& s) {
        Surface* to = surface_of_handle(s, dc);
        if (to && to != &s.screen.background) copy_whole_picture(s.screen.background, *to);
    });
}

void DrawClear(void) {
    with_engine([](PluginFloor& s) {
        surface_fill_rect(s.screen.display, 0, 0, s.screen.display.width, s.screen.display.height, 0);
    });
}

void DrawFill(int red, int green, int blue) {
    with_engine([&](PluginFloor& s) {
        surface_fill_rect(s.screen.display, 0, 0, s.screen.display.width, s.screen.display.height,
                          rgb_of(red, green, blue));
    });
}

void DrawBG(void) {
    with_engine([](PluginFloor& s) { copy_whole_picture(s.screen.background, s.screen.display); });
}

void DrawBG2(int x, int y, int scale_x, int scale_y, int angle) {
    with_engine([&](PluginFloor& s) {
        Surface& bg = s.screen.background;
        bg.mode = TransparencyMode::Copy;
        bg.cells = 1;
        bg.cell = 0;
        bg.alpha = 255;
        blit_surface_transformed(bg, s.screen.display, x, y, scale_x, scale_y, angle);
    });
}

void DrawSP(int sprite, int cell, int alpha, int x, int y) {
    with_engine([&](PluginFloor& s) {
        SpriteSlot* slot = sprite_of(s, sprite);
        if (!slot) return;
        store_cell_and_alpha(slot->surface, cell, alpha);
        blit_surface(s, slot->surface, s.screen.display, nullptr, x, y);
    });
}

void DrawSP2(int sprite, int cell, int alpha, int x, int y, int scale_x, int scale_y, int angle) {
    with_engine([&](PluginFloor& s) {
        SpriteSlot* slot = sprite_of(s, sprite);
        if (!slot) return;
        store_cell_and_alpha(slot->surface, cell, alpha);
        blit_surface_transformed(slot->surface, s.screen.display, x, y, scale_x, scale_y, angle);
    });
}

void RenderSprite(int sprite, int cell, int x, int y, int alpha) {
    with_engine([&](PluginFloor& s) {
        SpriteSlot* slot = sprite_of(s, sprite);
        if (!slot || alpha < 0 || alpha > 255) return;
        Surface& picture = slot->surface;
        picture.cell = cell;
        picture.alpha = alpha;
        auto bounded = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        const ClipRect clip{x, y, bounded(int64_t{x} + cell_width(picture)), bounded(int64_t{y} + picture.height)};
        blit_surface(s, picture, s.screen.compose, &clip, x, y);
    });
}

}  // extern "C"
