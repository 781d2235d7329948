// Loading the script: which files win, the appended newlines, text-mode reading,
// the header, and turning positions into files and lines.
#include <gtest/gtest.h>

#include "engine/script.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// The length decides what is copied, so the terminating zero at the end of the buffer is not part
// of the result.
std::string buffer_of(TestEngine& engine) {
    const ScriptState& s = engine.state().script;
    return std::string(s.buffer.data(), static_cast<size_t>(s.length));
}

TEST(ScriptLoading, NumberedFilesJoinWithOneNewlineEachSlot) {
    TestEngine engine;
    engine.dir().write_bytes("0.txt", "zero");
    engine.dir().write_bytes("1.txt", "one\n");
    engine.dir().write_bytes("5.txt", "a\nb\nfive");
    engine.load_files();
    // Each of the 100 slots adds one newline, with or without a file. "one" already ends in a
    // newline and so gets a second; slots 2 to 4 give three, and slots 6 to 99 give 94.
    std::string expected = "zero\none\n\n" + std::string(3, '\n') + "a\nb\nfive\n" + std::string(94, '\n');
    EXPECT_EQ(buffer_of(engine), expected);
    EXPECT_EQ(engine.state().script.source, 1);
    EXPECT_EQ(engine.state().script.buffer.back(), '\0');
    int32_t five = static_cast<int32_t>(expected.find("five"));
    ScriptPosition where = locate_position(engine.state().script, five);
    EXPECT_EQ(where.file, 5);
    // Lines are counted from 1 within the file and not over the joined buffer: "five" follows "a"
    // and "b" in 5.txt.
    EXPECT_EQ(where.line, 3);
    EXPECT_EQ(locate_position(engine.state().script, 0).file, 0);
    EXPECT_EQ(locate_position(engine.state().script, 0).line, 1);
}

TEST(ScriptLoading, ShortNameWinsOverPaddedName) {
    TestEngine engine;
    engine.dir().write_bytes("0.txt", "short");
    engine.dir().write_bytes("00.txt", "padded");
    engine.dir().write_bytes("03.txt", "three");
    engine.load_files();
    std::string b = buffer_of(engine);
    EXPECT_EQ(b.find("padded"), std::string::npos);
    EXPECT_NE(b.find("three"), std::string::npos);
    // "short" and "three" have five bytes each, and the 100 slots add a newline each; the padded
    // file adds nothing.
    EXPECT_EQ(b.size(), 5 + 5 + 100u);
}

// The loader learns which files are there from one listing of the directory;
// names in any case count, as when each is asked for alone.
TEST(ScriptLoading, FilesInAnyCaseAreFound) {
    TestEngine engine;
    engine.dir().write_bytes("0.TXT", "zero");
    engine.dir().write_bytes("07.Txt", "seven");
    engine.dir().write_bytes("42.txt", "forty-two");
    engine.load_files();
    std::string b = buffer_of(engine);
    EXPECT_EQ(b.find("zero"), 0u);
    EXPECT_NE(b.find("seven"), std::string::npos);
    EXPECT_NE(b.find("forty-two"), std::string::npos);
    // The three texts have 4, 5 and 9 bytes, and the slots add their 100 newlines.
    EXPECT_EQ(b.size(), 4 + 5 + 9 + 100u);
    EXPECT_TRUE(script_files_present());
}

TEST(ScriptLoading, TextModeTurnsCrLfIntoLfAndStopsAtEof) {
    TestEngine engine;
    // The literal is split after \x1A because the "a" of "after" would otherwise be read as
    // another hex digit. A carriage return without a line feed stays; the byte 0x1A and what
    // follows it are dropped.
    engine.dir().write_bytes("0.txt", std::string("a\r\nb\rc\r\nd\x1A" "after"));
    engine.load_files();
    EXPECT_EQ(buffer_of(engine), "a\nb\rc\nd\n" + std::string(99, '\n'));
}

TEST(ScriptLoading, ScrambledFilesAndWhichWins) {
    std::vector<uint8_t> plain = {'*', 'd', '\r', '\n', 'x'};
    // Works on a copy, because scramble_bytes changes its argument and the plain bytes are needed
    // again for the other key.
    auto scrambled = [&](uint8_t key) {
        std::vector<uint8_t> b = plain;
        scramble_bytes(b, key);
        return std::string(b.begin(), b.end());
    };
    {
        // The zat file wins over the dat file, and a numbered text file other than number 0 does
        // not displace it.
        TestEngine engine;
        engine.dir().write_bytes("kaleid.zat", scrambled(script_key_zat()));
        engine.dir().write_bytes("kaleid.dat", "ignored");
        engine.dir().write_bytes("3.txt", "ignored too");
        engine.load_files();
        EXPECT_EQ(buffer_of(engine), "*d\r\nx\n");  // CR bytes stay in the scrambled form
        EXPECT_EQ(engine.state().script.source, 0);
        // The last entry is so large that the remaining positions of the script fall into slot 99.
        EXPECT_EQ(engine.state().script.file_end_table[99], 16777215);
        EXPECT_EQ(engine.state().script.file_end_table[0], 0);
    }
    {
        TestEngine engine;
        engine.dir().write_bytes("kaleid.dat", scrambled(script_key_dat()));
        engine.load_files();
        EXPECT_EQ(buffer_of(engine), "*d\r\nx\n");
    }
    {
        // Text file number 0, here under its padded name, wins over the scrambled script.
        TestEngine engine;
        engine.dir().write_bytes("kaleid.zat", scrambled(script_key_zat()));
        engine.dir().write_bytes("00.txt", "text");
        engine.load_files();
        EXPECT_EQ(buffer_of(engine).substr(0, 5), "text\n");
    }
}

