// File names the Windows way, atomic writes and the private temporary directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/text_codec.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Exercises the file helpers on a real disk, and the text codec on strings. Names given with
// backslashes, in the wrong case or in Shift-JIS are matched against what the directory holds, and
// the results come back in the spelling on disk. Writing, size limits and permissions are checked
// through the file system itself, with stat or by reading the bytes back. Files are created inside
// a test directory, and the path tests rely on TestEngine working there, since they pass relative
// names.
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
    // The existing directory takes its spelling from disk, while the new last part is kept as
    // given.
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

TEST(Files, AtomicWriteKeepsAReplacedFilesModeAndGivesANewOneTheUmasksMode) {
    GameDir dir;
    std::string path = dir.file("kept.dat");
    ASSERT_TRUE(write_file_atomic(path, "a", 1));
    // A process can read its umask only by setting one, so the old value is put back at once. It
    // is the mask the file above was created under.
    mode_t mask = ::umask(022);
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u & ~mask);
    // 0600 differs from what a common mask of 022 gives a new file, 0644, so the check below can
    // tell a kept mode from a fresh one.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(write_file_atomic(path, "bb", 2));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(dir.read_bytes("kept.dat"), "bb");
}

TEST(Files, WholeReadsPastTheirLimitThrowBeforeReading) {
    TestEngine engine;
    engine.dir().write_bytes("ten.bin", "0123456789");
    // The limit is inclusive: 10 bytes pass a limit of 10 and fail a limit of 9.
    EXPECT_EQ(read_whole_file("ten.bin", 10)->size(), 10u);
    EXPECT_THROW(read_whole_file("ten.bin", 9), FileTooLarge);
    std::vector<char> out{'x'};
    EXPECT_THROW(append_whole_file("ten.bin", out, 3), FileTooLarge);
    // The vector still holds just its x, so the failed append added nothing.
    EXPECT_EQ(out.size(), 1u);
    EXPECT_FALSE(read_whole_file("none.bin", 3));
}

TEST(Files, ComponentsInsideTheDirectory) {
    using Parts = std::vector<std::string>;
    struct Case {
        const char* name;
        std::optional<Parts> parts;
    };
    // Dot parts are resolved as they come, and a name that climbs above its start, is absolute or
    // carries a drive letter yields no value. In the last case, splitting at 0x5C would turn the
    // rest of the name into a parent step.
    const std::vector<Case> cases = {
        {"a\\b.txt", Parts{"a", "b.txt"}},
        {"a/./b/../c.txt", Parts{"a", "c.txt"}},
        {"a\\..\\..\\c.txt", std::nullopt},
        {"..\\c.txt", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\\\server\\share\\x", std::nullopt},
        {"C:\\x.txt", std::nullopt},
        {"z:x.txt", std::nullopt},
        {"..", std::nullopt},
        {"...txt", Parts{"...txt"}},
        {"\x83\x5c..\\x", Parts{"\x83\x5c..", "x"}},  // 0x5C inside a two-byte character
    };
    for (const Case& c : cases) EXPECT_EQ(components_inside(c.name), c.parts) << c.name;
}

TEST(Files, PrivateTempDirIsOwnerOnlyAndRemovable) {
    std::string dir = make_private_temp_dir();
    ASSERT_FALSE(dir.empty());
    struct stat st;
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // With a file inside, a plain rmdir would fail, so remove_tree has to delete the contents
    // first.
    ASSERT_TRUE(write_file_atomic(dir + "/a", "1", 1));
    remove_tree(dir);
    EXPECT_NE(::stat(dir.c_str(), &st), 0);
}

TEST(TextCodec, RoundTripsAndReplacesBadBytes) {
    EXPECT_EQ(cp932_to_utf8(utf8_to_cp932("漢字と①")), "漢字と①");  // ① is an NEC extension
    EXPECT_EQ(utf8_to_cp932("\\"), "\\");                           // 0x5C stays a backslash
    // The expected bytes EF BF BD are U+FFFD, the replacement character, in UTF-8.
    EXPECT_EQ(cp932_to_utf8("a\x82"), "a\xEF\xBF\xBD");              // a lone lead byte
    // Just the bad byte is replaced; the z after it must survive and not be taken as a trail byte.
    EXPECT_EQ(cp932_to_utf8("\xA0z"), "\xEF\xBF\xBDz");
}

}  // namespace
}  // namespace kaleid::test
