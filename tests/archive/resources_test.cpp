// Finding resources: loose files, the KLA archives in their directories and
// variants, the built-in plain-archive unpacker, extraction into the
// temporary directory, and archives that are broken.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/archive.h"
#include "archive/resources.h"
#include "archive/writers.h"
#include "engine/errors.h"
#include "graphics/resource_files.h"
#include "platform/files.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Each test writes archives into a game directory, asks the engine for names, and compares the
// bytes or the path it gets. Two ways lead in: read goes through read_resource and yields bytes,
// while fetch goes through fetch_resource and leaves a file in temp, whose path it returns. SetUp
// therefore has to point the engine's temp_dir at a fresh private directory before a test fetches.
// Archives stay off until a test sets archives().enabled, and settings may change between lookups.
// Tests also rewrite arc.kla midway and expect the next lookup to see the new contents.
class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        engine.load("*define\ngame\n*start\nend\n");
        temp = make_private_temp_dir();
        ASSERT_FALSE(temp.empty());
        engine.state().app.temp_dir = temp;
    }
    void TearDown() override { remove_tree(temp); }

    ArchiveSettings& archives() { return engine.state().resources.archives; }
    void write(const std::string& name, const std::string& bytes) { engine.dir().write_bytes(name, bytes); }
    std::string text(const std::optional<std::vector<uint8_t>>& bytes) {
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
    }
    std::string read(const std::string& name) { return text(read_resource(engine.state(), name)); }
    // The path fetch_resource produced, or "" when it found nothing.
    std::string fetch(const std::string& name) {
        // fetch_resource replaces its argument with the path of the extracted file, so it works on
        // a copy and the caller's name stays as it was.
        std::string buffer = name;
        return fetch_resource(engine.state(), buffer) ? buffer : std::string();
    }
    std::string slurp(const std::string& path) {
        std::optional<std::vector<uint8_t>> bytes = read_whole_file(path);
        return text(bytes);
    }
    // rmdir succeeds only on an empty directory.
    bool temp_is_empty() { return ::rmdir(temp.c_str()) == 0 && ::mkdir(temp.c_str(), 0700) == 0; }

    TestEngine engine;
    std::string temp;
};

TEST_F(Resources, FetchesStoredAndLzssEntriesUnderTheirBaseName) {
    // The length of 12 is needed because the literal holds zero bytes; without it the string would
    // stop after "RIFF".
    std::string wave = std::string("RIFF\0\0\0\0WAVE", 12) + std::string(300, '\x7f');
    // The run of equal signs makes the compressor emit copies that overlap their own output, which
    // the decoder must then reproduce.
    std::string story = "It was a dark and stormy night; the rain fell in torrents. " + std::string(80, '=');
    // The stored entry leaves the unpacked size at 0, so kla writes the stored size; the LZSS
    // entry must name its real length, since its stored bytes are fewer.
    write("arc.kla", kla({{"bgm\\a.wav", wave}, {"txt\\story.txt", lz_compress(story), MethodLzss,
                                                  static_cast<uint32_t>(story.size())}}));
    archives().enabled = true;
    // Case and slashes differ from the stored bgm\a.wav. The lookup ignores both, yet the file on
    // disk takes the query's spelling, A.WAV.
    std::string path = fetch("BGM/A.WAV");
    EXPECT_EQ(path, temp + "/A.WAV");
    EXPECT_EQ(slurp(path), wave);
    path = fetch("txt\\Story.txt");
    EXPECT_EQ(path, temp + "/Story.txt");
    EXPECT_EQ(slurp(path), story);
    EXPECT_EQ(read("TXT/STORY.TXT"), story);
    EXPECT_TRUE(resource_exists(engine.state(), "bgm\\A.wav"));
    EXPECT_FALSE(resource_exists(engine.state(), "bgm\\b.wav"));
    // Fetching again replaces the earlier file.
    EXPECT_EQ(slurp(fetch("BGM/A.WAV")), wave);
}

TEST_F(Resources, ArchivesOffFindNothing) {
    write("arc.kla", kla({{"a.txt", "archived"}}));
    EXPECT_EQ(fetch("a.txt"), "");
    EXPECT_EQ(read("a.txt"), "<none>");
    EXPECT_FALSE(resource_exists(engine.state(), "a.txt"));
    // A lookup that finds nothing must not leave a file behind either.
    EXPECT_TRUE(temp_is_empty());
}

