// Loading pictures through image tags: modes, cells, masks, filters, JPEG,
// the error and suppression rules, and the commands of the loader.
#include "graphics/images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "graphics/screen.h"
#include "platform/jpeg.h"
#include "support/bmp_writer.h"
#include "support/game_dir.h"
#include "support/surfaces.h"

namespace kaleid::test {
namespace {

// The defaults stand for a run without an error, so a test can check error alone or compare the
// title and first line with the expected report.
struct Caught {
    bool error = false;
    std::string title;
    std::string message;  // the first line of the report
};

// Runs f and turns a ScriptError into UTF-8 strings that can be compared with the literals here.
// An exception of another type passes through and fails the test in gtest.
template <class F>
Caught catch_error(F f) {
    try {
        f();
    } catch (const ScriptError& e) {
        std::string text = to_utf8(e.text);
        // The text is cut at its first newline. Without one, find returns npos and substr keeps
        // the whole text.
        return {true, to_utf8(e.title), text.substr(0, text.find('\n'))};
    }
    return {};
}

// The state reference points into engine, so engine has to be declared first. The surface s lives
// for one whole test, so a second load of the same tag meets a surface that already holds that
// picture. Tests that need a fresh one declare their own.
class Images : public ::testing::Test {
  protected:
    TestEngine engine;
    EngineState& state = engine.state();
    Surface s;

