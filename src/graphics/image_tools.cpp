/*
 * Script commands that make files from pictures, text or fonts. A command typically reads its
 * arguments, loads its input, works on 24-bit surfaces and hands the result to write_tool_picture
 * or write_tool_file; convgif instead draws into the background picture. Failures go through
 * report_error, which does not return, so the code after such a check may rely on it. A command
 * can also stop quietly, writing nothing, when its input is missing and load errors are
 * suppressed.
 */
#include "graphics/image_tools.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/load_errors.h"
#include "engine/readers.h"
#include "graphics/bmp.h"
#include "graphics/floor.h"
#include "graphics/full_colour.h"
#include "graphics/gif_pictures.h"
#include "graphics/image_tags.h"
#include "graphics/images.h"
#include "graphics/render_alpha.h"
#include "graphics/screen.h"
#include "graphics/tool_text.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/output_paths.h"

namespace kaleid {
namespace {

// Writes a file the command made; a name outside the game directory or a
// file that cannot be written ends the run, so the author learns of it.
void write_tool_file(GraphicsFloor& state, const std::string& name,
                     const std::vector<uint8_t>& bytes) {
    // The name is checked first, so a refused one never reaches prepare_output_path.
    if (!name_stays_in_game_directory(name))
        report_error(state, "エラー", msg("ファイル%sはゲームのフォルダの外です。", {name}));
    std::optional<std::string> path = prepare_output_path(name);
    if (!path || !write_file_atomic(*path, bytes.data(), bytes.size()))
        report_error(state, "エラー", msg("ファイル%sに書き込めません。", {name}));
}

void write_tool_picture(GraphicsFloor& state, const std::string& name, const Surface& picture) {
    write_tool_file(state, name, encode_bmp(picture));
}

// A BMP file read as it is (no tag), as a 24-bit picture; false when it is
// missing and load errors are off.
bool read_tool_bmp(GraphicsFloor& state, const std::string& name, Surface& out) {
    // Suppression covers only a missing file; one that exists but cannot be read as a BMP is
    // always an error.
    if (!file_exists(name)) {
        if (load_errors_suppressed(state)) return false;
        report_error(state, "ロードエラー", msg("ファイル%sを開けません。", {name}));
    }
    Surface picture;
    if (!dib_load_bmp_file(picture, name))
        report_error(state, "エラー", msg("ファイル%sはBMPとして読めません。", {name}));
    out = picture_as_24bit(picture);
    return true;
}

[[noreturn]] void report_too_large(GraphicsFloor& state) {
    report_error(state, "エラー", msg("作る画像が大きすぎます。"));
}

// "_%s%d%d.bmp" of the picture's file name, beside the picture: a directory
// part stays in the path instead of being glued to the underscore.
std::string tile_name(const std::string& file_name, int32_t column, int32_t row) {
    // The directory is what remains after taking the base's length off the end, so the base must
    // be the tail of the name. With a base of a.bmp, bg\a.bmp at column 2, row 0 becomes
    // bg\_a.bmp20.bmp.
    std::string_view base = script_base_name(file_name);
    std::string dir = file_name.substr(0, file_name.size() - base.size());
    return dir + "_" + std::string(base) + std::to_string(column) + std::to_string(row) + ".bmp";
}

void cmd_bmpcut(GraphicsFloor& state) {
    std::string tag = read_string(state);
    expect_comma(state);
    int32_t columns = read_number(state);
    expect_comma(state);
    int32_t rows = read_number(state);
    if (columns <= 0 || rows <= 0)
        report_error(state, "エラー", msg("bmpcutの分割数は1以上で指定してください。"));
    Surface loaded;
    load_image(state, loaded, tag);
    if (!surface_has_image(loaded)) return;
    // Tiles are taken from the first cell's drawn width, not from the whole surface.
    const int32_t drawn = cell_width(loaded);
    Surface picture = picture_as_24bit(loaded);
    // Counts that do not divide the picture leave its right and bottom rest out.
    const int32_t tile_w = drawn / columns, tile_h = picture.height / rows;
    // Integer division gives 0 when there are more tiles than pixels, such as 10 columns over 8;
    // 640 over 3 gives 213 and leaves one pixel column out.
    if (tile_w <= 0 || tile_h <= 0)
        report_error(state, "エラー", msg("bmpcutの分割数が画像より大きいです。"));
    ImageTag parsed;
    // Parsed here only for the file name, so that mode and filter text stay out of the tile names;
    // a tag without a file name is used whole.
    parse_image_tag(tag, parsed);
    const std::string& file_name = parsed.file_name.empty() ? tag : parsed.file_name;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t i = 0; i < columns; ++i) {
            Surface tile;
            dib_create(tile, tile_w, tile_h, 24);
            // Area corners are inclusive, hence the - 1: with tiles 213 wide, column 1 covers x
            // from 213 to 425.
            copy_surface_area(picture, tile,
                              {i * tile_w, r * tile_h, (i + 1) * tile_w - 1, (r + 1) * tile_h - 1},
                              0, 0);
            write_tool_picture(state, tile_name(file_name, i, r), tile);
        }
}

// "out.bmp" grows to the right by each picture; it keeps its own height, so a
// taller picture is cut at the bottom and a shorter one leaves black below.
void cmd_chainbmp(GraphicsFloor& state) {
    std::string name = read_string(state);
    Surface picture;
    if (!read_tool_bmp(state, name, picture)) return;
    const std::string out_name = "out.bmp";
    // Without an out.bmp the picture simply becomes it; later calls append to that file.
    if (!file_exists(out_name)) {
        write_tool_picture(state, out_name, picture);
        return;
    }
    Surface out;
    if (!read_tool_bmp(state, out_name, out)) return;
    Surface joined;
    // A 100 × 50 out.bmp and a 30 × 80 picture join to 130 × 50: the new picture starts at x = 100
    // and loses its lowest 30 rows.
    if (!dib_create(joined, out.width + picture.width, out.height, 24)) report_too_large(state);
    copy_surface_area(out, joined, {0, 0, out.width - 1, out.height - 1}, 0, 0);
    copy_surface_area(picture, joined, {0, 0, picture.width - 1, picture.height - 1}, out.width, 0);
    write_tool_picture(state, out_name, joined);
}

void make_alpha_picture(GraphicsFloor& state, const std::string& black_name,
                        const std::string* white_name, bool crop, const std::string& out_name) {
    Surface black, white;
    if (!read_tool_bmp(state, black_name, black)) return;
    if (white_name) {
        if (!read_tool_bmp(state, *white_name, white)) return;
    } else {
        // With a null white_name, a plain white picture of the black render's size takes the place
        // of the second file.
        dib_create(white, black.width, black.height, 24);
        fill_surface(white, 0xFFFFFF);
    }
    Surface out;
    switch (alpha_from_renders(black, white, crop, out)) {
        case RenderAlphaResult::SizesDiffer:
            report_error(state, "エラー",
                         msg("%sと%sの大きさが違います。",
                             {black_name, white_name ? *white_name : black_name}));
        case RenderAlphaResult::FullyTransparent:
            report_error(state, "エラー", msg("%sは全体が透明です。", {black_name}));
        case RenderAlphaResult::Made:
            break;
    }
    write_tool_picture(state, out_name, out);
}

// For the name hero, reads hero_b.bmp and hero_w.bmp, asks for cropping, and writes out\hero.bmp.
void cmd_bw2a(GraphicsFloor& state) {
    std::string name = read_string(state);
    std::string white = name + "_w.bmp";
    make_alpha_picture(state, name + "_b.bmp", &white, true, "out\\" + name + ".bmp");
}

// Like bw2a but from the black render alone; make_alpha_picture fills in the white one.
void cmd_bw2a2(GraphicsFloor& state) {
    std::string name = read_string(state);
    make_alpha_picture(state, name + "_b.bmp", nullptr, true, "out\\" + name + ".bmp");
}

// Here the name carries its own extension: b\hero.bmp and w\hero.bmp become out\hero.bmp,
// uncropped.
void cmd_bw2a3(GraphicsFloor& state) {
    std::string name = read_string(state);
    std::string white = "w\\" + name;
    make_alpha_picture(state, "b\\" + name, &white, false, "out\\" + name);
}

// Makes a 640 × 480 white picture that shows its own file name in black, and saves it under that
// name.
void cmd_createdummy(GraphicsFloor& state) {
    std::string name = read_string(state);
    Surface picture;
    dib_create(picture, 640, 480, 24);
    fill_surface(picture, 0xFFFFFF);
    FontRequest font;
    font.face_sjis = sjis_literal("ＭＳ ゴシック");
    font.height = 100;
    font.width = 50;
    font.bold = true;
    draw_tool_text(picture, font, name, 0, 180, 0x000000);
    write_tool_picture(state, name, picture);
}

constexpr int32_t SheetRows = 60, SheetColumns = 188;

// The lead byte of sheet row r: 0x81–0x9F, then 0xE0–0xFC.
uint8_t sheet_lead_byte(int32_t row) {
    // Row 30 ends the first range at 0x9F; row 31 jumps to 0xE0, and row 59, the last, gives 0xFC.
    return static_cast<uint8_t>(row < 31 ? 0x81 + row : 0xE0 + row - 31);
}
// The trail byte of sheet column c: 0x40–0x7E, then 0x80–0xFC.
uint8_t sheet_trail_byte(int32_t column) {
    // Column 62 gives 0x7E and column 63 gives 0x80, so 0x7F is skipped; column 187, the last,
    // gives 0xFC.
    return static_cast<uint8_t>(column < 63 ? 0x40 + column : 0x80 + column - 63);
}

void cmd_font2bmp(GraphicsFloor& state) {
    std::string face = read_string(state);
    expect_comma(state);
    int32_t width = read_number(state);
    expect_comma(state);
    int32_t height = read_number(state);
    if (width <= 0 || height <= 0)
        report_error(state, "エラー", msg("font2bmpの文字の大きさは1以上で指定してください。"));
    // Sizes are computed in 64 bits and checked before the casts: a width of 20000000 would make
    // 3760000000, past the int range.
    const int64_t sheet_w = int64_t{SheetColumns} * width, sheet_h = int64_t{SheetRows} * height;
    Surface sheet;
    if (!surface_size_allowed(sheet_w, sheet_h, 24) ||
        !dib_create(sheet, static_cast<int32_t>(sheet_w), static_cast<int32_t>(sheet_h), 24))
        report_too_large(state);
    FontRequest font;
    font.face_sjis = face;
    font.height = height;
    font.width = width / 2;
    // A row shares one lead byte and a column one trail byte, so a character's place in the sheet
    // follows from its two bytes. The window title shows the progress row by row.
    for (int32_t row = 0; row < SheetRows; ++row) {
        state.backend->set_title("作業中:" + std::to_string(row + 1) + "行目/60");
        for (int32_t column = 0; column < SheetColumns; ++column)
            draw_tool_unit(sheet, font, sheet_lead_byte(row), sheet_trail_byte(column),
                           column * width, row * height, 0xFFFFFF);
    }
    state.backend->set_title("終了");
    write_tool_picture(state, "testfont.bmp", sheet);
}

// Right minus left neighbour, per channel, over the picture's first 640 × 480
// pixels (as far as it reaches).
std::array<int64_t, 511> neighbour_differences(const Surface& picture) {
    // A channel difference runs from -255 to 255, so adding 255 gives an index from 0 to 510;
    // equal neighbours count at 255. A row of w pixels has w - 1 pairs, as the last pixel has no
    // right neighbour.
    std::array<int64_t, 511> counts{};
    const int32_t w = std::min(picture.width, 640), h = std::min(picture.height, 480);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* p = surface_pixel(picture, 0, y);
        for (int32_t x = 0; x + 1 < w; ++x, p += 3)
            for (int ch = 0; ch < 3; ++ch) ++counts[static_cast<size_t>(p[3 + ch] - p[ch] + 255)];
    }
    return counts;
}