TEST_F(Resources, LooseFilesComeFirst) {
    write("arc.kla", kla({{"a.txt", "archived"}}));
    // The name differs from the query in case, so this also shows that loose files are found
    // whatever their case.
    write("A.TXT", "loose");
    archives().enabled = true;
    EXPECT_EQ(read("a.txt"), "loose");
    EXPECT_TRUE(resource_exists(engine.state(), "a.txt"));
}

TEST_F(Resources, ArchivesAreNumberedWithoutGaps) {
    archives().enabled = true;
    write("arc.kla", kla({{"zero.txt", "0"}, {"both.txt", "from arc"}}));
    write("arc2.kla", kla({{"two.txt", "2"}}));
    // arc1.kla does not exist yet, so the search stops there and never reaches arc2.kla.
    EXPECT_EQ(read("two.txt"), "<none>");
    write("arc1.kla", kla({{"one.txt", "1"}, {"both.txt", "from arc1"}}));
    EXPECT_EQ(read("two.txt"), "2");
    EXPECT_EQ(read("one.txt"), "1");
    // Both archives hold the name, and the lower number wins.
    EXPECT_EQ(read("both.txt"), "from arc");
}

TEST_F(Resources, StoredNamesAreComparedExactlyWithTheLowerCasedQuery) {
    archives().enabled = true;
    // The query is lower-cased but the stored name is not, so a stored capital can never match:
    // "Upper.txt" becomes "upper.txt" and misses.
    write("arc.kla", kla({{"Upper.txt", "never"}, {"dir\\x.txt", "x"}}));
    EXPECT_EQ(read("Upper.txt"), "<none>");
    EXPECT_EQ(read("upper.txt"), "<none>");
    EXPECT_EQ(read("DIR/X.TXT"), "x");
    // The key folds case and turns slashes into backslashes, the form in which the archives store
    // their paths.
    EXPECT_EQ(archive_name_key("BGM/Se\\A.WAV"), "bgm\\se\\a.wav");
}

TEST_F(Resources, ArchiveDirectories) {
    archives().enabled = true;
    write("data/arc.kla", kla({{"a.txt", "data a"}}));
    write("more/arc.kla", kla({{"a.txt", "more a"}, {"b.txt", "more b"}}));
    write("more/arc1.kla", kla({{"c.txt", "more c"}}));
    // With no directory set, only the game directory itself is searched, and it holds no arc.kla.
    EXPECT_EQ(read("a.txt"), "<none>");
    // The directory on disk is "data", so its name is matched without regard to case as well.
    archives().directory = "Data";
    EXPECT_EQ(read("a.txt"), "data a");
    EXPECT_EQ(read("b.txt"), "<none>");
    // The additional directory is searched after the first: a.txt still comes from data, while
    // b.txt, missing there, comes from more. Numbering runs separately in each directory, so
    // more\arc1.kla counts although data has no arc1.kla.
    archives().additional_directory = "more\\";
    EXPECT_EQ(read("a.txt"), "data a");
    EXPECT_EQ(read("b.txt"), "more b");
    EXPECT_EQ(read("c.txt"), "more c");
    EXPECT_EQ(find_archive_entry(engine.state(), "c.txt")->archive_path, "more\\arc1.kla");
}

TEST_F(Resources, PrefixVariantsShiftEverything) {
    struct Case {
        bool kl2, kl3;
        int prefix;
    };
    // The switches add up: kl2 stands for one leading byte, kl3 for two, and both together for
    // three.
    for (Case c : {Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 3}}) {
        // Fresh settings keep the previous round's switches from adding to this round's prefix.
        archives() = ArchiveSettings{};
        archives().enabled = true;
        archives().kl2 = c.kl2;
        archives().kl3 = c.kl3;
        std::string story = "prefix " + std::to_string(c.prefix) + std::string(40, '!');
        // The filler makes a prefix that is not skipped show up: with one byte, the count would be
        // read from FF 00 as 65280 instead of 2.
        write("arc.kla", kla({{"a.txt", "first"}, {"b.txt", lz_compress(story), MethodLzss,
                                                    static_cast<uint32_t>(story.size())}},
                             c.prefix, '\xFF'));
        EXPECT_EQ(read("a.txt"), "first") << c.prefix;
        EXPECT_EQ(read("b.txt"), story) << c.prefix;
        std::optional<ArchiveEntry> e = find_archive_entry(engine.state(), "a.txt");
        ASSERT_TRUE(e);
        // data_position leaves the prefix out, as the numbers in the archive do; only the offset
        // for reading the file adds it.
        EXPECT_EQ(entry_file_offset(*e), e->data_position + static_cast<uint64_t>(c.prefix));
        EXPECT_EQ(slurp(fetch("b.txt")), story);
    }
}