    void write(const std::string& name, const std::string& bytes) {
        engine.dir().write_bytes(name, bytes);
    }
    Caught load(const std::string& tag) {
        return catch_error([&] { load_image(state, s, tag); });
    }
};

TEST_F(Images, CursorTagGivesModeCellsAndTiming) {
    write("cursor0.bmp", write_solid_bmp24(96, 32, 0xFFFFFF));
    ASSERT_FALSE(load(":l/3,160,2;cursor0.bmp").error);
    EXPECT_EQ(s.mode, TransparencyMode::LeftUp);
    EXPECT_EQ(s.cells, 3);
    EXPECT_EQ(s.cell_delay, 160);
    EXPECT_EQ(s.anim_mode, AnimMode::BackAndForth);
    EXPECT_EQ(s.name, ":l/3,160,2;cursor0.bmp");
    // 96 pixels divided by 3 cells gives 32. In this mode a cell has no mask half, so its whole
    // width is drawn.
    EXPECT_EQ(cell_width(s), 32);
    EXPECT_EQ(s.anim_start, state.backend->now_ms());
}

TEST_F(Images, DefaultModeComesFromTransmode) {
    write("x.bmp", write_solid_bmp24(4, 4, 0));
    ASSERT_FALSE(load("x.bmp").error);
    EXPECT_EQ(s.mode, TransparencyMode::LeftUp);
    state.images.default_mode = TransparencyMode::Copy;
    // Without the reset the second load would find its own tag on the surface and keep the picture
    // with its old mode.
    surface_reset(s);
    ASSERT_FALSE(load("x.bmp").error);
    EXPECT_EQ(s.mode, TransparencyMode::Copy);
}

TEST_F(Images, AlphaPictureDrawsHalfItsWidth) {
    write("x.bmp", write_solid_bmp24(200, 10, 0x808080));
    ASSERT_FALSE(load(":a;x.bmp").error);
    EXPECT_EQ(s.width, 200);
    // In mode alpha the right half of the cell is the mask, so 200 pixels leave 100 to draw.
    EXPECT_EQ(cell_width(s), 100);
}

TEST_F(Images, FiltersChangeOnlyTheColourHalf) {
    // Each row holds one colour pixel and then one mask pixel, as the picture is a single cell two
    // pixels wide.
    std::vector<uint32_t> pixels = {0xC86432, 0xFFFFFF, 0xC86432, 0xFFFFFF};
    write("x.bmp", write_bmp24(2, 2, pixels));
    ASSERT_FALSE(load("<b128>:a;x.bmp").error);
    // Brightness scales each channel by 128/255 with integer division: 200, 100 and 50 become 100,
    // 50 and 25.
    EXPECT_EQ(rgb_at(s, 0, 0),
              (200u * 128 / 255) << 16 | (100u * 128 / 255) << 8 | 50u * 128 / 255);
    EXPECT_EQ(rgb_at(s, 1, 0), 0xFFFFFFu) << "the mask half is untouched";

    Surface red;
    write("y.bmp", write_bmp24(1, 1, {0x7F3F1F}));
    ASSERT_FALSE(catch_error([&] { load_image(state, red, "<rgb255,0,0>y.bmp"); }).error);
    // The three numbers scale red, green and blue separately: 255 keeps 0x7F as it is, and 0
    // removes the other two.
    EXPECT_EQ(rgb_at(red, 0, 0), 0x7F0000u);

    Surface both;
    ASSERT_FALSE(catch_error([&] { load_image(state, both, "<b510 rgb255,510,0>y.bmp"); }).error);
    // b510 doubles 0x7F, 0x3F and 0x1F to 254, 126 and 62. Then red stays at 254 (0xFE), green
    // doubles to 252 (0xFC) and blue drops to 0.
    EXPECT_EQ(rgb_at(both, 0, 0), 0xFEFC00u) << "brightness first, each capped at 255";
}

TEST_F(Images, FiltersNeedAFullColourPicture) {
    // Eight bits per pixel with a palette: the filter is refused by the picture's depth, although
    // the file itself is valid.
    BmpFile f = bmp(1, 1, 8);
    f.palette = {0x123456};
    f.pixels = {0};
    write("p.bmp", write_bmp(f));
    Caught c = load("<b100>p.bmp");
    EXPECT_EQ(c.title, "エラー");
    EXPECT_EQ(c.message, "フルカラー画像以外ではフィルタはかけられません");
}

TEST_F(Images, ColourKeysByColourAndByIndex) {
    write("x.bmp", write_solid_bmp24(2, 2, 0xFF00FF));
    ASSERT_FALSE(load(":#ff00ff;x.bmp").error);
    EXPECT_EQ(s.mode, TransparencyMode::ColorKey);
    EXPECT_EQ(s.key_red, 255);
    EXPECT_EQ(s.key_green, 0);
    EXPECT_EQ(s.key_blue, 255);

    BmpFile f = bmp(2, 1, 8);
    f.palette = {0x000000, 0xFFFFFF};
    f.pixels = {0, 1};
    write("p.bmp", write_bmp(f));
    Surface p;
    // The exclamation mark gives the key as a palette index instead of a colour, so the picture
    // has to stay at 8 bits for the key to have a meaning.
    ASSERT_FALSE(catch_error([&] { load_image(state, p, ":!0;p.bmp"); }).error);
    EXPECT_EQ(p.mode, TransparencyMode::ColorKey);
    EXPECT_EQ(p.key_index, 0);
    EXPECT_EQ(p.bit_count, 8);
}

TEST_F(Images, MaskFileMakesAnAlphaPicture) {
    write("x.bmp", write_solid_bmp24(3, 2, 0x102030));
    // Six different values, so a mask with swapped rows or columns cannot pass.
    std::vector<uint32_t> mask = {0x000000, 0x808080, 0xFFFFFF, 0x111111, 0x222222, 0x333333};
    write("mask.bmp", write_bmp24(3, 2, mask));
    ASSERT_FALSE(load(":mmask.bmp;x.bmp").error);
    EXPECT_EQ(s.mode, TransparencyMode::Alpha);
    // The result holds the colour and the mask side by side: 3 + 3 pixels, of which cell_width
    // counts only the first 3.
    EXPECT_EQ(s.width, 6);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(s.cells, 1);
    EXPECT_EQ(cell_width(s), 3);
    // With no tag kept, loading the same tag again does not match the surface's name and so cannot
    // stop at the same-tag shortcut.
    EXPECT_TRUE(s.name.empty());
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(rgb_at(s, x, y), 0x102030u);
            // The mask half begins at x = 3. Pixel (1, 1) of the mask is entry 1 * 3 + 1 = 4,
            // expected at (4, 1) in the surface.
            EXPECT_EQ(rgb_at(s, 3 + x, y), mask[static_cast<size_t>(y * 3 + x)]);
        }
}

TEST_F(Images, SmallerMaskLeavesTheRestOpaque) {
    write("x.bmp", write_solid_bmp24(3, 2, 0x102030));
    write("m.bmp", write_solid_bmp24(1, 1, 0xFFFFFF));
    ASSERT_FALSE(load(":mm.bmp;x.bmp").error);
    EXPECT_EQ(rgb_at(s, 3, 0), 0xFFFFFFu);
    // The 1 x 1 mask covers only the first pixel of the mask half, at (3, 0). Its neighbours to
    // the right and below stay 0, which is opaque, while white lets the background through.
    EXPECT_EQ(rgb_at(s, 4, 0), 0u);
    EXPECT_EQ(rgb_at(s, 3, 1), 0u);
}

TEST_F(Images, MaskWithSeveralCellsIsRefused) {
    write("x.bmp", write_solid_bmp24(4, 2, 0));
    write("m.bmp", write_solid_bmp24(4, 2, 0));
    // The part after the slash asks for two cells. Both files exist and have equal sizes, so only
    // the cell count can cause the refusal.
    Caught c = load(":mm.bmp/2,100,0;x.bmp");
    EXPECT_EQ(c.title, "エラー");
    EXPECT_EQ(c.message, "画像指定タグ:mファイル名のときは複数セル画像はサポートしていません。");
}

TEST_F(Images, StringSpriteKeepsItsTagWithoutAFile) {
    state.images.jpeg_mode = true;  // no ".jpg" retry for a picture that is no file
    ASSERT_FALSE(load(":s#ffffff#ff0000Hello").error);
    EXPECT_TRUE(s.premultiplied);
    EXPECT_EQ(s.mode, TransparencyMode::Alpha);
    // The tag names two colours and the surface gets two cells, which stay still until something
    // selects the other one.
    EXPECT_EQ(s.cells, 2);
    EXPECT_EQ(s.cell_delay, 16777215);
    EXPECT_EQ(s.anim_mode, AnimMode::Still);
    EXPECT_EQ(s.name, ":s#ffffff#ff0000Hello");
}

TEST_F(Images, SameTagOnlyResetsTheCell) {
    write("x.bmp", write_solid_bmp24(4, 2, 0x00FF00));
    ASSERT_FALSE(load(":c/2,100,0;x.bmp").error);
    // The cell, the alpha and one pixel byte are changed by hand, and the file is replaced by a
    // larger one. What survives the second load shows whether the file was read again.
    s.cell = 1;
    s.alpha = 77;
    surface_pixel(s, 0, 0)[0] = 9;
    write("x.bmp", write_solid_bmp24(8, 8, 0));
    // The tag equals s.name, so the load stops early: the cell returns to 0, while the alpha of
    // 77, the old width of 4 and the altered byte all remain.
    ASSERT_FALSE(load(":c/2,100,0;x.bmp").error);
    EXPECT_EQ(s.cell, 0);
    EXPECT_EQ(s.alpha, 77);
    EXPECT_EQ(s.width, 4);
    EXPECT_EQ(surface_pixel(s, 0, 0)[0], 9);
    // Drawing on the picture clears its tag: the next load reads the file.
    surface_fill_rect(s, 0, 0, 1, 1, 0);
    ASSERT_FALSE(load(":c/2,100,0;x.bmp").error);
    EXPECT_EQ(s.width, 8);
}

TEST_F(Images, PlaceholderForLayerPlugins) {
    // No file is written for this tag, so the 1 x 1 surface cannot come from disk.
    ASSERT_FALSE(load("*3").error);
    EXPECT_EQ(s.width, 1);
    EXPECT_EQ(s.height, 1);
    EXPECT_EQ(s.mode, TransparencyMode::LeftUp);
}

TEST_F(Images, TagErrorsAreReported) {
    // In order: a filter letter that is not known, a mode without its semicolon, a string sprite
    // without a colour, and a colour with a character that is no hex digit. The first, second and
    // last fail while the tag is parsed, so x.bmp need not exist.
    const struct {
        const char* tag;
        const char* title;
        const char* message;
    } cases[] = {
        {"<q>x.bmp", "タグエラー", "タグの指定がおかしいです。"},
        {":a x.bmp", "タグエラー", "タグの指定がおかしいです。"},
        {":s", "エラー", "画像タグ:sの次は色指定#rrggbbです。"},
        {":#12x456;x.bmp", "構文エラー",
         "カラー指定が間違っています。HTMLと同じ形式（例：#75fe1b）で指定してください。"},
    };
    for (const auto& c : cases) {
        // A new surface for each case, so that nothing left by a failed load can affect the next.
        Surface t;
        Caught caught = catch_error([&] { load_image(state, t, c.tag); });
        EXPECT_EQ(caught.title, c.title) << c.tag;
        EXPECT_EQ(caught.message, c.message) << c.tag;
    }
}

TEST_F(Images, MissingFilesAndTheirSuppression) {
    Caught c = load("none.bmp");
    EXPECT_EQ(c.title, "ロードエラー");
    EXPECT_EQ(c.message, "ファイルnone.bmpを開けません。");

    state.load_errors.suppressed = true;
    ASSERT_TRUE(load_errors_suppressed(state));
    Surface quiet;
    EXPECT_FALSE(catch_error([&] { load_image(state, quiet, ":a;none.bmp"); }).error);
    // A suppressed failure leaves the surface without an image but with its tag set, so callers
    // have to ask surface_has_image and not look at the name.
    EXPECT_FALSE(surface_has_image(quiet));
    EXPECT_EQ(quiet.name, ":a;none.bmp");
    state.load_errors.suppressed = false;

    // Suppression is switched off again first, so the missing cursor0.bmp is forgiven by this flag
    // alone. The load then ends with a 2 x 2 black picture, and the cell count still comes from
    // the tag.
    state.images.system_image_load = true;
    Surface black;
    EXPECT_FALSE(catch_error([&] { load_image(state, black, ":l/3,160,2;cursor0.bmp"); }).error);
    EXPECT_EQ(black.width, 2);
    EXPECT_EQ(black.height, 2);
    EXPECT_EQ(rgb_at(black, 1, 1), 0u);
    EXPECT_EQ(black.cells, 3);
}

TEST_F(Images, BrokenOrUnknownPicturesFailToLoad) {
    // The first two letters pass as a BMP, so the failure comes from decoding and not from opening
    // the file.
    write("bad.bmp", "BM, then text that only claims to be a picture");
    Caught c = load("bad.bmp");
    EXPECT_EQ(c.title, "エラー");
    EXPECT_EQ(c.message, "ロード失敗!");

    // Only the first four bytes of the PNG signature are present, which is too little to be
    // recognised. The file exists, yet it is reported like one that cannot be opened.
    write("x.png", "\x89PNG");
    c = load("x.png");
    EXPECT_EQ(c.title, "ロードエラー");
    EXPECT_EQ(c.message, "ファイルx.pngを開けません。");

    // With load errors suppressed an unknown format still ends as a picture
    // that could not be loaded.
    state.load_errors.suppressed = true;
    Surface unknown;
    c = catch_error([&] { load_image(state, unknown, "x.png"); });
    EXPECT_EQ(c.title, "エラー");
    EXPECT_EQ(c.message, "ロード失敗!");
}

// Encodes a picture of one colour, so a decoded pixel can be checked anywhere without knowing
// where the encoder's blocks fall. The bytes are copied into a string because write takes one.
std::string make_jpeg(int32_t w, int32_t h, uint32_t rgb) {
    Surface p;
    create_surface(p, w, h);
    fill_surface(p, rgb);
    std::vector<uint8_t> bytes = jpeg_encode(p.pixels.data(), w, p.stride, h, 95);
    return std::string(bytes.begin(), bytes.end());
}

// JPEG is lossy, so the colours are compared channel by channel with a tolerance: 0x30 against
// 0x33 passes, 0x30 against 0x34 does not. The casts to int matter, because an unsigned difference
// would wrap below zero.
bool near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                     static_cast<int>((b >> shift) & 0xFF)) > 3)
            return false;
    return true;
}

