// The scripted-input format of headless runs.
#include <gtest/gtest.h>

#include "platform/headless/input_script.h"
#include "platform/keys.h"

namespace kaleid {
namespace {

// The lines are deliberately out of time order, and one ends in a carriage return, which must not
// become part of its last word.
TEST(InputScript, ParsesEveryEventKind) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(parse_input_script(
        "# comment\n"
        "at 100 click 10 20\n"
        "at 50 rclick\n"
        "at 100 press 1 2\r\n"
        "at 100 release\n"
        "at 7 move 3 4   # trailing comment\n"
        "at 9 key f12\n"
        "at 9 down ctrl\n"
        "at 10 up z\n"
        "at 11 wheel down\n"
        "at 12 text \"名前 # not a comment\"\n"
        "at 13 close\n"
        "answer no\n"
        "answer cancel\n",
        script, error))
        << error;
    // Eleven timed lines give eleven events; comments and answers are not counted. The assertion
    // stops the test before the indexing below could run past the end.
    ASSERT_EQ(script.events.size(), 11u);
    // Sorted by time, file order kept for equal times.
    EXPECT_EQ(script.events[0].kind, InputEventKind::Move);
    EXPECT_EQ(script.events[1].kind, InputEventKind::Key);
    // Function keys and letters have consecutive codes, so F12 is F1 + 11 and Z is A + 25.
    EXPECT_EQ(script.events[1].key, vk::F1 + 11);
    EXPECT_EQ(script.events[2].key, vk::Control);
    EXPECT_EQ(script.events[3].key, vk::LetterA + 25);
    // The wheel has no field of its own: its turn travels in key, negative for down.
    EXPECT_EQ(script.events[4].key, -120);
    EXPECT_EQ(script.events[5].text, "名前 # not a comment");
    EXPECT_EQ(script.events[6].kind, InputEventKind::Close);
    EXPECT_EQ(script.events[7].kind, InputEventKind::RightClick);
    // A click line may leave out its coordinates, and this flag tells that apart from a click at
    // 0, 0.
    EXPECT_FALSE(script.events[7].has_position);
    EXPECT_EQ(script.events[8].kind, InputEventKind::Click);
    EXPECT_EQ(script.events[8].x, 10);
    EXPECT_EQ(script.events[9].kind, InputEventKind::Press);
    EXPECT_EQ(script.events[10].kind, InputEventKind::Release);
    EXPECT_EQ(script.answers, (std::vector<InputAnswer>{InputAnswer::No, InputAnswer::Cancel}));
}

TEST(InputScript, RejectsMalformedLinesNamingThem) {
    const char* bad[] = {"at x click", "click 1 2", "at 5 click 1", "at 5 key hyper", "at 5 wheel left",
                         "at 5 text unquoted", "at 5 close now", "answer maybe", "at -1 close", "at 5 move"};
    for (const char* line : bad) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(parse_input_script(std::string("at 1 close\n") + line + "\n", script, error)) << line;
        // Searching backwards from position 0 can only match at the very start, so this tests the
        // prefix.
        EXPECT_EQ(error.rfind("input line 2:", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace kaleid