void show_on_window(GraphicsFloor& state, const Surface& picture) {
    Surface& window = state.screen.window_buffer;
    // The smallest of picture, window and 640 × 480 bounds the copy; a window without size leaves
    // nothing to show.
    const int32_t w = std::min({picture.width, window.width, 640}),
                  h = std::min({picture.height, window.height, 480});
    if (w <= 0 || h <= 0) return;
    copy_surface_area(picture, window, {0, 0, w - 1, h - 1}, 0, 0);
    present_window(state, {0, 0, w - 1, h - 1});
}

void cmd_grptest(GraphicsFloor& state) {
    std::string tag = read_string(state);
    Surface loaded;
    load_image(state, loaded, tag);
    if (!surface_has_image(loaded)) return;
    Surface picture = picture_as_24bit(loaded);
    show_on_window(state, picture);
    std::string report = "\"" + tag + "\" " + sjis_literal("解析結果") + "\n";
    std::array<int64_t, 511> counts = neighbour_differences(picture);
    // Subtracting 255 undoes the index offset, so index 258 prints as 3. Differences that never
    // occur are left out of the report.
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0) continue;
        report += std::to_string(static_cast<int64_t>(i) - 255) + " = " +
                  std::to_string(counts[i]) + "\n";
    }
    write_tool_file(state, "out.txt", std::vector<uint8_t>(report.begin(), report.end()));
}