TEST_F(Images, JpegPicturesDecodeAtTheirOwnSize) {
    // Neither 17 nor 9 is a multiple of 8, the size of a JPEG block, so the decoder has to cut off
    // the padding. Pixel (16, 8), checked below, lies in the last partial block.
    std::string jpeg = make_jpeg(17, 9, 0x3080C0);
    ASSERT_FALSE(jpeg.empty());
    write("photo.JPG", jpeg);
    write("photo2.jpeg", jpeg);
    // One name has its extension in capitals and a mode in front, the other uses the longer
    // extension and no mode.
    for (const char* tag : {":c;photo.JPG", "photo2.jpeg"}) {
        Surface p;
        ASSERT_FALSE(catch_error([&] { load_image(state, p, tag); }).error) << tag;
        EXPECT_EQ(p.width, 17);
        EXPECT_EQ(p.height, 9);
        EXPECT_EQ(p.bit_count, 24);
        EXPECT_TRUE(near(rgb_at(p, 0, 0), 0x3080C0)) << std::hex << rgb_at(p, 0, 0);
        EXPECT_TRUE(near(rgb_at(p, 16, 8), 0x3080C0));
    }
}

TEST_F(Images, DamagedJpegIsReported) {
    // The bytes begin with the JPEG start marker, and text follows where the segments should be.
    // The space after the last escape ends it, as a hex escape takes in every hex digit that
    // follows.
    write("bad.jpg", "\xFF\xD8\xFF garbage");
    Caught c = load("bad.jpg");
    EXPECT_EQ(c.title, "エラー");
    EXPECT_EQ(c.message, "JPEGがロード出来ません。OLEが使えません");
}

