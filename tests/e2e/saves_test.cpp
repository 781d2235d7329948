// Save slots through the real binary: the fields of a written file read by
// the tests' own reader, saves and loads that give back the screen, the
// variables, the music and the position, loads from inside waits, damaged
// files that change nothing, and a save that fails leaving the old slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bmp_writer.h"
#include "support/game_dir.h"
#include "support/midi_writer.h"
#include "support/save_file.h"
#include "support/scripted_play.h"

namespace kaleid::test {
namespace {

double numeric(const RunResult& r, int n) { return parse_json(r.dump)["numeric"][std::to_string(n)].number; }

void write_pictures(const GameDir& game) {
    game.write_bytes("st.bmp", write_solid_bmp24(40, 60, 0xC08040));
    game.write_bytes("sp.bmp", write_solid_bmp24(16, 8, 0x20A0E0));
    game.write_bytes("m.mid", midi_file({{0, 300, 60}}, 400));
}

TEST(Saves, AWrittenFileHoldsTheFieldsInTheirOrderAndEncodings) {
    GameDir game;
    write_pictures(game);
    game.write_script("0.txt",
                      "*define\ndim ?0[2]\ngame\n*start\n"
                      "bg \"#336699\",1\n"
                      "lsp 5,\"sp.bmp\",10,20\n"
                      "mov %3,42:mov $4,\"abc\":mov ?0[1],7\n"
                      "#102030あ\\\n"
                      "gosub *sub\nend\n"
                      "*sub\nいろは\nsavegame 1\nreturn\n");
    RunResult r = run_kaleid(game, {"--auto-click"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    SaveReader f(game.read_bytes("save1.dat"));
    EXPECT_EQ(f.num(), 1);                                   // version
    EXPECT_EQ(f.nums(4), (std::vector<int32_t>{1, 1, 0, 1}));  // bold, shadow, log fill, right click
    EXPECT_EQ(f.nums(3), (std::vector<int32_t>{0x10, 0x30, 0x20}));  // red, blue, green
    EXPECT_EQ(f.str(), "");                                  // the default cursors
    EXPECT_EQ(f.str(), "");
    EXPECT_EQ(f.num(), 1);  // window effect
    f.num();
    EXPECT_EQ(f.str(), "");
    EXPECT_EQ(f.nums(8), (std::vector<int32_t>{21, 16, 23, 16, 26, 26, 26, 28}));
    EXPECT_EQ(f.num(), 0x999999);
    EXPECT_EQ(f.num(), 20);
    f.nums(4);               // window rectangle
    EXPECT_EQ(f.str(), "");  // window image
    f.nums(6);               // cursor placement
    EXPECT_EQ(f.str(), "#336699");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.str(), "");
    f.nums(9);
    for (int i = 0; i < 1000; ++i) {
        std::string tag = f.str();
        std::vector<int32_t> v = f.nums(4);
        if (i == 5) {
            EXPECT_EQ(tag, "sp.bmp");
            EXPECT_EQ(v, (std::vector<int32_t>{10, 20, 1, 0}));
        } else {
            EXPECT_EQ(tag, "") << "sprite " << i;
        }
    }
    for (int i = 0; i < 200; ++i) {
        int32_t n = f.num();
        std::string s = f.str();
        EXPECT_EQ(n, i == 3 ? 42 : 0) << i;
        EXPECT_EQ(s, i == 4 ? "abc" : "") << i;
    }
    EXPECT_EQ(f.num(), 1);  // the call stack: one return entry inside the script
    EXPECT_GT(f.num(), 0);
    EXPECT_EQ(f.nums(4), (std::vector<int32_t>{0, 0, 0, 0}));  // monochrome off, blue, green, red
    EXPECT_EQ(f.num(), 0);                                     // negative
    EXPECT_EQ(f.str(), "");
    EXPECT_EQ(f.str(), "");
    EXPECT_EQ(f.num(), -1);  // no CD track
    f.nums(4);
    f.num();
    EXPECT_EQ(f.str(), "");
    EXPECT_EQ(f.nums(2), (std::vector<int32_t>{1, 1}));  // erase window, text mode
    for (int i = 0; i < 100; ++i) EXPECT_EQ(f.nums(7), (std::vector<int32_t>{0, -1, 0, 0, 0, 0, 0}));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(f.nums(6), (std::vector<int32_t>{0, -1, 0, 0, 0, 0}));
    EXPECT_EQ(f.num(), 1);  // speed index
    EXPECT_EQ(f.num(), 0);  // sprites hidden
    EXPECT_EQ(f.num(), 1);  // lookback on
    EXPECT_EQ(f.str(), "");
    EXPECT_EQ(f.nums(3), (std::vector<int32_t>{0, 7, 0}));  // ?0[0 … 2]
    EXPECT_EQ(f.nums(2), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(f.str(), "");
    EXPECT_EQ(f.str(), "");
    f.nums(3);
    f.str();
    // The tail: the page's line, and the save point at the start of the line
    // "いろは", line 11 of the script (counted from 0).
    EXPECT_EQ(f.num(), 1);
    EXPECT_EQ(to_utf8(f.str()), "いろは");
    EXPECT_EQ(f.num(), 11);
    EXPECT_EQ(f.num(), 0);
    EXPECT_TRUE(f.done());
}

// The scene, the variables and the music of the save; `after` runs once the
// save is written.
std::string scene_script(const std::string& after) {
    return "*define\ndim ?0[2]\ngame\n*start\nmov %201,1\n"
           "bg \"#336699\",1\nld c,\"st.bmp\",1\nlsp 5,\"sp.bmp\",10,20\nlsph 6,\"sp.bmp\",30,40\n"
           "play \"m.mid\"\nmov %3,42:mov $4,\"abc\":mov ?0[1],7\n"
           "savegame %201\n" +
           after;
}

TEST(Saves, ALoadGivesBackScreenVariablesMusicAndPosition) {
    GameDir plain, loaded;
    write_pictures(plain);
    write_pictures(loaded);
    plain.write_script("0.txt", scene_script("end\n"));
    // After the load the script goes on at the save point: the same save
    // again, now into slot 2, and then to the end.
    loaded.write_script("0.txt", scene_script("if %200 == 1 goto *done\nmov %200,1:mov %201,2\n"
                                              "bg black,1\ncl a,1\ncsp -1\nstop\n"
                                              "mov %3,0:mov $4,\"\":mov ?0[1],0\nloadgame 1\n"
                                              "mov %4,99\n*done\nend\n"));
    GameDir io;
    RunResult a = run_kaleid(plain, {"--screenshot", io.file("plain.bmp")});
    RunResult b = run_kaleid(loaded, {"--screenshot", io.file("loaded.bmp")});
    ASSERT_EQ(a.exit_code, 0) << a.err;
    ASSERT_EQ(b.exit_code, 0) << b.err;
    EXPECT_EQ(io.read_bytes("plain.bmp"), io.read_bytes("loaded.bmp"));
    EXPECT_EQ(numeric(b, 3), 42);
    EXPECT_EQ(numeric(b, 4), 0);
    EXPECT_EQ(parse_json(b.dump)["string"]["4"].text, "abc");
    // Saved again from the loaded state at the same place: the same file,
    // music and array included.
    EXPECT_EQ(loaded.read_bytes("save1.dat"), loaded.read_bytes("save2.dat"));
    EXPECT_EQ(loaded.read_bytes("save1.dat"), plain.read_bytes("save1.dat"));
    EXPECT_NE(loaded.read_bytes("save1.dat").find("m.mid"), std::string::npos);
}

// Bars, numbers and the colour filters are part of the saved screen: after
// they are cleared, a load shows them again; the slot the filters and gauges
// were saved into is the file of a game that never cleared them.
TEST(Saves, BarsNumbersAndFiltersComeBackWithALoad) {
    const std::string shown = "bar 3,40,10,10,200,20,100,#ff8000\nprnum 7,123,10,40,16,24,\"#00ff00\"\n"
                              "monocro #c08040\nnega 2\nprint 1\n";
    GameDir plain, loaded;
    plain.write_script("0.txt", "*define\ngame\n*start\nbg \"#336699\",1\n" + shown + "savegame 1\nend\n");
    loaded.write_script("0.txt", "*define\ngame\n*start\nbg \"#336699\",1\n" + shown +
                                     "savegame 1\nif %200 == 1 goto *done\nmov %200,1\n"
                                     "barclear\nprnumclear\nmonocro off\nnega 0\nprint 1\nloadgame 1\n"
                                     "*done\nend\n");
    GameDir io;
    RunResult a = run_kaleid(plain, {"--screenshot", io.file("plain.bmp")});
    RunResult b = run_kaleid(loaded, {"--screenshot", io.file("loaded.bmp")});
    ASSERT_EQ(a.exit_code, 0) << a.err;
    ASSERT_EQ(b.exit_code, 0) << b.err;
    EXPECT_TRUE(io.read_bytes("plain.bmp") == io.read_bytes("loaded.bmp"));
    EXPECT_TRUE(loaded.read_bytes("save1.dat") == plain.read_bytes("save1.dat"));
    // The tint and the bar's colour are in the file.
    EXPECT_NE(plain.read_bytes("save1.dat").find(std::string("\x40\0\0\0\x80\0\0\0\xc0\0\0\0", 12)),
              std::string::npos);
}

TEST(Saves, TwoSavesOfOnePageAreTheSameFileEvenWithTextBetween) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\nmov %3,5\nあいう\nsavegame 1\nかきく\nmov %3,6\nsavegame 2\nend\n");
    RunResult r = run_kaleid(game);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(game.read_bytes("save1.dat"), game.read_bytes("save2.dat"));
}

TEST(Saves, ALoadFromInsideAWaitGoesOnAtTheLoadedPlace) {
    struct Case {
        const char* what;
        std::string wait;
        std::string input;
    };
    const Case cases[] = {
        {"click wait", "あ@\n", "at 1000 rclick\n"},
        {"choice", "selnum %1,\"あ\",\"い\"\n", "at 1000 rclick 30 50\n"},
        {"timed wait", "trap *menu\nwait 5000\n", "at 1000 click\n"},
    };
    for (const Case& c : cases) {
        GameDir game;
        game.write_script("0.txt", "*define\nrgosub *menu\ngame\n*start\nmov %3,42\nsavegame 1\n"
                                   "if %200 == 1 goto *done\nmov %200,1:mov %3,0\n" +
                                       c.wait + "mov %4,99\n*done\nmov %5,%3\nend\n*menu\nloadgame 1\nmov %4,98\nreturn\n");
        game.write_bytes("input.txt", c.input);
        RunResult r = run_kaleid(game, {"--input", game.file("input.txt"), "--max-time", "20000"});
        ASSERT_EQ(r.exit_code, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(numeric(r, 5), 42) << c.what;
        EXPECT_EQ(numeric(r, 4), 0) << c.what;
    }
}

TEST(Saves, ADamagedFileLoadsNothingAndSaysSo) {
    PlainSaveFields at;
    PlainSave s;
    s.line_index = 5;  // the "end" of the script below that loads it
    std::string good = write_plain_save(s, &at).bytes;
    std::string far_line = good;
    overwrite_num(far_line, at.line_index, 500);  // beyond the script's lines
    std::string deep = good;
    overwrite_num(deep, at.call_depth, 5000);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut", good.substr(0, good.size() - 3)},
        {"line beyond the script", far_line},
        {"absurd call depth", deep},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : cases) {
        GameDir game;
        write_pictures(game);
        game.write_bytes("save1.dat", bytes);
        game.write_script("0.txt", "*define\ngame\n*start\nbg \"#336699\",1\nmov %3,42\nloadgame 1\nmov %3,0\nend\n");
        GameDir io;
        RunResult r = run_kaleid(game, {"--screenshot", io.file("shot.bmp")});
        EXPECT_EQ(r.exit_code, 1) << what;
        EXPECT_NE(r.err.find("セーブデータが壊れています。"), std::string::npos) << what << r.err;
        EXPECT_EQ(numeric(r, 3), 42) << what;
        EXPECT_EQ(game.read_bytes("save1.dat"), bytes) << what;
    }
    // The same file with the line inside the script loads.
    GameDir game;
    game.write_bytes("save1.dat", good);
    game.write_script("0.txt", "*define\ngame\n*start\nmov %3,42\nloadgame 1\nend\n");
    RunResult r = run_kaleid(game);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(numeric(r, 3), 0);
}

TEST(Saves, ASaveCutShortLeavesThePreviousSlotLoadable) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\nmov %3,%200\nsavegame 1\ngetret %7\nend\n");
    RunResult first = run_kaleid(game);
    ASSERT_EQ(first.exit_code, 0) << first.err;
    std::string before = game.read_bytes("save1.dat");
    // Every write stops at 8 × 512 bytes, far less than a save: the write of
    // the new file comes up short, as a full disk or a crash would leave it.
    GameDir io;
    game.write_script("0.txt", "*define\ngame\n*start\nmov %3,7\nsavegame 1\ngetret %7\nend\n");
    RunResult cut = run_program({"/bin/sh", "-c",
                                 "trap '' XFSZ; ulimit -f 8; exec \"$0\" --headless --dump-state \"$1\" \"$2\"",
                                 KALEID_BINARY_PATH, io.file("dump.json"), game.path()});
    ASSERT_EQ(cut.exit_code, 0) << cut.err;
    EXPECT_EQ(numeric(RunResult{0, "", "", io.read_bytes("dump.json")}, 7), 1);  // the save failed
    EXPECT_EQ(game.read_bytes("save1.dat"), before);
    game.write_script("0.txt", "*define\ngame\n*start\nmov %3,9:loadgame 1\nend\n");
    RunResult load = run_kaleid(game);
    ASSERT_EQ(load.exit_code, 0) << load.err;
    EXPECT_EQ(numeric(load, 3), 0);
}

TEST(Saves, SlotQueriesAndTheLoadSubroutine) {
    GameDir game;
    game.write_script("0.txt", "*define\nloadgosub *after_load\ngame\n*start\n"
                               "savefileexist %1,3\nsavetime 3,%10,%11,%12,%13\n"
                               "savegame 3\nsavefileexist %2,3\nsavetime 3,%14,%15,%16,%17\n"
                               "if %200 == 1 goto *done\nmov %200,1\nloadgame 3\n*done\nend\n"
                               "*after_load\nmov %201,%201+1\nreturn\n");
    RunResult r = run_kaleid(game);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(numeric(r, 1), 0);
    EXPECT_EQ(numeric(r, 10), 0);
    EXPECT_EQ(numeric(r, 2), 1);
    EXPECT_GE(numeric(r, 14), 1);
    EXPECT_LE(numeric(r, 14), 12);
    EXPECT_GE(numeric(r, 15), 1);
    EXPECT_EQ(numeric(r, 201), 1);  // the load subroutine ran once
    game.write_script("0.txt", "*define\ngame\n*start\nsavetime 1,%1,2,%3,%4\nend\n");
    RunResult bad = run_kaleid(game);
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_NE(bad.err.find("savedateの第三引数は数字変数です。"), std::string::npos) << bad.err;
}

TEST(Saves, TheSaveDirectoryAndTheErrorSlot) {
    struct Case {
        std::string define;
        std::string file;  // where slot 1 lands
    };
    for (const Case& c : std::vector<Case>{
             {"savedir \"sv\\\"\n", "sv/save1.dat"},          // made when missing, the trailing \\ dropped
             {"savedir \"..\\out\"\n", "save1.dat"},          // never outside the game directory
             {"", "save1.dat"},
         }) {
        GameDir game;
        game.write_script("0.txt", "*define\n" + c.define + "game\n*start\nsavegame 1\ngetret %1\nend\n");
        RunResult r = run_kaleid(game);
        ASSERT_EQ(r.exit_code, 0) << c.define << r.err;
        EXPECT_EQ(numeric(r, 1), 0) << c.define;
        EXPECT_TRUE(game.exists(c.file)) << c.define;
    }
    GameDir game;
    game.write_script("0.txt", "*define\nerrorsave\ngame\n*start\nmov %3,5\nbg \"nothere.bmp\",1\nend\n");
    RunResult r = run_kaleid(game);
    EXPECT_EQ(r.exit_code, 1);
    ASSERT_TRUE(game.exists("save999.dat"));
    // The error slot's place is the failing line (line 5), which now holds the end.
    game.write_script("0.txt", "*define\ngame\n*start\nloadgame 999\nmov %4,1\nend\n");
    RunResult loaded = run_kaleid(game);
    EXPECT_EQ(loaded.exit_code, 0) << loaded.err;
    EXPECT_EQ(numeric(loaded, 3), 5);
}

}  // namespace
}  // namespace kaleid::test