// Drawn straight into the background picture, which is shown when the scene
// next changes.
void cmd_convgif(GraphicsFloor& state) {
    std::string name = read_string(state);
    std::optional<std::vector<uint8_t>> bytes = read_whole_file(name);
    if (!bytes) {
        if (load_errors_suppressed(state)) return;
        report_error(state, "ロードエラー", msg("ファイル%sを開けません。", {name}));
    }
    Surface picture;
    std::string why;
    // Unlike a missing file, a GIF that does not decode is an error even when load errors are
    // suppressed.
    if (!decode_gif_picture(*bytes, picture, &why))
        report_error(state, "エラー", msg("GIFファイル%sがロード出来ません。(%s)", {name, why}));
    copy_surface_area(picture, state.screen.background,
                      {0, 0, picture.width - 1, picture.height - 1}, 0, 0);
}

}  // namespace

std::span<const CommandDecl> image_tool_commands() {
    static constexpr CommandDecl commands[] = {
        {"bmpcut", CommandPhase::Common, on<cmd_bmpcut>},
        {"bw2a", CommandPhase::Common, on<cmd_bw2a>},
        {"bw2a2", CommandPhase::Common, on<cmd_bw2a2>},
        {"bw2a3", CommandPhase::Common, on<cmd_bw2a3>},
        {"chainbmp", CommandPhase::Common, on<cmd_chainbmp>},
        {"convgif", CommandPhase::Common, on<cmd_convgif>},
        {"createdummy", CommandPhase::Define, on<cmd_createdummy>},
        {"font2bmp", CommandPhase::Common, on<cmd_font2bmp>},
        {"grptest", CommandPhase::Common, on<cmd_grptest>},
    };
    return commands;
}

}  // namespace kaleid
