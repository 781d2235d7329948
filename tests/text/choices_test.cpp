// Options laid out in the text window: wrapping at the window's columns by
// the kinsoku rule, and the line that follows each option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_script.h"
#include "text/choices.h"
#include "text/text_window.h"

namespace kaleid::test {
namespace {

TEST(OptionLayout, WrapsAtTheColumnsWithTheKinsokuRule) {
    struct Case {
        const char* text;
        int32_t first_line, lines;
    };
    for (const Case& c : std::vector<Case>{
             {"あいうえおか", 4, 2},
             {"あいうえ", 4, 1},     // exactly full: no empty line after it
             {"あいう「え", 3, 2},   // 「 does not end a line
             {"あいうえ。", 3, 2},   // 。 does not start one
             {"あ", 1, 1},
         }) {
        TestEngine engine;
        ASSERT_FALSE(run_game(engine, "setwindow 21,16,4,10,26,26,0,2,0,1,1,#000000,0,0,639,479").error);
        int32_t line = 2, first_line = 0;
        std::vector<OptionCell> cells =
            draw_option_at_cell(engine.state(), to_sjis(c.text), 0, line, 0xFFFFFF, first_line);
        EXPECT_EQ(first_line, c.first_line) << c.text;
        EXPECT_EQ(line, 2 + c.lines) << c.text;
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.back().y, 16 + 28 * (2 + c.lines - 1)) << c.text;
        EXPECT_EQ(cells[static_cast<size_t>(c.first_line) - 1].y, 16 + 28 * 2) << c.text;
    }
}

}  // namespace
}  // namespace kaleid::test