TEST_F(Images, JpegModeRetriesMissingBmpAsJpg) {
    EXPECT_EQ(jpeg_mode_tag(":a;bg1.bmp"), ":a;bg1.jpg");
    EXPECT_EQ(jpeg_mode_tag("bg.b"), "bg.j");
    EXPECT_EQ(jpeg_mode_tag("bg.BMP"), "bg.BMP");
    // The letters after the dot change one by one and only in lower case: b to j, m to p, p to g.
    // The x has no counterpart and stays, while the b of "bg" stands before the dot and is left
    // alone.
    EXPECT_EQ(jpeg_mode_tag("bg.bxp"), "bg.jxg");
    EXPECT_EQ(jpeg_mode_tag("noext"), "noext");

    state.images.jpeg_mode = true;
    write("bg1.jpg", make_jpeg(8, 8, 0xFFFFFF));
    ASSERT_FALSE(load("bg1.bmp").error);
    EXPECT_EQ(s.width, 8);
    // The surface keeps the tag that was really loaded and not the one asked for.
    EXPECT_EQ(s.name, "bg1.jpg");

    Surface other;
    Caught c = catch_error([&] { load_image(state, other, ":a;bg2.bmp"); });
    // When the retry fails too, the report has a title of its own, and its text is the whole
    // rewritten tag with the mode, not just the file name.
    EXPECT_EQ(c.title, "ロードエラー(JPEGMODE)");
    EXPECT_EQ(c.message, ":a;bg2.jpg");

    // A broken BMP is silent too under jpegmode and gets its retry.
    write("bg3.bmp", "BMbroken");
    write("bg3.jpg", make_jpeg(4, 4, 0));
    Surface third;
    ASSERT_FALSE(catch_error([&] { load_image(state, third, "bg3.bmp"); }).error);
    EXPECT_EQ(third.width, 4);
}

