// The save file reader against files the tests write themselves: a plain
// file reads, and every cut, absurd count or offset outside the script is
// refused as a whole.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "save/save_record.h"
#include "support/save_file.h"

namespace kaleid {
namespace {

using test::PlainSave;
using test::PlainSaveFields;

// Writes save files with the test support, damages them in one place at a time and checks that
// parse_save_file takes the sound ones and refuses the rest. The layout helper supplies the limits
// a file is judged by, while PlainSave supplies its contents. Other tests cover finding a script
// position again from its line and colon count, and how a record is written. The span returned
// here doesn't own its bytes, so the string must outlive its use; a temporary lasts until the end
// of the full expression, which is enough for the parse calls below.
std::span<const uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The limits used throughout: 200 variables and a script of 1000 bytes, which the call stack cases
// sit just inside or outside. With 0 elements the layout has no array at all.
SaveLayout layout(int32_t array_elements = 0) {
    SaveLayout l;
    l.variable_count = 200;
    if (array_elements) l.array_sizes = {array_elements};
    l.script_length = 1000;
    return l;
}

TEST(SaveRecord, APlainFileReadsWithItsFields) {
    PlainSave s;
    s.call_stack = {12, 999};
    s.array_elements = 3;
    s.page_lines = {"\x82\xa0", "b"};
    s.line_index = 4;
    s.colon_count = 1;
    std::optional<SaveFile> file = parse_save_file(bytes_of(test::write_plain_save(s).bytes), layout(3));
    ASSERT_TRUE(file);
    // This value is not set above, so it comes from the plain save's own defaults, as do the CD
    // track and the bars.
    EXPECT_EQ(file->record.geometry[2], 23);
    EXPECT_EQ(file->record.call_stack, (std::vector<int32_t>{12, 999}));
    EXPECT_EQ(file->record.array_values.size(), 3u);
    EXPECT_EQ(file->record.cd_track, -1);
    EXPECT_EQ(file->record.bars[99].x, -1);
    EXPECT_EQ(file->tail.page_lines, s.page_lines);
    EXPECT_EQ(file->tail.line_index, 4);
    EXPECT_EQ(file->tail.colon_count, 1);
}

TEST(SaveRecord, AFileCutAtOrInsideAnyFieldIsRefused) {
    PlainSave s;
    s.page_lines = {"abc"};
    test::SaveWriter w = test::write_plain_save(s);
    // The uncut file must read first; otherwise every refusal below would prove nothing.
    ASSERT_TRUE(parse_save_file(bytes_of(w.bytes), layout()));
    for (size_t start : w.starts)
        for (size_t cut : {start, start + 1}) {
            // A cut at the full length would be the sound file again.
            if (cut >= w.bytes.size()) continue;
            EXPECT_FALSE(parse_save_file(bytes_of(w.bytes.substr(0, cut)), layout())) << "cut at " << cut;
        }
}

TEST(SaveRecord, AbsurdCountsAndValuesAreRefused) {
    struct Case {
        const char* what;
        // A pointer to the member that holds the field's byte offset, so one table can aim at
        // different fields.
        size_t PlainSaveFields::*field;
        int32_t value;
    };
    const Case cases[] = {
        {"call depth over 1000", &PlainSaveFields::call_depth, 1001},
        {"negative call depth", &PlainSaveFields::call_depth, -1},
        {"huge call depth", &PlainSaveFields::call_depth, INT_MAX},
        {"negative page lines", &PlainSaveFields::page_count, -1},
        {"huge page lines", &PlainSaveFields::page_count, INT_MAX},
        {"CD track 100", &PlainSaveFields::cd_track, 100},
        {"speed index 3", &PlainSaveFields::speed_index, 3},
        {"speed index -1", &PlainSaveFields::speed_index, -1},
        {"negative columns", &PlainSaveFields::columns, -5},
        {"huge columns", &PlainSaveFields::columns, INT_MAX},
        {"negative line index", &PlainSaveFields::line_index, -1},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh sound file and changes one number, so a refusal can be put
        // down to that number alone.
        PlainSaveFields at;
        std::string bytes = test::write_plain_save(PlainSave{}, &at).bytes;
        test::overwrite_num(bytes, at.*c.field, c.value);
        EXPECT_FALSE(parse_save_file(bytes_of(bytes), layout())) << c.what;
    }
}

TEST(SaveRecord, CallStackOffsetsOutsideTheScriptAreRefused) {
    struct Case {
        std::vector<int32_t> words;
        bool sound;
    };
    // A position of 1000, equal to the script's length, is still allowed; 1001 is not. A for-loop
    // frame takes four words, with the variable first and the negated body position last: 3, 10,
    // 1, -400 uses variable 3 and a body at 400. INT_MIN is the value whose negation doesn't fit
    // in 32 bits.
    const Case cases[] = {
        {{0, 1000}, true},
        {{1001}, false},
        {{5, 3, 10, 1, -400}, true},      // a return entry below a for-loop frame
        {{3, 10, 1, -1001}, false},       // the loop body outside the script
        {{5000, 10, 1, -400}, false},     // no such variable
        {{10, 1, -400}, false},           // a frame cut short
        {{INT_MIN}, false},
    };
    for (const Case& c : cases) {
        PlainSave s;
        s.call_stack = c.words;
        EXPECT_EQ(parse_save_file(bytes_of(test::write_plain_save(s).bytes), layout()).has_value(), c.sound)
            << ::testing::PrintToString(c.words);
    }
}

TEST(SaveRecord, ArrayElementsMustBeThereForEveryArray) {
    PlainSave s;
    s.array_elements = 2;
    std::string bytes = test::write_plain_save(s).bytes;
    EXPECT_TRUE(parse_save_file(bytes_of(bytes), layout(2)));
    // The same two-element file read with a layout that wants 1048576 elements: the count comes
    // from the layout, so the reader has to notice that the file runs out.
    EXPECT_FALSE(parse_save_file(bytes_of(bytes), layout(1 << 20)));
}

TEST(SaveRecord, LongStringsAreCutAtACharacterBoundary) {
    PlainSave s;
    // 254 single bytes and then a two-byte character: the field keeps 254.
    std::string line(254, 'a');
    // A character that doesn't fit is dropped whole, together with the zz after it. Keeping its
    // lead byte 82 would leave a broken character at the end.
    line.append("\x82\xa0zz");
    s.page_lines = {line};
    std::optional<SaveFile> file = parse_save_file(bytes_of(test::write_plain_save(s).bytes), layout());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->tail.page_lines[0], std::string(254, 'a'));
}

TEST(SaveRecord, ThePlaceInTheScriptCountsLinesAndColons) {
    const std::string script = "a\nbg 1:print 1: wait 1\nend\n";
    struct Case {
        int32_t position, line, colons;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 0}, {2, 1, 0}, {8, 1, 1}, {16, 1, 2}, {23, 2, 0}}) {
        SaveTail place = script_place(script, c.position);
        EXPECT_EQ(place.line_index, c.line) << c.position;
        EXPECT_EQ(place.colon_count, c.colons) << c.position;
        std::optional<int32_t> back = script_position(script, c.line, c.colons);
        // The way back isn't exact once colons are counted: 8 returns as 7 and 16 as 15, the space
        // before "wait".
        ASSERT_TRUE(back) << c.position;
        // Passing the colons stops just after the last one.
        EXPECT_EQ(*back, c.colons ? static_cast<int32_t>(script.find(':', c.position - 2) + 1) : c.position)
            << c.position;
    }
    EXPECT_FALSE(script_position(script, 4, 0));
    EXPECT_FALSE(script_position(script, 1, 3));
    EXPECT_FALSE(script_position(script, 0, 1));
}

}  // namespace
}  // namespace kaleid

namespace kaleid {
namespace {

TEST(SaveRecord, TheLookbackPictureIsWrittenAsAnEmptyTag) {
    SaveRecord record;
    // The bare name is blanked on writing, while the similar "bklg.bmp" is an ordinary tag and
    // must survive.
    record.sprites[3].tag = "bklg";
    record.sprites[4].tag = "bklg.bmp";
    std::vector<uint8_t> bytes;
    append_save_record(bytes, record);
    test::SaveReader f(std::string(bytes.begin(), bytes.end()));
    // These reads step over the fields ahead of the sprites in file order. A field added or moved
    // there shifts everything after it, and the counts must follow.
    f.nums(5 + 3);
    f.str(), f.str();
    f.nums(2), f.str();
    f.nums(8 + 2 + 4), f.str(), f.nums(6), f.str();
    for (int i = 0; i < 3; ++i) f.str();
    f.nums(9);
    // A sprite begins with its tag and four numbers. Sprites 0 to 2 keep the default empty tag.
    for (int i = 0; i < 5; ++i) {
        std::string tag = f.str();
        f.nums(4);
        EXPECT_EQ(tag, i == 4 ? "bklg.bmp" : "") << i;
    }
}

}  // namespace
}  // namespace kaleid
