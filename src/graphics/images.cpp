#include "graphics/images.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "archive/archive.h"
#include "archive/resources.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/load_errors.h"
#include "engine/variables.h"
#include "graphics/bmp.h"
#include "graphics/floor.h"
#include "graphics/gif_pictures.h"
#include "graphics/image_tags.h"
#include "graphics/png_pictures.h"
#include "graphics/resource_files.h"
#include "graphics/spb.h"
#include "graphics/string_sprites.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/jpeg.h"
#include "platform/platform.h"

namespace kaleid {


namespace {

int64_t clock_now(GraphicsFloor& state) {
    return state.backend ? state.backend->now_ms() : 0;
}

[[noreturn]] void report_tag_error(GraphicsFloor& state, TagError error) {
    switch (error) {
        case TagError::NoTextColour:
            report_error(state, "エラー", msg("画像タグ:sの次は色指定#rrggbbです。"));
        case TagError::BadColour:
            report_error(state, "構文エラー",
                         msg("カラー指定が間違っています。HTMLと同じ形式（例：#"
                             "75fe1b）で指定してください。"));
        default:
            report_error(state, "タグエラー", msg("タグの指定がおかしいです。"));
    }
}

// The lower-cased part after the last '.'; empty without one.
std::string extension_of(std::string_view name) {
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : ascii_lower(name.substr(dot + 1));
}

// Moves a decoded bitmap into the Surface, whose tag and attributes stay.
void take_bitmap(Surface& to, Surface& from) {
    to.width = from.width;
    to.height = from.height;
    to.bit_count = from.bit_count;
    to.stride = from.stride;
    to.palette_count = from.palette_count;
    to.palette = std::move(from.palette);
    to.pixels = std::move(from.pixels);
    surface_release_image(from);
}

// The system's picture decoder behind the JPEG path reads GIF files as well.
bool decode_jpeg(const std::vector<uint8_t>& bytes, Surface& out) {
    if (starts_as_gif(bytes)) return decode_gif_picture(bytes, out);
    std::optional<JpegSize> size = jpeg_size(bytes.data(), bytes.size());
    if (!size || !dib_create(out, size->width, size->height, 24)) return false;
    if (jpeg_decode(bytes.data(), bytes.size(), out.pixels.data(), out.width, out.stride,
                    out.height))
        return true;
    surface_release_image(out);
    return false;
}

// An SPB stream starts with its 16-bit width and height, most significant
// byte first; a size past the engine's limits is refused before decoding.
void decode_spb(const std::vector<uint8_t>& bytes, Surface& out) {
    if (bytes.size() < 4) return;
    int32_t width = bytes[0] << 8 | bytes[1], height = bytes[2] << 8 | bytes[3];
    if (surface_size_allowed(width, height, 24)) spb_decode(bytes.data(), bytes.size(), out);
}

bool starts_as_bmp(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

// Decodes by the name's extension into the Surface's bitmap. A file that
// does not decode leaves the Surface without one.
void decode_picture(GraphicsFloor& state, Surface& s, const std::string& name,
                    const std::vector<uint8_t>& bytes, bool loose_file) {
    std::string extension = extension_of(name);
    Surface picture;
    if (extension == "jpg" || extension == "jpeg") {
        if (!decode_jpeg(bytes, picture))
            report_error(state, "エラー", msg("JPEGがロード出来ません。OLEが使えません"));
    } else if (extension == "png" && starts_as_png(bytes)) {
        // A PNG that does not decode is reported as a broken BMP is; other
        // bytes under the name have no decoder, as any unknown format.
        decode_png_picture(bytes, picture, s.mode == TransparencyMode::Alpha, s.cells);
    } else if (extension == "spb") {
        decode_spb(bytes, picture);
    } else if (extension == "bmp") {
        // Archives keep their BMP entries SPB-compressed; such an entry comes
        // as the SPB stream itself.
        if (!loose_file && !starts_as_bmp(bytes))
            decode_spb(bytes, picture);
        else
            dib_from_bmp_memory(picture, bytes.data(), bytes.size());
    } else {
        // Other formats need an image plug-in, a Windows library that cannot
        // be loaded here: the same as no decoder at all.
        if (!state.images.jpeg_mode && !load_errors_suppressed(state))
            report_error(state, "ロードエラー", msg("ファイル%sを開けません。", {name}));
    }
    if (surface_has_image(picture) && (picture.bit_count == 8 || picture.bit_count == 24))
        take_bitmap(s, picture);
}

// An SPB entry stands for the BMP file it was packed from. Under a BMP name
// the stream decodes straight into the bitmap, within the limits the BMP
// reader would set that file; under any other name the file itself goes to
// the decoder the name picks. An entry that does not decode is no file at all.
void decode_spb_entry(GraphicsFloor& state, Surface& s, const std::string& name, const std::vector<uint8_t>& stream) {
    if (extension_of(name) != "bmp") {
        if (std::optional<std::vector<uint8_t>> file = spb_bmp_file(stream))
            decode_picture(state, s, name, *file, true);
        return;
    }
    Surface picture;
    decode_spb(stream, picture);
    if (surface_has_image(picture)) take_bitmap(s, picture);
}

void make_black_placeholder(Surface& s) {
    Surface black;
    dib_create(black, 2, 2, 24);
    take_bitmap(s, black);
}

std::string last_three_lower(std::string_view name) {
    std::string tail(name.substr(name.size() >= 3 ? name.size() - 3 : 0));
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return tail;
}

// Pictures named .jpg or .bmp are looked for in the archive directory itself
// while the archives are on; a BMP entry must be compressed there.
bool find_in_archives(GraphicsFloor& state, Surface& s, const std::string& name, const std::string& tail) {
    std::optional<ArchiveEntry> entry = find_archive_entry(state, name);
    if (!entry) {
        if (state.images.jpeg_mode || load_errors_suppressed(state)) return true;
        if (state.images.system_image_load) {
            make_black_placeholder(s);
            return true;
        }
        report_error(state, "エラー", msg("KLAアーカイブからファイル%sがみつかりません", {name}));
    }
    if (tail == "bmp" && entry->method == MethodStored)
        report_error(state, "エラー", msg("BMPが圧縮されていません"));
    std::optional<std::vector<uint8_t>> bytes = decode_entry(*entry);
    if (!bytes) return true;
    if (entry->method == MethodSpb)
        decode_spb_entry(state, s, name, *bytes);
    else
        decode_picture(state, s, name, *bytes, true);
    return true;
}

// Finds the file (loose, in the archives, or through the resource fetch) and
// decodes it. False when a missing file ends the load quietly.
bool find_and_decode(GraphicsFloor& state, Surface& s, const std::string& name) {
    // A name that leaves the game directory is only ever an archive entry's.
    if (components_inside(name) && file_exists(name)) {
        if (std::optional<std::vector<uint8_t>> bytes = read_whole_file(name))
            decode_picture(state, s, name, *bytes, true);
        return true;
    }
    std::string tail = last_three_lower(name);
    if (archives_enabled(state) && (tail == "jpg" || tail == "bmp")) return find_in_archives(state, s, name, tail);
    if (std::optional<std::vector<uint8_t>> bytes = read_resource(state, name)) {
        decode_picture(state, s, name, *bytes, false);
        return true;
    }
    if (state.images.system_image_load) {
        make_black_placeholder(s);
        return true;
    }
    if (state.images.jpeg_mode || load_errors_suppressed(state)) return false;
    report_error(state, "ロードエラー", msg("ファイル%sを開けません。", {name}));
}

// Copies the top-left w × h pixels of `from` (as far as it reaches) to
// column `to_x` of the 24-bit `to`, through the palette for 8-bit pictures.
void copy_block(const Surface& from, Surface& to, int32_t to_x, int32_t w, int32_t h) {
    if (!surface_has_image(from)) return;
    w = std::min(w, from.width);
    h = std::min(h, from.height);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* s = surface_pixel(from, 0, y);
        uint8_t* d = surface_pixel(to, to_x, y);
        if (from.bit_count == 24) {
            std::memcpy(d, s, static_cast<size_t>(w) * 3);
        } else {
            for (int32_t x = 0; x < w; ++x)
                std::memcpy(d + x * 3, &from.palette[static_cast<size_t>(s[x]) * 4], 3);
        }
    }
}

// ":m": the colour picture on the left, the mask file's picture on the right.
void merge_mask(GraphicsFloor& state, Surface& s, const ImageTag& tag) {
    if (tag.cells > 1)
        report_error(state, "エラー",
                     msg("画像指定タグ:mファイル名のときは複数セル画像はサポートしていません。"));
    Surface mask;
    load_image(state, mask, tag.mask_file);
    if (!surface_has_image(s)) return;
    int32_t w = cell_width(s), h = s.height;
    Surface merged;
    if (dib_create(merged, 2 * w, h, 24)) {
        copy_block(s, merged, 0, w, h);
        copy_block(mask, merged, w, w, h);  // a smaller mask leaves the rest opaque
    }
    surface_reset(s);
    take_bitmap(s, merged);
    s.mode = TransparencyMode::Alpha;
}

void apply_filters(GraphicsFloor& state, Surface& s, const ImageTag& tag) {
    if (!tag.has_brightness && !tag.has_rgb) return;
    if (!surface_has_image(s)) return;
    if (s.bit_count != 24)
        report_error(state, "エラー", msg("フルカラー画像以外ではフィルタはかけられません"));
    const int64_t factors[3] = {tag.blue_factor, tag.green_factor, tag.red_factor};
    auto scale = [](int64_t v, int64_t factor) {
        return static_cast<uint8_t>(std::min<int64_t>(255, v * factor / 255));
    };
    const int32_t full = s.width / s.cells, drawn = cell_width(s);
    for (int32_t c = 0; c < s.cells; ++c)
        for (int32_t y = 0; y < s.height; ++y) {
            uint8_t* p = surface_pixel(s, c * full, y);
            for (int32_t x = 0; x < drawn; ++x, p += 3)
                for (int ch = 0; ch < 3; ++ch) {
                    if (tag.has_brightness) p[ch] = scale(p[ch], tag.brightness);
                    if (tag.has_rgb) p[ch] = scale(p[ch], factors[ch]);
                }
        }
}

void apply_attributes(GraphicsFloor& state, Surface& s, const ImageTag& tag) {
    if (tag.mode) s.mode = *tag.mode;
    s.key_red = tag.key_red;
    s.key_green = tag.key_green;
    s.key_blue = tag.key_blue;
    s.key_index = tag.key_index;
    s.cells = tag.cells;
    s.cell_delay = tag.cell_delay;
    s.cell_delays = tag.cell_delays;
    s.anim_mode = static_cast<AnimMode>(tag.anim_mode);
    if (tag.has_options) s.anim_start = clock_now(state);
}

void draw_string_sprite(GraphicsFloor& state, Surface& s, const StringSpriteTag& tag) {
    const std::string text = tag.text_variable ? string_variable(state, *tag.text_variable) : tag.text;
    const StringSpriteLayout layout =
        string_sprite_layout(state.images.sprite_font, text_window_font(state), tag, text.size());
    render_string_sprite(s, layout, tag.colours, text, glyph_source());
    s.mode = TransparencyMode::Alpha;
    s.premultiplied = true;
}

}  // namespace

WindowFontFacts text_window_font(const GraphicsFloor& state) {
    return state.window_link.font ? state.window_link.font(state) : WindowFontFacts{};
}

void load_image_tag(GraphicsFloor& state, Surface& s, std::string_view tag_text) {
    std::string_view tag = tag_text.substr(0, std::min(tag_text.find('\0'), MaxTagLength));
    if (!s.name.empty() && s.name == tag) {
        s.cell = 0;
        return;
    }
    surface_reset(s);
    s.name = tag;
    s.mode = state.images.default_mode;
    ImageTag parsed;
    if (TagError error = parse_image_tag(tag, parsed); error != TagError::None)
        report_tag_error(state, error);
    if (parsed.placeholder) {
        dib_create(s, 1, 1, 24);
        s.mode = TransparencyMode::LeftUp;
        return;
    }
    apply_attributes(state, s, parsed);
    if (parsed.string_sprite) {
        draw_string_sprite(state, s, parsed.text_sprite);
        return;
    }
    if (state.images.file_logging) namelog_add(state.file_log, parsed.file_name);
    if (!find_and_decode(state, s, parsed.file_name)) return;
    if (parsed.has_mask) merge_mask(state, s, parsed);
    if (!surface_has_image(s) && !state.images.jpeg_mode)
        report_error(state, "エラー", msg("ロード失敗!"));
    apply_filters(state, s, parsed);
}

std::string jpeg_mode_tag(std::string_view tag) {
    std::string out(tag);
    size_t dot = out.rfind('.');
    if (dot == std::string::npos) return out;
    static constexpr char from[] = "bmp", to[] = "jpg";
    for (size_t i = 0; i < 3 && dot + 1 + i < out.size(); ++i)
        if (out[dot + 1 + i] == from[i]) out[dot + 1 + i] = to[i];
    return out;
}

void load_image(GraphicsFloor& state, Surface& s, std::string_view tag) {
    load_image_tag(state, s, tag);
    // A string sprite has no bitmap until it is drawn: it is no missing file.
    if (!state.images.jpeg_mode || surface_has_image(s) || s.premultiplied) return;
    std::string retry = jpeg_mode_tag(tag);
    load_image_tag(state, s, retry);
    if (!surface_has_image(s)) report_error(state, "ロードエラー(JPEGMODE)", msg("%s", {retry}));
}

void load_system_image(GraphicsFloor& state, Surface& surface, std::string_view tag) {
    bool was = state.images.system_image_load;
    state.images.system_image_load = true;
    try {
        load_image(state, surface, tag);
    } catch (...) {
        state.images.system_image_load = was;
        throw;
    }
    state.images.system_image_load = was;
}

}  // namespace kaleid
