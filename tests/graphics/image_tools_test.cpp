// The picture tools on small pictures from the tests' own writers, checked
// pixel by pixel through the tests' own reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

#include "graphics/screen.h"
#include "platform/fonts.h"
#include "support/bmp_reader.h"
#include "support/bmp_writer.h"
#include "support/forwarding_backend.h"
#include "support/game_script.h"
#include "support/gif_writer.h"
#include "support/surfaces.h"

namespace kaleid::test {
namespace {

// A colour unique to each pixel of pictures up to 65535 × 255.
uint32_t pattern(int32_t x, int32_t y) {
    // Red is the low byte of x, green is y and blue the high byte of x: (300, 2) gives 0x2C0201.
    // Neighbours differ, so a tile cut one pixel off is noticed.
    return static_cast<uint32_t>((x & 0xFF) << 16 | y << 8 | (x >> 8));
}

std::string pattern_bmp(int32_t w, int32_t h) {
    std::vector<uint32_t> rgb;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) rgb.push_back(pattern(x, y));
    return write_bmp24(w, h, rgb);
}

BmpPicture read_output(TestEngine& engine, const std::string& name) {
    // EXPECT, because ASSERT returns without a value and would not compile here. A missing or
    // unreadable file is recorded as a failure and a default picture goes back to the caller.
    EXPECT_TRUE(engine.dir().exists(name)) << name;
    if (!engine.dir().exists(name)) return {};
    std::optional<BmpPicture> p = read_bmp24(engine.dir().read_bytes(name));
    EXPECT_TRUE(p) << name;
    return p.value_or(BmpPicture{});
}

// Expects the picture to equal `expected(x, y)` everywhere.
template <typename F>
void expect_pixels(const BmpPicture& p, int32_t w, int32_t h, F expected, const std::string& what) {
    // The size comes first, so that the loops below stay inside the picture. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(p.width, w) << what;
    ASSERT_EQ(p.height, h) << what;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) ASSERT_EQ(p.at(x, y), expected(x, y)) << what << " at " << x << "," << y;
}

TEST(ImageTools, BmpcutWritesEachTileBesideThePicture) {
    TestEngine engine;
    engine.dir().write_bytes("sheet.bmp", pattern_bmp(400, 100));
    engine.dir().write_bytes("Chara/grid.bmp", pattern_bmp(7, 9));
    engine.dir().write_bytes("pair.bmp", pattern_bmp(8, 2));
    TestEngine::Outcome outcome = run_game(engine,
                                           "bmpcut \"sheet.bmp\",4,1\n"
                                           "bmpcut \"chara\\grid.bmp\",2,3\n"
                                           "bmpcut \":a;pair.bmp\",2,1");
    ASSERT_FALSE(outcome.error) << outcome.text;
    // A tile's name is an underscore, the picture's full name, the column, the row and .bmp, so
    // the second tile is _sheet.bmp10.bmp.
    for (int32_t i = 0; i < 4; ++i) {
        std::string name = "_sheet.bmp" + std::to_string(i) + "0.bmp";
        expect_pixels(read_output(engine, name), 100, 100, [&](int32_t x, int32_t y) { return pattern(i * 100 + x, y); },
                      name);
    }
    // 7 × 9 in 2 × 3 tiles of 3 × 3: the rest on the right is left out.
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t i = 0; i < 2; ++i) {
            std::string name = "Chara/_grid.bmp" + std::to_string(i) + std::to_string(r) + ".bmp";
            expect_pixels(read_output(engine, name), 3, 3,
                          [&](int32_t x, int32_t y) { return pattern(i * 3 + x, r * 3 + y); }, name);
        }
    // An alpha picture is cut in its colour half, the width it is drawn.
    expect_pixels(read_output(engine, "_pair.bmp10.bmp"), 2, 2, [](int32_t x, int32_t y) { return pattern(2 + x, y); },
                  "alpha");
    // The colour half is 4 of the 8 pixels wide, so two columns of 2 use it up and are numbered 0
    // and 1.
    EXPECT_FALSE(engine.dir().exists("_pair.bmp20.bmp"));
}

