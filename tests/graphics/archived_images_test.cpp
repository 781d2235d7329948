// Pictures read straight from the archives: SPB and LZSS entries, and the
// errors for stored or missing pictures while the archives are on.
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/writers.h"
#include "engine/errors.h"
#include "graphics/images.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

Picture gradient() {
    return make_picture(6, 4, [](int x, int y) { return Rgb{uint8_t(x * 40), uint8_t(y * 60), 7}; });
}

// An engine whose define block switched the archives on.
void start_with_archive(TestEngine& engine, const std::vector<Item>& items) {
    engine.dir().write_bytes("arc.kla", kla(items));
    engine.load("*define\nkla\ngame\n*start\nend\n");
    ASSERT_EQ(engine.run().stop, StopReason::End);
}

std::string load_error(EngineState& state, const std::string& tag) {
    Surface s;
    try {
        load_image(state, s, tag);
    } catch (const ScriptError& e) {
        return to_utf8(e.text.substr(0, e.text.find("\n\n")));
    }
    return "";
}

TEST(ArchivedImages, SpbAndLzssEntriesDecode) {
    Picture p = gradient();
    std::string bmp = bmp_file(p);
    TestEngine engine;
    start_with_archive(engine, {{"bg\\a.bmp", spb_write(p), MethodSpb},
                                {"bg\\b.bmp", lz_compress(bmp), MethodLzss, static_cast<uint32_t>(bmp.size())}});
    for (const char* tag : {"bg\\a.bmp", "BG/B.BMP"}) {
        Surface s;
        load_image(engine.state(), s, tag);
        ASSERT_EQ(s.width, 6) << tag;
        ASSERT_EQ(s.height, 4) << tag;
        const uint8_t* px = surface_pixel(s, 5, 3);
        EXPECT_EQ(px[2], 200) << tag;  // red
        EXPECT_EQ(px[1], 180) << tag;  // green
        EXPECT_EQ(px[0], 7) << tag;    // blue
    }
}

// The same picture as an SPB entry and as the BMP file of an LZSS entry loads
// to the same bitmap, row padding included, under tags that work on it after
// the load: a mode, the filters, a mask from either entry.
TEST(ArchivedImages, SpbEntryLoadsLikeItsBmpFile) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{6, 4}, std::pair{7, 2}}) {
        Picture p = make_picture(w, h, [](int x, int y) {
            return Rgb{uint8_t(x * 37 + y), uint8_t(255 - y * 29), uint8_t(x * y * 11 + 3)};
        });
        std::string bmp = bmp_file(p);
        TestEngine engine;
        start_with_archive(engine, {{"pic.bmp", spb_write(p), MethodSpb},
                                    {"ref.bmp", lz_compress(bmp), MethodLzss, static_cast<uint32_t>(bmp.size())}});
        for (std::string form : {"%", ":c;%", ":a;%", "<b128>%", "<rgb200,100,50>%", ":m%;%", ":mref.bmp;%"}) {
            auto tag = [&](const std::string& file) {
                std::string t = form;
                for (size_t at; (at = t.find('%')) != std::string::npos;) t.replace(at, 1, file);
                return t;
            };
            Surface spb, ref;
            load_image(engine.state(), spb, tag("pic.bmp"));
            load_image(engine.state(), ref, tag("ref.bmp"));
            std::string what = std::to_string(w) + "x" + std::to_string(h) + " " + form;
            ASSERT_TRUE(surface_has_image(spb)) << what;
            EXPECT_EQ(spb.width, ref.width) << what;
            EXPECT_EQ(spb.height, ref.height) << what;
            EXPECT_EQ(spb.bit_count, ref.bit_count) << what;
            EXPECT_EQ(spb.stride, ref.stride) << what;
            EXPECT_EQ(spb.palette_count, ref.palette_count) << what;
            EXPECT_EQ(spb.palette, ref.palette) << what;
            EXPECT_EQ(spb.pixels, ref.pixels) << what;
            EXPECT_EQ(spb.mode, ref.mode) << what;
        }
    }
}

// An SPB entry is the BMP file it was packed from: under a JPEG name it is no
// JPEG, under a name the archives are not searched for it reaches the decoder
// of its extension as that file, and one that does not decode is no file.
TEST(ArchivedImages, SpbEntriesUnderOtherNames) {
    Picture small = gradient();
    Picture wide = make_picture(MaxSurfaceSide + 1, 1, [](int x, int) { return Rgb{uint8_t(x), 0, 0}; });
    TestEngine engine;
    start_with_archive(engine, {{"pic.jpg", spb_write(small), MethodSpb},
                                {"pic.spb", spb_write(small), MethodSpb},
                                {"pic.png", spb_write(small), MethodSpb},
                                {"wide.bmp", spb_write(wide), MethodSpb},
                                {"wide.jpg", spb_write(wide), MethodSpb},
                                {"bad.bmp", "\x01", MethodSpb},
                                {"bad.jpg", "\x01", MethodSpb}});
    EngineState& state = engine.state();
    EXPECT_EQ(load_error(state, "pic.jpg"), "JPEGがロード出来ません。OLEが使えません");
    EXPECT_EQ(load_error(state, "pic.spb"), "ロード失敗!");
    EXPECT_EQ(load_error(state, "pic.png"), "ファイルpic.pngを開けません。");
    // Too wide for the engine, but a picture all the same.
    EXPECT_EQ(load_error(state, "wide.bmp"), "ロード失敗!");
    EXPECT_EQ(load_error(state, "wide.jpg"), "JPEGがロード出来ません。OLEが使えません");
    EXPECT_EQ(load_error(state, "bad.bmp"), "ロード失敗!");
    EXPECT_EQ(load_error(state, "bad.jpg"), "ロード失敗!");
}

TEST(ArchivedImages, StoredAndMissingPictures) {
    TestEngine engine;
    start_with_archive(engine, {{"raw.bmp", bmp_file(gradient()), MethodStored}});
    EngineState& state = engine.state();
    EXPECT_EQ(load_error(state, "raw.bmp"), "BMPが圧縮されていません");
    EXPECT_EQ(load_error(state, "none.bmp"), "KLAアーカイブからファイルnone.bmpがみつかりません");
    state.load_errors.suppressed = true;
    EXPECT_EQ(load_error(state, "none.bmp"), "ロード失敗!");
    state.load_errors.suppressed = false;
    // The engine's own pictures become a small black one instead.
    Surface cursor;
    load_system_image(state, cursor, "none.bmp");
    EXPECT_EQ(cursor.width, 2);
    // Other names go through the resource fetch and its messages.
    EXPECT_EQ(load_error(state, "none.png"), "ファイルnone.pngを開けません。");
}

}  // namespace
}  // namespace kaleid::test
