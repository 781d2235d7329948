// File commands in the temporary game directory, the clock, the window title
// and the message boxes of scripts.
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "shell/window_timer.h"
#include "support/forwarding_backend.h"
#include "support/game_script.h"

namespace kaleid::test {
namespace {

// The script spells the names in another case than the files on disk and joins folders with either
// `\` or `/`, so a hit needs a lookup that ignores case and takes both separators. A missing file
// gives 0 without an error.
TEST(FileCommands, FileexistFindsFilesTheWindowsWay) {
    TestEngine engine;
    engine.dir().write_bytes("bg/Room.bmp", "x");
    engine.dir().write_bytes("sub/inner/file.txt", "x");
    TestEngine::Outcome outcome = run_game(engine,
                                           "fileexist %0,\"BG\\room.BMP\"\nfileexist %1,\"bg/nothing.bmp\"\n"
                                           "fileexist %2,\"sub\"\nfileexist %3,\"sub\\inner\\file.txt\"");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(numeric(engine, 0), 1);
    EXPECT_EQ(numeric(engine, 1), 0);
    EXPECT_EQ(numeric(engine, 2), 0);  // a directory is not a file
    EXPECT_EQ(numeric(engine, 3), 1);
}

TEST(FileCommands, ReadfileStoresTheWholeFile) {
    TestEngine engine;
    // Long enough to show that the value is neither cut nor split; the check below compares the
    // whole string.
    std::string long_text(5000, 'q');
    engine.dir().write_script("notes/Note.txt", "一行目\r\n二行目");
    engine.dir().write_bytes("long.txt", long_text);
    // The explicit length keeps the bytes after the NUL; built from the bare literal, the string
    // would end at "ab" and the file would prove nothing.
    engine.dir().write_bytes("binary.dat", std::string("ab\0cd", 5));
    TestEngine::Outcome outcome = run_game(engine,
                                           "readfile $0,\"NOTES\\note.txt\"\nreadfile $1,\"long.txt\"\n"
                                           "mov $2,\"kept\":readfile $2,\"missing.txt\"\nreadfile $3,\"binary.dat\"");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(text(engine, 0), "一行目\r\n二行目");
    EXPECT_EQ(engine.state().variables.strings[1], long_text);
    // A missing file is no error and leaves the variable as it was, unlike getini, which empties
    // its destination.
    EXPECT_EQ(text(engine, 2), "kept");
    EXPECT_EQ(text(engine, 3), "ab");  // a string variable ends at a NUL byte
}

TEST(FileCommands, FilecreateAndFileremove) {
    TestEngine engine;
    engine.dir().write_bytes("old.txt", "content");
    engine.dir().write_bytes("Save/Data.bin", "content");
    engine.dir().write_bytes("keepdir/x", "x");
    // The six statements cover a new file, an existing one under another case, a new name inside
    // an existing folder, a removal under another case, and two removals that must do nothing.
    TestEngine::Outcome outcome = run_game(engine,
                                           "filecreate \"new.txt\"\nfilecreate \"OLD.TXT\"\nfilecreate \"save\\新規.dat\"\n"
                                           "fileremove \"save\\data.bin\"\nfileremove \"nosuch.txt\"\nfileremove \"keepdir\"");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_TRUE(engine.dir().exists("new.txt"));
    EXPECT_EQ(engine.dir().read_bytes("new.txt"), "");
    // filecreate found old.txt through the name OLD.TXT and emptied it in place, so no second file
    // with the script's spelling may appear.
    EXPECT_EQ(engine.dir().read_bytes("old.txt"), "");
    EXPECT_FALSE(engine.dir().exists("OLD.TXT"));
    EXPECT_TRUE(engine.dir().exists("Save/新規.dat"));
    EXPECT_FALSE(engine.dir().exists("Save/Data.bin"));
    // fileremove leaves a directory and its contents alone, and neither that nor the missing file
    // stops the script.
    EXPECT_TRUE(engine.dir().exists("keepdir/x"));
}

TEST(ClockCommands, DateAndTimeOfTheLocalClock) {
    TestEngine engine;
    // The clock is read before and after the run, because the second, or even the day, can change
    // while the script runs. The script's values are then checked against this range and not
    // against one instant.
    std::time_t before = std::time(nullptr);
    // `%%9` names the variable whose number is held in %9. As that is 3, the day of the month
    // lands in %3.
    TestEngine::Outcome outcome = run_game(engine, "mov %9,3\ndate %0,%1,%%9\ntime %4,%5,%6");
    std::time_t after = std::time(nullptr);
    ASSERT_FALSE(outcome.error) << outcome.text;
    std::tm a{}, b{};
    localtime_r(&before, &a);
    localtime_r(&after, &b);
    // If midnight passes between the two readings, the script may have seen either date, so the
    // date checks are left out.
    bool same_day = a.tm_mday == b.tm_mday;
    if (same_day) {
        EXPECT_EQ(numeric(engine, 0), a.tm_year % 100);
        EXPECT_EQ(numeric(engine, 1), a.tm_mon + 1);
        EXPECT_EQ(numeric(engine, 3), a.tm_mday);  // the third destination was %(%9)
    }
    int32_t seconds = numeric(engine, 4) * 3600 + numeric(engine, 5) * 60 + numeric(engine, 6);
    int32_t low = a.tm_hour * 3600 + a.tm_min * 60 + a.tm_sec, high = b.tm_hour * 3600 + b.tm_min * 60 + b.tm_sec;
    // Across midnight the range turns round, for example from 86399 at 23:59:59 to 0 at 00:00:00,
    // and no comparison would hold. The bounds are inclusive since all three readings can fall in
    // the same second.
    if (low <= high) {
        EXPECT_GE(seconds, low);
        EXPECT_LE(seconds, high);
    }
}

// Keeps what the window was asked to show, and answers boxes from a list.
class RecordingBackend : public ForwardingBackend {
public:
    RecordingBackend(Backend& inner, EngineState& state) : ForwardingBackend(inner), state_(state) {}