TEST(ImageTools, ChainbmpJoinsToTheRightAtTheHeightOfOutBmp) {
    TestEngine engine;
    engine.dir().write_bytes("a.bmp", write_solid_bmp24(100, 4, 0x102030));
    engine.dir().write_bytes("b.bmp", pattern_bmp(100, 6));  // taller: cut at the bottom
    BmpFile c = bmp(100, 2, 8);  // shorter and 8-bit: black below, colours through the palette
    c.palette = {0x000000, 0xA0B0C0};
    // 100 × 2 indices, all of palette entry 1, so the joined picture must show 0xA0B0C0.
    c.pixels.assign(200, 1);
    engine.dir().write_bytes("c.bmp", write_bmp(c));
    // There is no out.bmp yet, so the first call makes it from a.bmp alone and fixes the height at
    // 4. It runs by itself so that this state can be read before the next two pictures are added.
    ASSERT_FALSE(run_game(engine, "chainbmp \"a.bmp\"").error);
    expect_pixels(read_output(engine, "out.bmp"), 100, 4, [](int32_t, int32_t) { return 0x102030u; }, "first");
    TestEngine::Outcome outcome = run_game(engine, "chainbmp \"b.bmp\"\nchainbmp \"c.bmp\"");
    ASSERT_FALSE(outcome.error) << outcome.text;
    expect_pixels(read_output(engine, "out.bmp"), 300, 4,
                  [](int32_t x, int32_t y) -> uint32_t {
                      // The pictures start at columns 0, 100 and 200. The return type is spelled
                      // out because the literals are int and pattern gives uint32_t, which
                      // deduction would reject.
                      if (x < 100) return 0x102030;
                      if (x < 200) return pattern(x - 100, y);
                      return y < 2 ? 0xA0B0C0 : 0;
                  },
                  "joined");
}

// Six columns, three rows; row 0 and columns 0, 1 and 5 let everything
// through, so the pair of columns 0 and 5 and the top row are cropped.
struct RenderPair {
    // The same subject rendered on black and on white, row by row from the top, 6 pixels to a row.
    std::vector<uint32_t> black, white;
};
RenderPair render_pair() {
    // Where nothing covers the background each render shows its own: the difference is 255 in each
    // channel, and so is the mask. Mask 255 is clear and 0 opaque.
    const uint32_t clear_k = 0x000000, clear_h = 0xFFFFFF;
    RenderPair p;
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            uint32_t k = clear_k, h = clear_h;
            if (y > 0 && x == 2) k = h = 0xFF0000;  // opaque red
            // 574 is the sum of the white render's channels, 192 + 191 + 191, and 64 that of the
            // black one's.
            if (y > 0 && x == 3) k = 0x400000, h = 0xC0BFBF;  // (574 - 64) / 3 = 170
            if (y == 1 && x == 4) k = h = 0xFFFFFF;           // white subject: opaque
            // The difference is negative here, 0 - 384, and the mask must stop at 0 instead of
            // wrapping round.
            if (y == 2 && x == 4) k = 0x808080, h = 0x000000;  // darker on white: opaque
            p.black.push_back(k);
            p.white.push_back(h);
        }
    return p;
}

// Puts one byte into all three channels: 170 becomes 0xAAAAAA. The value must not exceed 255.
uint32_t grey(uint32_t v) { return v * 0x010101; }

TEST(ImageTools, Bw2aMasksAndCropsThePairOfRenders) {
    TestEngine engine;
    RenderPair pair = render_pair();
    engine.dir().write_bytes("ch_b.bmp", write_bmp24(6, 3, pair.black));
    engine.dir().write_bytes("ch_w.bmp", write_bmp24(6, 3, pair.white));
    TestEngine::Outcome outcome = run_game(engine, "bw2a \"ch\"");
    ASSERT_FALSE(outcome.error) << outcome.text;
    // Four colour columns, then their four mask columns. Columns are cropped in pairs from both
    // sides: 0 and 5 are both clear and go, while column 1 is clear too but stays because its
    // partner, column 4, is opaque.
    const uint32_t expected[2][8] = {
        {0x000000, 0xFF0000, 0x400000, 0xFFFFFF, grey(255), grey(0), grey(170), grey(0)},
        {0x000000, 0xFF0000, 0x400000, 0x808080, grey(255), grey(0), grey(170), grey(0)},
    };
    expect_pixels(read_output(engine, "out/ch.bmp"), 8, 2, [&](int32_t x, int32_t y) { return expected[y][x]; }, "bw2a");
}

