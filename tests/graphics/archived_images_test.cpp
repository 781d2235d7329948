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