    // Holds copies of the strings, since the views passed to message_box need not outlive the
    // call.
    struct Box {
        std::string title, text;
        MessageBoxButtons buttons;
        bool timer_running;
    };
    std::vector<Box> boxes;
    std::vector<std::string> titles;
    // Used up from the front, one for each box; once the list is empty, boxes are answered with
    // Ok.
    std::vector<MessageBoxAnswer> answers;

    void set_title(std::string_view title) override { titles.emplace_back(title); }
    MessageBoxAnswer message_box(std::string_view title, std::string_view text, MessageBoxButtons buttons,
                                 MessageBoxIcon) override {
        // The timer is sampled here, while the box counts as open, because after the run its state
        // no longer tells what it was during the box.
        boxes.push_back({std::string(title), std::string(text), buttons, window_timer_running(state_)});
        MessageBoxAnswer answer = answers.empty() ? MessageBoxAnswer::Ok : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    }

private:
    EngineState& state_;
};

TEST(WindowCommands, CaptionAndBoxes) {
    TestEngine engine;
    // The recorder takes the engine's present backend as its inner one, so it must be built before
    // the pointer is replaced.
    RecordingBackend recorder(*engine.state().backend, engine.state());
    engine.state().backend = &recorder;
    // One answer for each of the six boxes in script order: mesbox takes the first Ok, the
    // yesnoboxes No and Yes, the okcancelboxes Cancel and Ok, and testfunc the last Ok.
    recorder.answers = {MessageBoxAnswer::Ok, MessageBoxAnswer::No, MessageBoxAnswer::Yes, MessageBoxAnswer::Cancel,
                        MessageBoxAnswer::Ok, MessageBoxAnswer::Ok};
    TestEngine::Outcome outcome = run_game(engine,
                                           "caption \"カレイド体験版\"\n"
                                           "mesbox \"本文です\",\"題名\"\n"
                                           "yesnobox %1,\"続けますか\",\"確認\"\n"
                                           "yesnobox %2,\"q\",\"t\"\n"
                                           "okcancelbox %3,\"q\",\"t\"\n"
                                           "okcancelbox %4,\"q\",\"t\"\n"
                                           "testfunc");
    ASSERT_FALSE(outcome.error) << outcome.text;
    ASSERT_EQ(recorder.titles.size(), 1u);
    EXPECT_EQ(recorder.titles[0], "カレイド体験版");
    ASSERT_EQ(recorder.boxes.size(), 6u);
    EXPECT_EQ(recorder.boxes[0].title, "題名");
    EXPECT_EQ(recorder.boxes[0].text, "本文です");
    EXPECT_EQ(recorder.boxes[0].buttons, MessageBoxButtons::Ok);
    EXPECT_EQ(recorder.boxes[1].title, "確認");
    EXPECT_EQ(recorder.boxes[1].buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(recorder.boxes[3].buttons, MessageBoxButtons::OkCancel);
    EXPECT_EQ(recorder.boxes[5].title, "testfunc:");
    EXPECT_EQ(recorder.boxes[5].text, "");
    // No and Cancel store 0, Yes and Ok store 1. Both box commands are tried with both answers, so
    // a constant result would fail.
    EXPECT_EQ(numeric(engine, 1), 0);
    EXPECT_EQ(numeric(engine, 2), 1);
    EXPECT_EQ(numeric(engine, 3), 0);
    EXPECT_EQ(numeric(engine, 4), 1);
    // The window timer has to be stopped while a box is open and running again once the script has
    // ended.
    for (const RecordingBackend::Box& box : recorder.boxes) EXPECT_FALSE(box.timer_running) << box.title;
    EXPECT_TRUE(window_timer_running(engine.state()));
}

}  // namespace
}  // namespace kaleid::test
