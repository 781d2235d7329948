// How a script's plug-in string splits into library and options, which
// library names stay in the game directory, and how much of a result text
// the engine takes.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/sprites.h"
#include "plugin/library_names.h"
#include "plugin/plugin_call.h"

namespace kaleid::test {
namespace {

// Tables of script strings and expected answers pin down how a plug-in string is split, which
// library names are allowed and which sprite tags name a layer. The last test fills a ResultText
// the way a plug-in would, through its raw pointer, and checks what comes back out.
TEST(PluginLibraryNames, SplitAtTheFirstSlash) {
    struct Case {
        const char* text;
        const char* library;
        const char* options;
    } cases[] = {
        {"probe.dll", "probe.dll", ""},
        {"probe.dll/", "probe.dll", ""},
        {"probe.dll/a/b c", "probe.dll", "a/b c"},
        {"/x", "", "x"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        LibraryName name = split_library_name(c.text);
        EXPECT_EQ(name.library, c.library) << c.text;
        EXPECT_EQ(name.options, c.options) << c.text;
    }
}

TEST(PluginLibraryNames, OnlyNamesInTheGameDirectoryItself) {
    // The bytes 83 5C form one Shift-JIS character whose second byte equals a backslash; a
    // bytewise search for separators would wrongly refuse it. In the refused list the same
    // character is followed by a real backslash.
    for (const char* name : {"probe.dll", "PROBE.DLL", "probe", "a..b.dll", "\x83\x5c.dll"})
        EXPECT_TRUE(plugin_library_allowed(name)) << name;
    for (const char* name : {"", ".", "..", "sub\\probe.dll", "..\\probe.dll", "\\probe.dll", "C:probe.dll",
                             "c:\\x.dll", "a/b.dll", "\x83\x5c\\x.dll"})
        EXPECT_FALSE(plugin_library_allowed(name)) << name;
}

TEST(PluginLibraryNames, LayerSpriteTagsNameLayersZeroToThirtyOne) {
    struct Case {
        const char* tag;
        // Leading zeros are fine, but trailing letters, a sign or a number too big for 32 bits
        // give -1.
        int32_t layer;
    } cases[] = {{"*0", 0}, {"*31", 31}, {"*007", 7}, {"*32", -1}, {"*", -1}, {"*-1", -1},
                 {"*1a", -1}, {"*99999999999", -1}, {"x.bmp", -1}, {"", -1}};
    for (const Case& c : cases) EXPECT_EQ(layer_plugin_number(c.tag), c.layer) << c.tag;
}

TEST(PluginResultText, AtMost255BytesHoweverItIsFilled) {
    ResultText text;
    std::strcpy(text.data(), "short");
    EXPECT_EQ(text.text(), "short");
    ResultText flooded;
    // Writes far past 255 bytes without a NUL, so ResultText needs at least 4000 bytes of storage
    // behind data().
    std::memset(flooded.data(), 'A', 4000);
    EXPECT_EQ(flooded.text(), std::string(255, 'A'));
}

}  // namespace
}  // namespace kaleid::test