TEST_F(Resources, ArchivedPicturesReadAsBmpFiles) {
    archives().enabled = true;
    Picture p = make_picture(3, 2, [](int x, int y) { return Rgb{static_cast<uint8_t>(x * 80), static_cast<uint8_t>(y), 7}; });
    // The unpacked size is that of the BMP the reader builds: a 54-byte header and two rows of 3 *
    // 3 = 9 bytes, each padded to 12.
    write("arc.kla", kla({{"pic.bmp", spb_write(p), MethodSpb, 54 + 2 * 12}}));
    std::optional<std::vector<uint8_t>> bmp = read_resource(engine.state(), "PIC.BMP");
    ASSERT_TRUE(bmp);
    ASSERT_EQ(bmp->size(), 54u + 2 * 12);
    EXPECT_EQ((*bmp)[0], 'B');
    EXPECT_EQ((*bmp)[1], 'M');
    // Bottom row first: (0,1), then the top row at 54 + 12.
    EXPECT_EQ((*bmp)[54 + 0], 7);
    EXPECT_EQ((*bmp)[54 + 1], 1);
    // The third pixel of the top row, at byte 2 of its blue, green, red triple: red is 2 * 80 =
    // 160.
    EXPECT_EQ((*bmp)[54 + 12 + 3 * 2 + 2], 160);
    // A file on disk cannot be made of it.
    try {
        // Unlike a missing name, which gives "", this one is found and then fails, so the outcome
        // is a ScriptError that names the file.
        fetch("pic.bmp");
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(to_utf8(e.title), "エラー");
        EXPECT_NE(to_utf8(e.text).find("pic.bmpが開けませんでした。"), std::string::npos) << to_utf8(e.text);
    }
    // The failed extraction must not leave a partial file.
    EXPECT_TRUE(temp_is_empty());
}

TEST_F(Resources, UnknownMethodsGiveAnEmptyFile) {
    archives().enabled = true;
    // Method 7 is one the engine does not unpack. The entry still counts as found: fetch returns a
    // path, and the three stored bytes are dropped.
    write("arc.kla", kla({{"odd.dat", "xyz", 7}}));
    std::string path = fetch("odd.dat");
    EXPECT_EQ(path, temp + "/odd.dat");
    EXPECT_EQ(slurp(path), "");
}

TEST_F(Resources, TheBuiltInUnpackerReadsThePlainForm) {
    write("data.bin", plain_archive({{"se\\click.wav", "click!"}, {"readme.txt", "hello"}}));
    write("other.bin", plain_archive({{"later.txt", "later"}}));
    write("foreign.arc", plain_archive({{"readme.txt", "foreign"}}));
    // Each entry pairs an archive with a plug-in name. Only kaleidunarc.dll is served by the
    // built-in unpacker, with or without a directory before it, so foreign.arc is passed over
    // although it comes first and also holds readme.txt.
    archives().unpackers = {"foreign.arc|plug\\axpdata.spi", "data.bin|kaleidunarc.dll",
                            "other.bin|lib\\kaleidunarc.dll"};
    // The KLA archives are still off here, so the plug-in table works without that switch.
    EXPECT_EQ(slurp(fetch("SE/Click.WAV")), "click!");
    EXPECT_EQ(fetch("SE/Click.WAV"), temp + "/Click.WAV");
    EXPECT_EQ(read("readme.txt"), "hello");
    EXPECT_EQ(read("later.txt"), "later");
    EXPECT_EQ(fetch("missing.txt"), "");
    // The engine's own archives come first, but only while they are on.
    write("arc.kla", kla({{"readme.txt", "kla"}}));
    EXPECT_EQ(slurp(fetch("readme.txt")), "hello");
    archives().enabled = true;
    EXPECT_EQ(slurp(fetch("readme.txt")), "kla");
}