TEST(ImageTools, Bw2a2AssumesWhiteAndBw2a3KeepsTheWholePicture) {
    TestEngine engine;
    // Only the black render is written; bw2a2 has to manage without an s_w.bmp.
    engine.dir().write_bytes("s_b.bmp", write_bmp24(3, 1, {0x000000, 0xFF0000, 0xFFFFFF}));
    RenderPair pair = render_pair();
    // bw2a3 takes one file name and finds the two renders under it in the folders b and w.
    engine.dir().write_bytes("b/p.bmp", write_bmp24(6, 3, pair.black));
    engine.dir().write_bytes("w/p.bmp", write_bmp24(6, 3, pair.white));
    TestEngine::Outcome outcome = run_game(engine, "bw2a2 \"s\"\nbw2a3 \"p.bmp\"");
    ASSERT_FALSE(outcome.error) << outcome.text;
    // With white taken as 765 for the three channels, black gives 765 / 3 = 255, red (765 - 255) /
    // 3 = 170 and white 0.
    const uint32_t two[6] = {0x000000, 0xFF0000, 0xFFFFFF, grey(255), grey(170), grey(0)};
    expect_pixels(read_output(engine, "out/s.bmp"), 6, 1, [&](int32_t x, int32_t) { return two[x]; }, "bw2a2");
    // Nothing is cropped, so the clear top row and columns 0, 1 and 5 stay with mask 255. The
    // output is 12 wide, colours in columns 0 to 5 and mask in 6 to 11.
    const uint8_t mask[3][6] = {{255, 255, 255, 255, 255, 255}, {255, 255, 0, 170, 0, 255}, {255, 255, 0, 170, 0, 255}};
    expect_pixels(read_output(engine, "out/p.bmp"), 12, 3,
                  [&](int32_t x, int32_t y) { return x < 6 ? pair.black[y * 6 + x] : grey(mask[y][x - 6]); }, "bw2a3");
}

// Characters drawn by the synthetic glyph source fill their cells inset by
// one pixel, so the text's pixels are known.
class SyntheticGlyphs : public ::testing::Test {
protected:
    void SetUp() override { set_glyph_source_for_tests(&glyphs_); }
    // The source is set for the whole process and glyphs_ dies with the fixture, so it has to be
    // unset here. Tests that need the installed fonts rely on that too.
    void TearDown() override { set_glyph_source_for_tests(nullptr); }
    SyntheticGlyphSource glyphs_;
};

TEST_F(SyntheticGlyphs, CreatedummyWritesTheNameOnWhite) {
    TestEngine engine;
    // createdummy belongs in the define block, which is the third argument; the statements stay
    // empty.
    TestEngine::Outcome outcome = run_game(engine, "", "createdummy \"ab.bmp\"\n");
    ASSERT_FALSE(outcome.error) << outcome.text;
    BmpPicture p = read_output(engine, "ab.bmp");
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    // "ab" ".b" "mp": three units of 100 × 100 from (0, 180), each character
    // 50 wide; bold fills each up to its right edge.
    EXPECT_EQ(p.at(1, 181), 0x000000u);
    // The 'a' has the cell x 0 to 49, y 180 to 279. The inset leaves rows 180 and 279 and column 0
    // white, but bold reaches the last column, 49.
    EXPECT_EQ(p.at(49, 278), 0x000000u);
    EXPECT_EQ(p.at(0, 230), 0xFFFFFFu);
    EXPECT_EQ(p.at(25, 180), 0xFFFFFFu);
    EXPECT_EQ(p.at(25, 279), 0xFFFFFFu);
    // The sixth character, so its cell starts at 5 × 50 = 250 and ends at 299; x = 305 is already
    // past the text.
    EXPECT_EQ(p.at(275, 230), 0x000000u);  // the 'p'
    EXPECT_EQ(p.at(305, 230), 0xFFFFFFu);
    EXPECT_EQ(p.at(320, 100), 0xFFFFFFu);
}

