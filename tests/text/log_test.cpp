// The page log as scripts see it: what each page keeps, the limit on pages,
// recording on and off, and the sprites that show logged text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/sprites.h"
#include "support/game_script.h"
#include "text/click_wait.h"
#include "text/log.h"
#include "text/text_output.h"

namespace kaleid::test {
namespace {

// Instant text in a window roomy enough for long pages.
const char* const Window = "setwindow 0,0,100,100,4,4,0,0,0,0,0,#ffffff,0,0,639,479\n";

// The Window line runs first, so text in a case appears without delay and long pages fit.
// Statements may hold a setwindow of their own, which then takes over, as the mask test below does
// with a 4 by 3 window.
TestEngine::Outcome play(TestEngine& engine, const std::string& statements, const std::string& define = "") {
    return run_game(engine, Window + statements, define);
}

// The backslash ending a line is a page wait, so each text becomes a page of its own: two texts
// "あ" and "い" give the lines "あ\" and "い\".
std::string pages(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "\\\n";
    return out;
}

// Page numbers count back from the newest finished page, and 0 is the page still being written. A
// number past the oldest kept page leaves an empty string, not an error.
TEST(PageLog, ScriptsReadThePagesAndTheCurrentPage) {
    struct Case {
        const char* define;
        std::string statements;
        const char* expected;  // $0 afterwards
    };
    const std::string five = pages({"あ", "い", "う", "え", "お"});
    // With five pages, number 1 reads "お" and number 5 reads "あ". A limit of 0 still leaves the
    // newest page readable, and with -3 there is no second page. A page shown while recording is
    // off takes no number, so "あ" is number 2 after "う". The repeated textcommit must not add an
    // empty page, or number 2 would be empty instead of "あ" with its newline.
    for (const Case& c : std::vector<Case>{
             {"", five + "getlog $0,1", "お"},
             {"", five + "getlog $0,5", "あ"},
             {"", five + "getlog $0,6", ""},
             {"", "あい\nう@え\ngetlog $0,0", "あい\nうえ\n"},
             {"", "あい\nう@え\ngettext $0", "あいうえ"},
             {"", "か\\\nあい\nう\\\ngetlog $0,1", "あい\nう"},
             {"", pages({"あ", "い"}) + "getlog $0,5", ""},
             {"", "あ\\\nい#ff0000う!w10え\\\ngetlog $0,1", "いうえ"},  // controls are not text
             {"maxkaisoupage 2\n", five + "getlog $0,2", "え"},
             {"maxkaisoupage 2\n", five + "getlog $0,3", ""},
             {"maxkaisoupage 0\n", five + "getlog $0,1", "お"},
             {"maxkaisoupage -3\n", five + "getlog $0,2", ""},
             {"", "lookbackoff\n" + pages({"あ", "い"}) + "getlog $0,1", ""},
             {"", "あ\\\nlookbackoff\nい\\\nlookbackon\nう\\\ngetlog $0,2", "あ"},
             {"", pages({"あ", "い"}) + "lookbackflush\ngetlog $0,1", ""},
             {"", "あ\\\nい\nlookbackflush\ngettext $0", ""},
             {"", "あ\ntextcommit\ntextcommit\nい\\\ngetlog $0,2", "あ\n"},
         }) {
        TestEngine engine{BackendOptions{-1, true, "", ""}};
        TestEngine::Outcome outcome = play(engine, c.statements, c.define);
        // The engine is new for each case, so no page from an earlier row can shift the numbers.
        ASSERT_FALSE(outcome.error) << c.statements << ": " << outcome.text;
        EXPECT_EQ(text(engine, 0), c.expected) << c.define << c.statements;
    }
}

TEST(PageLog, CheckpageCountsTheKeptPages) {
    TestEngine engine{BackendOptions{-1, true, "", ""}};
    ASSERT_FALSE(play(engine, pages({"あ", "い", "う", "え", "お"}) + "checkpage %0,2\ncheckpage %1,3",
                      "maxkaisoupage 2\n")
                     .error);
    // Five pages under a limit of 2 leave numbers 1 and 2, so asking for 2 answers 1 and asking
    // for 3 answers 0.
    EXPECT_EQ(numeric(engine, 0), 1);
    EXPECT_EQ(numeric(engine, 1), 0);
    EXPECT_EQ(log_page_count(engine.state()), 2);
}

TEST(PageLog, LoweringTheLimitDropsTheOldestPagesAtOnce) {
    TestEngine engine{BackendOptions{-1, true, "", ""}};
    ASSERT_FALSE(play(engine, pages({"あ", "い", "う", "え"})).error);
    // The four pages were logged under the default limit. Setting 0 has to trim them right away,
    // without waiting for another page, and it still keeps one.
    set_max_log_pages(engine.state(), 0);
    // This has to be an ASSERT, because the next line dereferences the page pointer.
    ASSERT_EQ(log_page_count(engine.state()), 1);
    EXPECT_EQ(to_utf8(*log_page(engine.state(), 1)), "え");
    // Numbers outside the kept pages give a null pointer; they are not clamped to the nearest
    // page.
    EXPECT_EQ(log_page(engine.state(), 2), nullptr);
    EXPECT_EQ(log_page(engine.state(), -1), nullptr);
}

TEST(PageLog, LongPagesStayWholeInTheLogAndInTheVariables) {
    // 10 000 characters, 20 000 bytes on one page: far past any fixed buffer.
    std::string line;
    // Two characters alternate so that a dropped or doubled one would show when the strings are
    // compared.
    for (int i = 0; i < 10000; ++i) line += i % 2 ? "い" : "あ";
    TestEngine engine{BackendOptions{-1, true, "", ""}};
    // The window has 200 columns and 100 lines. The 10000 characters fill 50 lines, so the page
    // does not overflow, and the same text goes once through getlog and once through gettext.
    TestEngine::Outcome outcome =
        run_game(engine, "setwindow 0,0,200,100,1,1,0,0,0,0,0,#ffffff,0,0,639,479\n" + line +
                             "\\\ngetlog $0,1\n" + line + "@\ngettext $1");
    ASSERT_FALSE(outcome.error) << outcome.text;
    // The variable holds two bytes a character, while text() gives UTF-8 that can be compared with
    // the source line.
    EXPECT_EQ(engine.state().variables.strings[1].size(), 20000u);
    EXPECT_EQ(text(engine, 1), line);
    std::string logged = text(engine, 0);
    // 10000 / 200 = 50: the last line is full too, and its break is logged although no character
    // follows it. gettext leaves such breaks out, which is why $1 equals the line directly and $0
    // only after the newlines are erased.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 50);  // a newline where each full line broke
    std::erase(logged, '\n');
    EXPECT_EQ(logged, line);
}

TEST(PageLog, CommandErrors) {
    expect_errors({
        {"logsp 1000,\"あ\",0,0", "エラー", "1000"},
        {"logsp -1,\"あ\",0,0", "エラー", ""},
        {"getlog %0,1", "構文エラー", "getlogの引数は文字変数です。"},
        {"gettext %0", "構文エラー", "gettextの引数は文字変数です。"},
    });
    // lookbackcolor belongs in the define section, so it goes in as the third argument of run_game
    // and is checked apart from the table.
    TestEngine engine;
    TestEngine::Outcome outcome = run_game(engine, "", "lookbackcolor ff0000\n");
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.title, "エラー");
    EXPECT_NE(outcome.text.find("lookbackcolorのパラメータは#rrggbbの色指定です。"), std::string::npos);
}

TEST(LogSprites, OneCellPerColourTheSizeOfTheWindowsCharacterArea) {
    struct Case {
        const char* statement;
        // A cell measures columns times pitch plus 2, and lines times pitch plus 2. The window's
        // own pitch gives 100 * 4 + 2 = 402; sizes 8,6 with gaps 2,3 give 100 * (8 + 2) + 2 = 1002
        // by 100 * (6 + 3) + 2 = 902.
        int32_t cells, cell_width, cell_height;
        bool visible;
    };
    // The window: 100 columns and lines of 4 × 4 pitch.
    for (const Case& c : std::vector<Case>{
             {"logsp 3,\"あい\",10,20", 1, 402, 402, true},
             {"logsph 3,\"あい\",10,20,#ff0000,#00ff00", 2, 402, 402, false},
             {"あ\nい\\\ngetlog $5,1\nlogsp2 3,$5,10,20,8,6,2,3", 1, 1002, 902, true},
             {"logsph2 3,\"あ\",10,20,8,6,2,3,#ff0000,#00ff00,#0000ff", 3, 1002, 902, false},
         }) {
        TestEngine engine{BackendOptions{-1, true, "", ""}};
        TestEngine::Outcome outcome = play(engine, c.statement);
        ASSERT_FALSE(outcome.error) << c.statement << ": " << outcome.text;
        SpriteSlot& slot = sprite_slot(engine.state(), 3);
        EXPECT_EQ(slot.tag, "bklg") << c.statement;
        EXPECT_EQ(slot.visible, c.visible) << c.statement;
        EXPECT_EQ(slot.x, 10);
        EXPECT_EQ(slot.y, 20);
        EXPECT_EQ(slot.surface.cells, c.cells) << c.statement;
        // Each cell has a picture half and a mask half side by side, hence the factor 2. Two
        // colours at 402 make 2 * 402 * 2 = 1608 pixels.
        EXPECT_EQ(slot.surface.width, 2 * c.cell_width * c.cells) << c.statement;
        EXPECT_EQ(slot.surface.height, c.cell_height) << c.statement;
        EXPECT_EQ(slot.surface.mode, TransparencyMode::Alpha);
    }
}

TEST(LogSprites, TheTextLandsLineByLineOverItsMask) {
    TestEngine engine{BackendOptions{-1, true, "", ""}};
    // Lines are 16 + 4 = 20 rows apart. "br" leaves the second line empty, so the characters
    // belong in the bands starting at rows 0 and 40, and the band at 20 must stay blank.
    ASSERT_FALSE(play(engine, "setwindow 0,0,4,3,16,16,0,4,0,0,0,#ffffff,0,0,639,479\n"
                              "あ\nbr\nい\\\ngetlog $5,1\nlogsp 3,$5,0,0,#ff0000")
                     .error);
    const Surface& s = sprite_slot(engine.state(), 3).surface;
    const int32_t cell = 4 * 16 + 2;
    ASSERT_EQ(s.width, 2 * cell);
    // Counts the marked pixels in one 20-row band, first in the picture half, then at the same
    // places in the mask half.
    auto inked = [&](int32_t top) {
        int32_t colour = 0, masked = 0;
        for (int32_t y = top; y < top + 20; ++y)
            for (int32_t x = 0; x < cell; ++x) {
                const uint8_t* p = surface_pixel(s, x, y);
                const uint8_t* m = surface_pixel(s, x + cell, y);
                // Pixel bytes run blue, green, red, so this finds red without any green, as the
                // colour #ff0000 asks.
                colour += p[2] > 0 && p[1] == 0;
                masked += m[0] < 255;
            }
        return std::make_pair(colour, masked);
    };
    // The bounds are loose because no synthetic glyph source is set here, and the exact pixel
    // count depends on the font in use.
    EXPECT_GT(inked(0).first, 10);
    EXPECT_GT(inked(0).second, 10);
    EXPECT_EQ(inked(20).first, 0);  // the empty second line
    EXPECT_EQ(inked(20).second, 0);
    EXPECT_GT(inked(40).first, 10);
}

TEST(PageDisplay, TheMenuCommandsSwitchItUnlessAutoclickRuns) {
    struct Case {
        const char* statements;
        bool on;
    };
    // In the last row autoclick is already running when menu_click_page comes, and the command
    // then leaves the display off.
    for (const Case& c : std::vector<Case>{
             {"menu_click_page", true},
             {"menu_click_page\nmenu_click_def", false},
             {"autoclick 500\nmenu_click_page", false},
         }) {
        TestEngine engine;
        ASSERT_FALSE(play(engine, c.statements).error) << c.statements;
        EXPECT_EQ(page_display_on(engine.state()), c.on) << c.statements;
    }
}

// The two @ waits split the text into segments but not into pages, so all three characters must
// come back as one log entry.
TEST(PageDisplay, ClickWaitsArePassedOverAndThePageStillReachesTheLog) {
    TestEngine engine{BackendOptions{-1, true, "", ""}};
    ASSERT_FALSE(play(engine, "menu_click_page\nあ@い@う\\\ngetlog $0,1").error);
    EXPECT_EQ(text(engine, 0), "あいう");
}

}  // namespace
}  // namespace kaleid::test