TEST_F(Images, FileLogRecordsFileNamesWhenOn) {
    write("x.bmp", write_solid_bmp24(1, 1, 0));
    ASSERT_FALSE(load(":a;x.bmp").error);
    // Logging is still off here, so this load must leave no trace. The one after the switch is the
    // first to be recorded.
    EXPECT_FALSE(namelog_contains(state.file_log, "x.bmp"));
    state.images.file_logging = true;
    Surface t;
    ASSERT_FALSE(catch_error([&] { load_image(state, t, ":c;x.bmp"); }).error);
    // The lookup ignores case, and the entry is the bare file name without the mode that stood
    // before it.
    EXPECT_TRUE(namelog_contains(state.file_log, "X.BMP"));
    EXPECT_FALSE(namelog_contains(state.file_log, ":c;x.bmp"));
}

TEST_F(Images, PicturesInSubdirectoriesWithWindowsNames) {
    std::filesystem::create_directory(engine.dir().file("Bg"));
    write("Bg/Room.bmp", write_solid_bmp24(2, 2, 0x010203));
    // Both the directory and the file differ in case from the names on disk, and the separator is
    // a backslash, so each part of the path has to be matched without regard to case.
    ASSERT_FALSE(load(":c;bg\\ROOM.BMP").error);
    EXPECT_EQ(rgb_at(s, 1, 1), 0x010203u);
}