TEST(ImageTools, CreatedummyDrawsTheNameWithTheInstalledFont) {
    TestEngine engine;
    TestEngine::Outcome outcome = run_game(engine, "", "createdummy \"仮画像.bmp\"\n");
    ASSERT_FALSE(outcome.error) << outcome.text;
    BmpPicture p = read_output(engine, "仮画像.bmp");
    ASSERT_EQ(p.width, 640);
    // Black pixels in rows 180 to 279, the band of the 100-pixel text, and those anywhere else.
    int64_t inside = 0, outside = 0;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            if (p.at(x, y) == 0xFFFFFF) continue;
            ASSERT_EQ(p.at(x, y), 0x000000u);  // one flat colour, no smoothing
            (y >= 180 && y < 280 ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 2000);  // seven characters of 100 pixels
    EXPECT_EQ(outside, 0);
}

class TitleRecorder : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    // Keeps a copy of each title, since a string_view need not outlive the call, and does not pass
    // it on to the wrapped backend.
    void set_title(std::string_view title) override { titles.emplace_back(title); }
    std::vector<std::string> titles;
};

TEST_F(SyntheticGlyphs, Font2bmpDrawsEveryLeadByteInARow) {
    TestEngine engine;
    // Has to wrap the engine's own backend before the pointer below is turned to the recorder,
    // which forwards to it.
    TitleRecorder recorder(*engine.state().backend);
    engine.state().backend = &recorder;
    TestEngine::Outcome outcome = run_game(engine, "font2bmp \"ＭＳ 明朝\",6,6");
    ASSERT_FALSE(outcome.error) << outcome.text;
    BmpPicture p = read_output(engine, "testfont.bmp");
    // Shift-JIS trail bytes run from 0x40 to 0xFC without 0x7F, 188 columns. Lead bytes 0x81 to
    // 0x9F and 0xE0 to 0xFC give 31 + 29 = 60 rows.
    ASSERT_EQ(p.width, 188 * 6);
    ASSERT_EQ(p.height, 60 * 6);
    EXPECT_EQ(p.at(2, 2), 0x000000u);                    // 0x81 0x40 is the full-width blank
    // Trail byte 0xA0 is 96 past 0x40, less one for the skipped 0x7F: column 95. Lead byte 0x82 is
    // row 1. The glyph covers pixels 1 to 4 of its 6.
    EXPECT_EQ(p.at(95 * 6 + 1, 6 + 1), 0xFFFFFFu);       // 0x82 0xA0
    EXPECT_EQ(p.at(95 * 6 + 4, 6 + 4), 0xFFFFFFu);
    EXPECT_EQ(p.at(95 * 6 + 5, 6 + 5), 0x000000u);
    EXPECT_EQ(p.at(187 * 6 + 2, 59 * 6 + 2), 0xFFFFFFu);  // 0xFC 0xFC
    // One title for each of the 60 rows and one at the end, so titles[i] names row i + 1.
    ASSERT_EQ(recorder.titles.size(), 61u);
    EXPECT_EQ(recorder.titles.front(), "作業中:1行目/60");
    EXPECT_EQ(recorder.titles[59], "作業中:60行目/60");
    EXPECT_EQ(recorder.titles.back(), "終了");
}

TEST(ImageTools, GrptestShowsThePictureAndCountsNeighbourDifferences) {
    TestEngine engine;
    engine.dir().write_bytes("pic.bmp", write_bmp24(3, 2, {0x000000, 0x0A0B0C, 0x050505, 0xFFFFFF, 0xFFFFFF, 0x000000}));
    TestEngine::Outcome outcome = run_game(engine, "grptest \"pic.bmp\"");
    ASSERT_FALSE(outcome.error) << outcome.text;
    // Each channel of a pixel minus that of its left neighbour, within a row only. The top row
    // gives 10, 11, 12 and then -5, -6, -7; the bottom row 0 three times and -255 three times.
    // Going on from one row to the next would add 250.
    EXPECT_EQ(to_utf8(engine.dir().read_bytes("out.txt")),
              "\"pic.bmp\" 解析結果\n-255 = 3\n-7 = 1\n-6 = 1\n-5 = 1\n0 = 3\n10 = 1\n11 = 1\n12 = 1\n");
    const Surface& window = engine.state().screen.window_buffer;
    EXPECT_EQ(rgb_at(window, 1, 0), 0x0A0B0Cu);
    EXPECT_EQ(rgb_at(window, 0, 1), 0xFFFFFFu);
}