TEST(ScriptLoading, ScrambledPositionsFromOffset99AreFile99) {
    TestEngine engine;
    std::vector<uint8_t> plain;
    // Newlines fall on offsets 49, 99, 149, 199, 249 and 299. The one at 49 lies before the last
    // slot and so does not count towards the line checked below.
    for (int i = 0; i < 300; ++i) plain.push_back(i % 50 == 49 ? '\n' : 'a');
    scramble_bytes(plain, script_key_zat());
    engine.dir().write_bytes("kaleid.zat", std::string(plain.begin(), plain.end()));
    engine.load_files();
    // Offsets 1 … 99 step through the slots one by one, then stay in slot 99.
    EXPECT_EQ(locate_position(engine.state().script, 50).file, 49);
    ScriptPosition late = locate_position(engine.state().script, 250);
    EXPECT_EQ(late.file, 99);
    // Newlines at 99, 149, 199, 249 are counted from offset 99 on.
    EXPECT_EQ(late.line, 5);
}

TEST(ScriptLoading, NoScriptAtAllIsHundredNewlines) {
    TestEngine engine;
    // Missing files are no error for the loader; each empty slot still adds its newline.
    engine.load_files();
    EXPECT_EQ(buffer_of(engine), std::string(100, '\n'));
}

TEST(ScriptLoading, TextInMemoryLoadsAsThatTextIn0TxtAndIgnoresTheFiles) {
    // The text holds what text mode changes: CR LF pairs and a 0x1A with bytes behind it. If the
    // copy in memory skipped that step, the two buffers would differ.
    const std::string text = ";mode800\r\n*define\r\ngame\n*start\x1A" "cut";
    TestEngine from_file;
    from_file.dir().write_bytes("0.txt", text);
    from_file.load_files();
    TestEngine from_memory;
    from_memory.dir().write_bytes("0.txt", "other");
    from_memory.dir().write_bytes("4.txt", "more");
    // Once this is set, neither "other" nor "more" from the directory may reach the buffer.
    from_memory.state().script.text_in_memory = text;
    from_memory.load_files();
    const ScriptState& a = from_file.state().script;
    const ScriptState& b = from_memory.state().script;
    EXPECT_EQ(buffer_of(from_memory), buffer_of(from_file));
    EXPECT_EQ(b.file_end_table, a.file_end_table);
    EXPECT_EQ(b.screen_width, 800);
    EXPECT_EQ(b.source, 1);
    EXPECT_EQ(locate_position(b, static_cast<int32_t>(buffer_of(from_memory).find("game"))).line, 3);
}

struct HeaderCase {
    const char* first_line;
    int32_t width, height, global_start;
};

class ScriptHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ScriptHeader, SetsScreenAndGlobalStart) {
    const HeaderCase& c = GetParam();
    TestEngine engine;
    engine.dir().write_bytes("0.txt", std::string(c.first_line) + "\n");
    engine.load_files();
    EXPECT_EQ(engine.state().script.screen_width, c.width);
    EXPECT_EQ(engine.state().script.screen_height, c.height);
    EXPECT_EQ(engine.state().script.global_variable_start, c.global_start);
}

// Without a valid header the screen is 640 by 480 and globals start at 200. Settings are read in
// order up to the first that does not fit: ";value300;mode400" keeps the value but not the mode,
// and ";mode640,value300" loses its value too. The number after value may follow a blank, ends at
// the first non-digit, is 0 if absent or negative, and is capped at 4096.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptHeader,
    ::testing::Values(HeaderCase{";mode400,value300", 400, 300, 300}, HeaderCase{";value300;mode400", 640, 480, 300},
                      HeaderCase{";mode640,value300", 640, 480, 200}, HeaderCase{";mode800", 800, 600, 200},
                      HeaderCase{";mode320,value 12x", 320, 240, 12}, HeaderCase{";value", 640, 480, 0},
                      HeaderCase{";value-5", 640, 480, 0}, HeaderCase{";value99999999999", 640, 480, 4096},
                      HeaderCase{"; mode800", 640, 480, 200}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return "case" + std::to_string(info.index); });

TEST(ScriptLoading, TextModeInPlace) {
    struct Case {
        std::string in, out;
    };
    // Only a CR directly before an LF is dropped: in "\r\r\n\r" the first and the last one stay.
    // The byte 0x1A ends the text even when a line end follows.
    for (const Case& c : std::vector<Case>{{"\r", "\r"},
                                           {"\r\n", "\n"},
                                           {"\r\r\n\r", "\r\n\r"},
                                           {"a\r\nb\r\nc", "a\nb\nc"},
                                           {"ab\x1A\r\n", "ab"},
                                           {"", ""}}) {
        std::string text = c.in;
        // The bytes are rewritten inside the string and the new length is returned; the resize
        // cuts off the stale tail.
        text.resize(text_mode_in_place(text.data(), text.size()));
        EXPECT_EQ(text, c.out);
    }
}

}  // namespace
}  // namespace kaleid::test