// Calls a command's handler directly, without running the script. The line must begin with name:
// for "cell 5, 2" the handler starts reading at " 5, 2". The name has to be a known command,
// because the result of find_command is used unchecked.
void run_command(TestEngine& engine, const std::string& line, const std::string& name) {
    engine.load(line + "\n");
    engine.seek(line.substr(name.size()));
    find_command(name)->handler(engine.state());
}

TEST_F(Images, TransmodeAndJpegmodeCommands) {
    const struct {
        const char* word;
        TransparencyMode mode;
    } cases[] = {{"copy", TransparencyMode::Copy},
                 {"alpha", TransparencyMode::Alpha},
                 {"rightup", TransparencyMode::Alpha},
                 {"LeftUp", TransparencyMode::LeftUp},
                 {"colorkey", TransparencyMode::LeftUp}};
    // The engine is shared by the cases, so each starts with the mode the previous one left. The
    // order of the rows is therefore part of the test: "rightup" follows a row that set Alpha, and
    // "colorkey" one that set LeftUp.
    for (const auto& c : cases) {
        run_command(engine, std::string("transmode ") + c.word, "transmode");
        EXPECT_EQ(state.images.default_mode, c.mode) << c.word;
    }
    run_command(engine, "jpegmode", "jpegmode");
    EXPECT_TRUE(state.images.jpeg_mode);
}

TEST_F(Images, CellCommandSetsTheCellAndMarksAVisibleSprite) {
    SpriteSlot& slot = state.screen.sprites.slots[5];
    slot.tag = "x.bmp";
    slot.visible = true;
    slot.x = 10;
    slot.y = 20;
    create_surface(slot.surface, 30, 40);
    // Three cells across 30 pixels make each cell 10 wide, which is the width the dirty area below
    // is built from.
    slot.surface.cells = 3;
    run_command(engine, "cell 5, 2", "cell");
    EXPECT_EQ(slot.surface.cell, 2);
    EXPECT_EQ(slot.surface.anim_start, state.backend->now_ms());
    EXPECT_EQ(state.screen.dirty.left, 10);
    EXPECT_EQ(state.screen.dirty.top, 20);
    // The area runs from the sprite's corner over one cell plus one pixel: 10 + 10 + 1 = 21 to the
    // right and 20 + 40 + 1 = 61 downwards. The full surface width of 30 would give 41.
    EXPECT_EQ(state.screen.dirty.right, 10 + 10 + 1);
    EXPECT_EQ(state.screen.dirty.bottom, 20 + 40 + 1);

    // Emptied by hand, as the area only grows and would still hold the one from the first command.
    state.screen.dirty = {};
    slot.visible = false;
    run_command(engine, "cell 5,1", "cell");
    EXPECT_EQ(slot.surface.cell, 1);
    EXPECT_TRUE(dirty_empty(state.screen.dirty));

    // The number is checked before a slot is touched, so the command ends in a report that names
    // it.
    Caught c = catch_error([&] { run_command(engine, "cell 1000,1", "cell"); });
    EXPECT_EQ(c.title, "エラー");
    EXPECT_EQ(c.message, "スプライト番号1000は範囲外です。");
}

}  // namespace
}  // namespace kaleid::test