// A 5 × 4 screen with a 3 × 2 frame at (1, 1): red, transparent, blue / blue, black, red.
std::string small_gif(int32_t screen_w = 5, int32_t screen_h = 4) {
    GifFile f;
    f.screen_width = screen_w;
    f.screen_height = screen_h;
    f.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // Palette entry 2, the green, is the transparent one, so green must not appear in any result.
    f.transparent = 2;
    f.left = f.top = 1;
    f.width = 3;
    f.height = 2;
    // Palette indices, three to a row.
    f.pixels = {1, 2, 3, 3, 0, 1};
    return write_gif(f);
}

TEST(ImageTools, ConvgifDrawsIntoTheBackgroundWithoutShowingIt) {
    TestEngine engine;
    engine.dir().write_bytes("pic.gif", small_gif());
    // The colour is shown first, so that a picture drawn over it in the background can be told
    // from one that reached the window.
    TestEngine::Outcome outcome = run_game(engine, "bg \"#336699\",1\nconvgif \"pic.gif\"");
    ASSERT_FALSE(outcome.error) << outcome.text;
    const Surface& bg = engine.state().screen.background;
    // Column 5 lies just right of the 5-pixel screen and keeps the old colour; the border around
    // the frame becomes black.
    const uint32_t expected[4][6] = {
        {0, 0, 0, 0, 0, 0x336699},
        {0, 0xFF0000, 0, 0x0000FF, 0, 0x336699},  // the transparent pixel shows the picture's black
        {0, 0x0000FF, 0, 0xFF0000, 0, 0x336699},
        {0, 0, 0, 0, 0, 0x336699},
    };
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(rgb_at(bg, x, y), expected[y][x]) << x << "," << y;
    // An empty dirty area means that no redraw is pending, so the window still holds the old
    // colour at (1, 1), where the background is now red.
    EXPECT_TRUE(dirty_empty(engine.state().screen.dirty));
    EXPECT_EQ(rgb_at(engine.state().screen.window_buffer, 1, 1), 0x336699u);
}

TEST(ImageTools, TheJpegPathReadsGifFilesToo) {
    TestEngine engine;
    // GIF data under a .jpg name. The two pixels read below are the first and the last of the
    // frame, both red.
    engine.dir().write_bytes("pic.jpg", small_gif(640, 480));
    TestEngine::Outcome outcome = run_game(engine, "bg \"pic.jpg\",1");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(rgb_at(engine.state().screen.background, 1, 1), 0xFF0000u);
    EXPECT_EQ(rgb_at(engine.state().screen.background, 3, 2), 0xFF0000u);
}

// One of the two script parts is empty in each case. The title is compared whole, the message only
// searched for.
struct ToolError {
    const char* define;  // statements of the define block
    const char* statements;
    const char* title;
    const char* message;  // UTF-8, part of the report
};