TEST_F(Resources, ExtractedFilesNeverLeaveTheTemporaryDirectory) {
    archives().enabled = true;
    // The last part of the first four names is empty, "." or "..", which cannot name a file in
    // temp. The fifth climbs upward but ends in a usable name.
    write("arc.kla", kla({{"sub\\", "empty"}, {"sub\\.", "dot"}, {"sub\\..", "dotdot"}, {"..", "up"},
                          {"..\\..\\escape.txt", "inside"}}));
    for (const char* name : {"sub\\", "sub/.", "sub\\..", ".."}) {
        EXPECT_EQ(fetch(name), "") << name;
        // Readers that want the bytes still get them.
        EXPECT_NE(read(name), "<none>") << name;
    }
    EXPECT_TRUE(temp_is_empty());
    // Only the last part of the query is used for the output, so the climbing directories have no
    // effect.
    EXPECT_EQ(fetch("../../escape.txt"), temp + "/escape.txt");
    EXPECT_EQ(slurp(temp + "/escape.txt"), "inside");
}

TEST_F(Resources, ExtractionReplacesALinkInsteadOfWritingThroughIt) {
    write("victim.txt", "keep me");
    std::string victim = engine.dir().file("victim.txt");
    // The link sits where the output goes; opening that path for writing would follow it and
    // overwrite victim.txt.
    ASSERT_EQ(::symlink(victim.c_str(), (temp + "/a.txt").c_str()), 0);
    archives().enabled = true;
    write("arc.kla", kla({{"a.txt", "archived"}}));
    EXPECT_EQ(fetch("a.txt"), temp + "/a.txt");
    struct stat st;
    // lstat looks at the name itself. stat would follow a link and report a regular file even if
    // the link were still there.
    ASSERT_EQ(::lstat((temp + "/a.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(slurp(temp + "/a.txt"), "archived");
    EXPECT_EQ(engine.dir().read_bytes("victim.txt"), "keep me");
}

TEST_F(Resources, AnOutputThatCannotBeCreatedIsReported) {
    archives().enabled = true;
    write("arc.kla", kla({{"a.txt", "archived"}}));
    // A directory takes the output's name, so no file can be put in its place.
    ASSERT_EQ(::mkdir((temp + "/a.txt").c_str(), 0700), 0);
    try {
        fetch("a.txt");
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_NE(to_utf8(e.text).find("a.txtが開けませんでした。"), std::string::npos);
    }
}

// The six bytes before the directory, big-endian: the entry count, then where the data starts,
// counted from the start of the file. The values are written as given, so a test can state sizes
// that do not match the file, which kla never does.
std::string header(uint32_t count, uint32_t data_start) {
    std::string out;
    put_be(out, count, 2);
    put_be(out, data_start, 4);
    return out;
}

// One directory entry as kla would write it, but with free choice of its numbers. For "a.txt" it
// takes 5 + 1 + 1 + 12 = 19 bytes, the 19 in the sums below.
std::string entry(const std::string& name, uint8_t method, uint32_t offset, uint32_t stored, uint32_t unpacked) {
    std::string out = name + std::string(1, '\0') + std::string(1, static_cast<char>(method));
    put_be(out, offset, 4);
    put_be(out, stored, 4);
    put_be(out, unpacked, 4);
    return out;
}

TEST_F(Resources, BrokenArchivesHideTheirEntries) {
    archives().enabled = true;
    const std::string good = entry("a.txt", 0, 0, 4, 4);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // In the intact file the data starts at 6 + 19 = 25 and its 4 bytes end at 29, the file's
    // length. Offset 1 would end at 30. Offset 0xFFFFFFFF is the subtle one: in 32 bits 25 +
    // 0xFFFFFFFF + 4 wraps to 28, which looks as if it fits, so the sum needs more bits.
    std::vector<Case> cases = {
        {"empty file", ""},
        {"short header", header(1, 6).substr(0, 5)},
        {"more entries than fit", header(3, 6 + 19) + good + "data"},
        {"data start past the end", header(1, 0xFFFFFF00) + good + "data"},
        {"data past the end", header(1, 6 + 19) + good + "dat"},
        {"offset past the end", header(1, 6 + 19) + entry("a.txt", 0, 1, 4, 4) + "data"},
        {"data start past the end by far", header(1, 0xFFFFFFF0) + good + "data"},
        {"an offset whose end wraps around 32 bits", header(1, 6 + 19) + entry("a.txt", 0, 0xFFFFFFFF, 4, 4) + "data"},
        {"stored size past the end", header(1, 6 + 19) + entry("a.txt", 2, 0, 0xFFFFFFFF, 4) + "data"},
        {"unpacked size of a stored entry past the end", header(1, 6 + 19) + entry("a.txt", 0, 0, 4, 0x7FFFFFFF) + "data"},
        {"name without its end", header(1, 6) + "a.txt"},
        {"endless name", header(1, 6) + std::string(5000, 'a') + std::string(14, '\0')},
        {"count of 65535", header(65535, 6) + good + "data"},
        {"a broken entry before the one asked for",
         header(2, 6 + 19 + 19) + entry("b.txt", 0, 100, 4, 4) + good + "data"},
    };
    for (const Case& c : cases) {
        // Each round overwrites the same arc.kla, so the lookups must read the file again and not
        // rely on an earlier directory.
        write("arc.kla", c.bytes);
        EXPECT_EQ(read("a.txt"), "<none>") << c.what;
        EXPECT_EQ(fetch("a.txt"), "") << c.what;
        EXPECT_FALSE(resource_exists(engine.state(), "a.txt")) << c.what;
    }
    // The same entry in an intact archive is found, so the cases above fail for
    // the reason they name.
    write("arc.kla", header(1, 6 + 19) + good + "data");
    EXPECT_EQ(read("a.txt"), "data");
    // A broken archive ends the whole search, as a short file does.
    write("arc.kla", header(1, 6));
    // This archive is intact and holds the name, so it would answer if the search went on past
    // arc.kla.
    write("arc1.kla", header(1, 6 + 19) + good + "data");
    EXPECT_EQ(read("a.txt"), "<none>");
}

TEST(ArchiveDirectory, OneTrailingBackslashIsRemoved) {
    struct Case {
        std::string in, out;
    };
    // In Shift-JIS the second byte of a two-byte character can be 5C, the code of the backslash.
    // The pair 95 5C is such a character and must stay whole, so the text has to be walked from
    // its start instead of testing the last byte.
    for (const Case& c : {Case{"data\\", "data"}, Case{"data", "data"}, Case{"a\\\\", "a\\"}, Case{"", ""},
                          Case{"\x95\x5c", "\x95\x5c"}, Case{"a\x95\x5c\\", "a\x95\x5c"}})
        EXPECT_EQ(without_trailing_backslash(c.in), c.out) << c.in;
}

TEST(ArchiveCommands, SetTheArchiveSettings) {
    TestEngine engine;
    // kladir, arc and spi stand in the define block, addkladir after the start label. The checks
    // below show how the values are kept: kladir loses its trailing backslash, addkladir keeps it,
    // and the arc and spi entries are lower-cased.
    engine.load(
        "*define\n"
        "kl2\n"
        "kladir \"Data\\\"\n"
        "arc \"DATA.bin|KaleidUnarc.dll\"\n"
        "spi \"Plug.SPI|PNG\"\n"
        "game\n"
        "*start\n"
        "addkladir \"more\\\"\n"
        "end\n");
    TestEngine::Outcome outcome = engine.run();
    ASSERT_FALSE(outcome.error) << outcome.text;
    const ArchiveSettings& a = engine.state().resources.archives;
    // No separate command in the script turns the archives on, yet they are on afterwards.
    EXPECT_TRUE(a.enabled);
    EXPECT_TRUE(a.kl2);
    EXPECT_FALSE(a.kl3);
    EXPECT_EQ(archive_prefix(engine.state()), 1u);
    EXPECT_EQ(a.directory, "Data");
    EXPECT_EQ(a.additional_directory, "more\\");
    EXPECT_EQ(a.unpackers, std::vector<std::string>{"data.bin|kaleidunarc.dll"});
    EXPECT_EQ(image_plugin_table(engine.state()), std::vector<std::string>{"plug.spi|png"});
}

TEST(ArchiveCommands, FiftyPlugInEntriesAtMost) {
    for (const char* command : {"arc", "spi"}) {
        // 50 is the last count that fits and 51 the first that does not, so the pair pins the
        // limit. A new engine for each count keeps the tables from adding up.
        for (int count : {50, 51}) {
            TestEngine engine;
            std::string script = "*define\n";
            // The number makes each entry different, so the limit is reached even if repeated
            // entries were merged.
            for (int i = 0; i < count; ++i) script += std::string(command) + " \"a" + std::to_string(i) + "|b\"\n";
            engine.load(script + "game\n*start\nend\n");
            TestEngine::Outcome outcome = engine.run();
            EXPECT_EQ(outcome.error, count == 51) << command << " " << count;
            if (outcome.error) {
                EXPECT_EQ(outcome.title, "エラー");
                EXPECT_NE(outcome.text.find("SPI設定が多すぎます。"), std::string::npos);
            }
        }
    }
}

}  // namespace
}  // namespace kaleid::test
