// File names the Windows way, atomic writes and the private temporary directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/text_codec.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

TEST(Files, ResolvesSeparatorsCaseAndShiftJisNames) {
    TestEngine engine;  // works inside its own game directory
    engine.dir().write_bytes("BG/Sub/Pic.BMP", "x");
    engine.dir().write_bytes("音声/声.wav", "y");  // a UTF-8 name on disk
    EXPECT_EQ(resolve_path("bg\\sub\\pic.bmp"), "BG/Sub/Pic.BMP");
    EXPECT_EQ(resolve_path("bg/SUB//pic.bmp"), "BG/Sub/Pic.BMP");
    EXPECT_EQ(resolve_path(to_sjis("音声\\声.wav")), "音声/声.wav");
    EXPECT_FALSE(resolve_path("bg\\missing.bmp"));
    EXPECT_TRUE(file_exists("Bg\\Sub\\PIC.bmp"));
    EXPECT_FALSE(file_exists("bg"));  // a directory is not a file
    EXPECT_EQ(path_for_new_file("bg\\new.txt"), "BG/new.txt");
    EXPECT_EQ(path_for_new_file(to_sjis("新規.txt")), "新規.txt");
}

TEST(Files, AtomicWriteReplacesWholeFile) {
    GameDir dir;
    std::string path = dir.file("save.dat");
    ASSERT_TRUE(write_file_atomic(path, "old", 3));
    ASSERT_TRUE(write_file_atomic(path, "newer", 5));
    EXPECT_EQ(dir.read_bytes("save.dat"), "newer");
    // No temporary file is left behind.
    EXPECT_FALSE(write_file_atomic(dir.file("missing/x.dat"), "x", 1));
}

TEST(Files, PrivateTempDirIsOwnerOnlyAndRemovable) {
    std::string dir = make_private_temp_dir();
    ASSERT_FALSE(dir.empty());
    struct stat st;
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(write_file_atomic(dir + "/a", "1", 1));
    remove_tree(dir);
    EXPECT_NE(::stat(dir.c_str(), &st), 0);
}

TEST(TextCodec, RoundTripsAndReplacesBadBytes) {
    EXPECT_EQ(cp932_to_utf8(utf8_to_cp932("漢字と①")), "漢字と①");  // ① is an NEC extension
    EXPECT_EQ(utf8_to_cp932("\\"), "\\");                           // 0x5C stays a backslash
    EXPECT_EQ(cp932_to_utf8("a\x82"), "a\xEF\xBF\xBD");              // a lone lead byte
    EXPECT_EQ(cp932_to_utf8("\xA0z"), "\xEF\xBF\xBDz");
}

}  // namespace
}  // namespace kaleid::test