TEST(ImageTools, BadRequestsEndInClearErrors) {
    // A second folder that the link named away leads to. It is declared outside the loop so that
    // it can still be looked at after the last case.
    GameDir outside;
    std::string truncated = small_gif();
    // The file begins as a good GIF and stops before its end.
    truncated.resize(truncated.size() - 6);
    // Nine columns do not fit a picture 8 pixels wide, since a tile would have no width. A font
    // cell of 100000 × 16 would need 18,800,000 × 960 pixels.
    const ToolError cases[] = {
        {"", "bmpcut \"sheet.bmp\",0,1", "エラー", "bmpcutの分割数は1以上"},
        {"", "bmpcut \"sheet.bmp\",2,-1", "エラー", "bmpcutの分割数は1以上"},
        {"", "bmpcut \"sheet.bmp\",9,1", "エラー", "bmpcutの分割数が画像より大きいです。"},
        {"", "chainbmp \"none.bmp\"", "ロードエラー", "ファイルnone.bmpを開けません。"},
        {"", "chainbmp \"junk.bmp\"", "エラー", "junk.bmpはBMPとして読めません。"},
        {"", "bw2a \"odd\"", "エラー", "odd_b.bmpとodd_w.bmpの大きさが違います。"},
        {"", "bw2a \"clear\"", "エラー", "clear_b.bmpは全体が透明です。"},
        {"", "font2bmp \"ＭＳ ゴシック\",0,16", "エラー", "font2bmpの文字の大きさは1以上"},
        {"", "font2bmp \"ＭＳ ゴシック\",16,-2", "エラー", "font2bmpの文字の大きさは1以上"},
        {"", "font2bmp \"ＭＳ ゴシック\",100000,16", "エラー", "作る画像が大きすぎます。"},
        {"createdummy \"..\\x.bmp\"\n", "", "エラー", "ファイル..\\x.bmpはゲームのフォルダの外です。"},
        {"createdummy \"/tmp/x.bmp\"\n", "", "エラー", "ゲームのフォルダの外です。"},
        {"createdummy \"away\\x.bmp\"\n", "", "エラー", "ファイルaway\\x.bmpに書き込めません。"},
        {"", "bw2a \"sub\\..\\ch\"", "エラー", "ゲームのフォルダの外です。"},
        {"", "convgif \"cut.gif\"", "エラー", "GIFファイルcut.gifがロード出来ません。"},
        {"", "convgif \"huge.gif\"", "エラー", "GIFファイルhuge.gifがロード出来ません。"},
        {"", "convgif \"sheet.bmp\"", "エラー", "GIFファイルsheet.bmpがロード出来ません。"},
    };
    for (const ToolError& c : cases) {
        // A new engine and folder for each case, so that no case finds what another left behind.
        TestEngine engine;
        GameDir& dir = engine.dir();
        dir.write_bytes("sheet.bmp", pattern_bmp(8, 2));
        dir.write_bytes("junk.bmp", "BM not really");
        dir.write_bytes("odd_b.bmp", write_solid_bmp24(4, 2, 0));
        dir.write_bytes("odd_w.bmp", write_solid_bmp24(4, 3, 0xFFFFFF));
        dir.write_bytes("clear_b.bmp", write_solid_bmp24(4, 2, 0));
        dir.write_bytes("clear_w.bmp", write_solid_bmp24(4, 2, 0xFFFFFF));
        // A usable pair, so that the path through sub\.. is the only reason for bw2a to fail.
        dir.write_bytes("ch_b.bmp", write_solid_bmp24(2, 2, 0xFF0000));
        dir.write_bytes("ch_w.bmp", write_solid_bmp24(2, 2, 0xFF0000));
        // An empty file, there to make the folder sub exist.
        dir.write_bytes("sub/keep", "");
        dir.write_bytes("cut.gif", truncated);
        // Only the declared screen is huge, 65535 × 65535 pixels, more than a signed 32-bit number
        // holds; the frame is still 3 × 2.
        dir.write_bytes("huge.gif", small_gif(65535, 65535));
        // A name that looks as if it lay in the game's folder but leads out of it.
        ASSERT_EQ(::symlink(outside.path().c_str(), dir.file("away").c_str()), 0);
        TestEngine::Outcome outcome = run_game(engine, c.statements, c.define);
        ASSERT_TRUE(outcome.error) << c.define << c.statements;
        EXPECT_EQ(outcome.title, c.title) << c.define << c.statements;
        EXPECT_NE(outcome.text.find(c.message), std::string::npos) << c.define << c.statements << ": " << outcome.text;
    }
    // The error report alone would not show whether the picture had been written through the link
    // first.
    EXPECT_FALSE(std::filesystem::exists(outside.file("x.bmp")));
}

}  // namespace
}  // namespace kaleid::test
