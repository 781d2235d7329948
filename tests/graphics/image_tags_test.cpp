// The image-tag language, parsed without loading anything.
#include "graphics/image_tags.h"

#include <gtest/gtest.h>

namespace kaleid {
namespace {

// Feeds tag strings to parse_image_tag and checks the ImageTag it fills, so no picture and no
// engine is needed. A tag is read from the left: an optional filter list in angle brackets, then
// options from a colon to a semicolon, then the file name. The tables pair a tag with the fields
// or the TagError expected of it. Other tests pass one ImageTag to several calls, so a parse must
// also clear what the one before it left behind.
struct TagCase {
    const char* tag;
    std::optional<TransparencyMode> mode;
    int32_t cells;
    int32_t cell_delay;
    std::vector<int32_t> cell_delays;
    int32_t anim_mode;
    const char* file;
};

TEST(ImageTags, ModesCellsAndFiles) {
    using M = TransparencyMode;
    // Unknown mode letters, the capital A among them, leave the mode unset and are no error. A
    // listed delay sets cell_delay to -1. Animation mode 3 replaces the delay: ":a/4,50,3" expects
    // 16777215, not 50. A count too large for 32 bits stops at 2147483647. Only the first
    // semicolon ends the options.
    const TagCase cases[] = {
        {"bg.bmp", std::nullopt, 1, 0, {}, 0, "bg.bmp"},
        {":a;x.bmp", M::Alpha, 1, 0, {}, 0, "x.bmp"},
        {":c;x.bmp", M::Copy, 1, 0, {}, 0, "x.bmp"},
        {":l;x.bmp", M::LeftUp, 1, 0, {}, 0, "x.bmp"},
        {":r;x.bmp", M::RightUp, 1, 0, {}, 0, "x.bmp"},
        {": \t a;x.bmp", M::Alpha, 1, 0, {}, 0, "x.bmp"},
        {":;x.bmp", std::nullopt, 1, 0, {}, 0, "x.bmp"},
        {":x;y.bmp", std::nullopt, 1, 0, {}, 0, "y.bmp"},
        {":A;x.bmp", std::nullopt, 1, 0, {}, 0, "x.bmp"},
        {":l/3,160,2;cursor0.bmp", M::LeftUp, 3, 160, {}, 2, "cursor0.bmp"},
        {":c/2,<100,300>,0;a.bmp", M::Copy, 2, -1, {100, 300}, 0, "a.bmp"},
        {":a/4,50,3;s.bmp", M::Alpha, 4, 16777215, {}, 3, "s.bmp"},
        {":a/2, 50, 1;s.bmp", M::Alpha, 2, 50, {}, 1, "s.bmp"},
        {":/2,10,1;dir\\a b.bmp", std::nullopt, 2, 10, {}, 1, "dir\\a b.bmp"},
        {":c/99999999999,1,1;x.bmp", M::Copy, 2147483647, 1, {}, 1, "x.bmp"},
        {":a;x.bmp;y", M::Alpha, 1, 0, {}, 0, "x.bmp;y"},
    };
    for (const TagCase& c : cases) {
        ImageTag t;
        ASSERT_EQ(parse_image_tag(c.tag, t), TagError::None) << c.tag;
        EXPECT_EQ(t.mode, c.mode) << c.tag;
        EXPECT_EQ(t.cells, c.cells) << c.tag;
        EXPECT_EQ(t.cell_delay, c.cell_delay) << c.tag;
        EXPECT_EQ(t.cell_delays, c.cell_delays) << c.tag;
        EXPECT_EQ(t.anim_mode, c.anim_mode) << c.tag;
        EXPECT_EQ(t.file_name, c.file) << c.tag;
        EXPECT_FALSE(t.string_sprite) << c.tag;
    }
}

TEST(ImageTags, KeysMasksFiltersAndPlaceholders) {
    // Reused by every call below, so a field left over from an earlier tag would show.
    ImageTag t;
    ASSERT_EQ(parse_image_tag(":#ff00Aa;x.bmp", t), TagError::None);
    EXPECT_EQ(t.mode, TransparencyMode::ColorKey);
    EXPECT_EQ(t.key_red, 255);
    EXPECT_EQ(t.key_green, 0);
    EXPECT_EQ(t.key_blue, 0xAA);

    ASSERT_EQ(parse_image_tag(":!12;x.bmp", t), TagError::None);
    EXPECT_EQ(t.mode, TransparencyMode::ColorKey);
    EXPECT_EQ(t.key_index, 12);

    // The first m is the option letter and the name runs on to the semicolon, so "mmask.bmp" means
    // mask.bmp.
    ASSERT_EQ(parse_image_tag(":mmask.bmp;x.bmp", t), TagError::None);
    EXPECT_TRUE(t.has_mask);
    EXPECT_EQ(t.mask_file, "mask.bmp");
    EXPECT_EQ(t.mode, TransparencyMode::Copy);
    EXPECT_EQ(t.file_name, "x.bmp");

    // A slash ends the mask's name as well, and the cell numbers follow it.
    ASSERT_EQ(parse_image_tag(":mm.bmp/1,0,0;x.bmp", t), TagError::None);
    EXPECT_EQ(t.mask_file, "m.bmp");
    EXPECT_EQ(t.cells, 1);

    ASSERT_EQ(parse_image_tag("<b128>:a;x.bmp", t), TagError::None);
    EXPECT_TRUE(t.has_brightness);
    EXPECT_EQ(t.brightness, 128);
    EXPECT_FALSE(t.has_rgb);
    EXPECT_EQ(t.mode, TransparencyMode::Alpha);

    // Filter names match in either case and with blanks around them. No colon follows, so
    // has_options must be false again after the tags above set options.
    ASSERT_EQ(parse_image_tag("< B200 , RgB255,0,17>x.bmp", t), TagError::None);
    EXPECT_EQ(t.brightness, 200);
    EXPECT_TRUE(t.has_rgb);
    EXPECT_EQ(t.red_factor, 255);
    EXPECT_EQ(t.green_factor, 0);
    EXPECT_EQ(t.blue_factor, 17);
    EXPECT_FALSE(t.has_options);
    EXPECT_EQ(t.file_name, "x.bmp");

    ASSERT_EQ(parse_image_tag("*12", t), TagError::None);
    EXPECT_TRUE(t.placeholder);
}

TEST(ImageTags, StringSprites) {
    ImageTag t;
    // Each colour makes one cell, hence 2 cells; the text starts at the first character that
    // begins no further colour.
    ASSERT_EQ(parse_image_tag(":s#ffffff#ff0000Hello", t), TagError::None);
    EXPECT_TRUE(t.string_sprite);
    EXPECT_EQ(t.mode, TransparencyMode::Alpha);
    EXPECT_EQ(t.text_sprite.colours, (std::vector<uint32_t>{0xFFFFFF, 0xFF0000}));
    EXPECT_EQ(t.text_sprite.text, "Hello");
    EXPECT_FALSE(t.text_sprite.has_font);
    EXPECT_EQ(t.cells, 2);
    EXPECT_EQ(t.cell_delay, 16777215);
    EXPECT_EQ(t.anim_mode, 3);

    // The pitch is the width plus the third number: 24 + (-2) = 22. With no fourth number the
    // style is 0.
    ASSERT_EQ(parse_image_tag(":s/24,26,-2;#000000$15", t), TagError::None);
    EXPECT_TRUE(t.text_sprite.has_font);
    EXPECT_EQ(t.text_sprite.font_width, 24);
    EXPECT_EQ(t.text_sprite.font_height, 26);
    EXPECT_EQ(t.text_sprite.pitch, 22);
    EXPECT_EQ(t.text_sprite.style, 0);
    EXPECT_EQ(t.text_sprite.text_variable, 15);

    // The semicolon after the numbers ends them; a later one belongs to the text.
    ASSERT_EQ(parse_image_tag(":s/16,16,0,1;#123456a;b", t), TagError::None);
    EXPECT_EQ(t.text_sprite.style, 1);
    EXPECT_EQ(t.text_sprite.text, "a;b");

    std::string many = ":s";
    // Builds #000000 to #000009, then #000010 and #000011. Eleven are kept, so the last stays in
    // the text.
    for (int i = 0; i < 12; ++i)
        many += "#0000" + std::string(i < 10 ? "0" : "1") + std::to_string(i % 10);
    ASSERT_EQ(parse_image_tag(many + "x", t), TagError::None);
    EXPECT_EQ(t.text_sprite.colours.size(), 11u);
    EXPECT_EQ(t.text_sprite.text, "#000011x") << "a twelfth colour is text";
}

TEST(ImageTags, Errors) {
    // A text sprite with no # after its options lacks a colour; one with a # but too few hex
    // digits has a bad one. Numbers after a slash need their closing semicolon, even before a
    // colour.
    const struct {
        const char* tag;
        TagError error;
    } cases[] = {
        {"<x>a.bmp", TagError::Malformed},
        {"<rg1,2,3>a.bmp", TagError::Malformed},
        {"<rgb1,2>a.bmp", TagError::Malformed},
        {"<rgb1;2,3>a.bmp", TagError::Malformed},
        {"<b100", TagError::Malformed},
        {":a/3", TagError::Malformed},
        {":a/3,100", TagError::Malformed},
        {":a/0,100,0;x.bmp", TagError::Malformed},
        {":a/2,<100>,0;x.bmp", TagError::Malformed},
        {":a/2,<100,200,0;x.bmp", TagError::Malformed},
        {":a/2,<100", TagError::Malformed},
        {":a/1000000,<1,2,3", TagError::Malformed},
        {":ax.bmp", TagError::Malformed},
        {":mmask.bmp", TagError::Malformed},
        {":#ff00f;x.bmp", TagError::BadColour},
        {":#ff", TagError::BadColour},
        {":s", TagError::NoTextColour},
        {":sHello", TagError::NoTextColour},
        {":s#12345gHi", TagError::BadColour},
        {":s/24,24#ffffffHi", TagError::Malformed},
        {":s/24,24,0#ffffffHi", TagError::Malformed},
    };
    for (const auto& c : cases) {
        ImageTag t;
        EXPECT_EQ(parse_image_tag(c.tag, t), c.error) << c.tag;
    }
}

TEST(ImageTags, LongTagsAreCutAtTheirStoredLength) {
    // The stored limit of 511 counts the whole tag, so ":a;" takes 3 and leaves 508 for the name.
    // The cut tag still parses.
    std::string tag = ":a;" + std::string(600, 'x');
    ImageTag t;
    ASSERT_EQ(parse_image_tag(tag, t), TagError::None);
    EXPECT_EQ(t.file_name.size(), 511u - 3);
}

}  // namespace
}  // namespace kaleid
