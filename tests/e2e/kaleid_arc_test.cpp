// The archive tool end to end: what it packs the engine reads back, entry by
// entry and method by method; extraction stays inside its target; verify
// finds what the engine would trip over. Fixtures that the tool reads are
// written by the tests' own writers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/archive.h"
#include "archive/resources.h"
#include "archive/writers.h"
#include "graphics/resource_files.h"
#include "support/game_dir.h"
#include "support/png_writer.h"

namespace kaleid::test {
namespace {

// Puts the tool's path in front of the arguments. A failing tool is not a test failure here; the
// caller checks the exit code.
RunResult arc(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {KALEID_ARC_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv);
}

// The largest picture used is 64 by 48, so the values reach 63 * 4 = 252 and 47 * 5 = 235 and fit
// a byte. A larger picture would wrap around and lose its smooth slopes.
Picture gradient(int w, int h) {
    return make_picture(w, h, [](int x, int y) {
        return Rgb{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(255 - x * 4)};
    });
}

// The seed is fixed, so a later call with the same length gives the same bytes to compare with.
// The top byte of the state is used because the low bits of such a generator repeat after short
// periods. The result hardly compresses, which makes auto store it.
std::string noise(size_t n) {
    std::string s;
    uint32_t v = 12345;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((v = v * 1103515245 + 12345) >> 24));
    return s;
}

// The repeated phrase gives LZSS something to shorten, so auto picks LZSS for this text.
const std::string kStory = "Once upon a time, once upon a time, once upon a time there was a story.\n";

// A source folder of every kind of entry.
void write_sources(const GameDir& src) {
    // The five files give the progress count of 5 that a test below looks for. Their names mix
    // upper and lower case, and the two spellings of the pictures folder become one in the
    // archive, where names are lower case.
    src.write_bytes("story.txt", kStory);
    src.write_bytes("noise.bin", noise(2000));
    src.write_bytes("Pictures/Grad.BMP", bmp_file(gradient(64, 48)));
    src.write_bytes("pictures/grey.bmp", bmp_file(gradient(16, 16), 8));
    // The name is in Shift-JIS bytes on disk, while listing and extraction are expected to give it
    // in UTF-8.
    src.write_bytes(to_sjis("Sub/日本語.txt"), "japanese name");
}

// A missing entry becomes a visible marker, so it cannot be mistaken for an entry that is empty.
std::string bytes_of(const std::optional<std::vector<uint8_t>>& b) {
    return b ? std::string(b->begin(), b->end()) : std::string("<none>");
}

// PNG is compressed already: under auto it goes in as it is, even where
// LZSS would make it smaller, and loads from there as a picture.
TEST(KaleidArc, StoresPngEntriesAsTheyAre) {
    GameDir src;
    std::string png = write_png(16, 16, std::vector<uint32_t>(256, 0x80FF0000));  // stored deflate: compressible
    src.write_bytes("cg/p.png", png);
    TestEngine engine;
    RunResult r = arc({"create", engine.dir().file("arc.kla"), src.path()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // No script runs in this engine, so the test turns archive reading on by itself.
    engine.state().resources.archives.enabled = true;
    std::optional<ArchiveEntry> e = find_archive_entry(engine.state(), "cg\\p.png");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->method, MethodStored);
    EXPECT_EQ(bytes_of(read_resource(engine.state(), "cg\\p.png")), png);
}

TEST(KaleidArc, CreatesWhatTheEngineReads) {
    struct Case {
        const char* method;
        uint8_t story, noise, grad, grey;
    };
    // A method is a wish and not an order. Under stored the bitmaps are still packed, since a
    // bitmap stored as it is fails verify. lzss applies to all four files, even the noise. spb
    // gives the same result as auto for these files: SPB for the colour picture and LZSS for the
    // grey one.
    for (Case c : {Case{"auto", MethodLzss, MethodStored, MethodSpb, MethodLzss},
                   Case{"stored", MethodStored, MethodStored, MethodSpb, MethodLzss},
                   Case{"lzss", MethodLzss, MethodLzss, MethodLzss, MethodLzss},
                   Case{"spb", MethodLzss, MethodStored, MethodSpb, MethodLzss}}) {
        GameDir src;
        write_sources(src);
        TestEngine engine;
        RunResult r = arc({"create", "--method", c.method, engine.dir().file("arc.kla"), src.path()});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find("[5/5]"), std::string::npos) << r.err;  // progress, a line an entry
        engine.state().resources.archives.enabled = true;
        // An entry that is not found gives -1, which matches no method, so the comparison fails
        // without reading an empty optional.
        auto method = [&](const std::string& name) {
            std::optional<ArchiveEntry> e = find_archive_entry(engine.state(), name);
            return e ? static_cast<int>(e->method) : -1;
        };
        EXPECT_EQ(method("story.txt"), c.story) << c.method;
        EXPECT_EQ(method("noise.bin"), c.noise) << c.method;
        // Lookups ignore case and take either slash, so these spellings differ from the source
        // files on purpose.
        EXPECT_EQ(method("PICTURES\\grad.bmp"), c.grad) << c.method;
        EXPECT_EQ(method("pictures/grey.bmp"), c.grey) << c.method;
        EXPECT_EQ(bytes_of(read_resource(engine.state(), "Story.txt")), kStory);
        EXPECT_EQ(bytes_of(read_resource(engine.state(), "noise.bin")), noise(2000));
        EXPECT_EQ(bytes_of(read_resource(engine.state(), to_sjis("SUB\\日本語.TXT"))), "japanese name");
        EXPECT_EQ(bytes_of(read_resource(engine.state(), "pictures\\grey.bmp")), bmp_file(gradient(16, 16), 8));
        std::string grad = bytes_of(read_resource(engine.state(), "pictures\\grad.bmp"));
        std::string original = bmp_file(gradient(64, 48));
        // The first 54 bytes are the two BMP headers, 14 and 40 bytes, and are left out, so only
        // the pixel data must survive SPB. The size check has to stop the test first: substr(54)
        // throws on a shorter string such as the marker for a missing entry.
        ASSERT_EQ(grad.size(), original.size()) << c.method;
        EXPECT_EQ(grad.substr(54), original.substr(54)) << c.method;
    }
}

TEST(KaleidArc, ListsAndExtracts) {
    GameDir src, work;
    write_sources(src);
    std::string archive = work.file("arc.kla");
    ASSERT_EQ(arc({"create", "--quiet", archive, src.path()}).exit_code, 0);
    RunResult list = arc({"list", archive});
    ASSERT_EQ(list.exit_code, 0) << list.err;
    EXPECT_NE(list.out.find("spb"), std::string::npos);
    EXPECT_NE(list.out.find("pictures\\grad.bmp"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("sub\\日本語.txt"), std::string::npos) << list.out;
    RunResult out = arc({"extract", archive, work.file("out")});
    ASSERT_EQ(out.exit_code, 0) << out.err;
    EXPECT_EQ(work.read_bytes("out/story.txt"), kStory);
    EXPECT_EQ(work.read_bytes("out/noise.bin"), noise(2000));
    EXPECT_EQ(work.read_bytes("out/sub/日本語.txt"), "japanese name");
    // Extraction unpacks SPB back to a bitmap, compared past its headers as in the test above.
    EXPECT_EQ(work.read_bytes("out/pictures/grad.bmp").substr(54), bmp_file(gradient(64, 48)).substr(54));
    EXPECT_EQ(arc({"verify", "--quiet", archive}).exit_code, 0);
}

TEST(KaleidArc, ExtractionNeverLeavesItsTarget) {
    GameDir work;
    ::mkdir(work.file("outside").c_str(), 0755);
    ::mkdir(work.file("target").c_str(), 0755);
    // The link sits inside the target but points out of it, so a name without ".." can still lead
    // outside.
    ASSERT_EQ(::symlink(work.file("outside").c_str(), work.file("target/link").c_str()), 0);
    // The second name goes into a and then up twice, which ends one level above the target. The
    // fourth has a leading backslash, which is dropped, so the file lands in the target itself.
    work.write_bytes("arc.kla", kla({{"..\\up.txt", "1"},
                                     {"a\\..\\..\\up2.txt", "2"},
                                     {"link\\through.txt", "3"},
                                     {"\\rooted.txt", "4"},
                                     {"ok\\fine.txt", "5"}}));
    RunResult r = arc({"extract", work.file("arc.kla"), work.file("target")});
    // Refused entries make the exit code 1 but do not stop the run: the last two entries are still
    // extracted.
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_FALSE(work.exists("up.txt"));
    EXPECT_FALSE(work.exists("up2.txt"));
    EXPECT_FALSE(work.exists("outside/through.txt"));
    EXPECT_EQ(work.read_bytes("target/rooted.txt"), "4");
    EXPECT_EQ(work.read_bytes("target/ok/fine.txt"), "5");
}

TEST(KaleidArc, VerifyFindsWhatTheEngineTripsOver) {
    GameDir work;
    std::string story = kStory + kStory;
    struct Case {
        const char* what;
        std::string bytes;
        bool good;
    };
    // The intact archive gives the true unpacked size for its LZSS entry, while the wrong one
    // claims 5 bytes for the same data. Cutting at 12 bytes leaves an archive that ends too early.
    // An upper-case name, a repeated name and an unpacked bitmap are readable data, yet verify
    // counts them as errors.
    std::vector<Case> cases = {
        {"intact", kla({{"a.txt", "abc"}, {"b.txt", lz_compress(story), MethodLzss, static_cast<uint32_t>(story.size())}}),
         true},
        {"truncated", kla({{"a.txt", "abc"}}).substr(0, 12), false},
        {"stored picture", kla({{"a.bmp", bmp_file(gradient(2, 2))}}), false},
        {"upper-case name", kla({{"A.txt", "abc"}}), false},
        {"wrong unpacked size", kla({{"b.txt", lz_compress(story), MethodLzss, 5}}), false},
        {"repeated name", kla({{"a.txt", "abc"}, {"a.txt", "def"}}), false},
    };
    for (const Case& c : cases) {
        work.write_bytes("arc.kla", c.bytes);
        RunResult r = arc({"verify", work.file("arc.kla")});
        EXPECT_EQ(r.exit_code, c.good ? 0 : 1) << c.what << "\n" << r.err;
    }
}

TEST(KaleidArc, PrefixedAndPlainForms) {
    GameDir src;
    src.write_bytes("a.txt", kStory);
    {
        TestEngine engine;
        // The prefix length is not found out from the file: verify passes when told 3 and fails
        // without it two checks further on. Each form gets an engine of its own, so the settings
        // of one do not help the other.
        ASSERT_EQ(arc({"create", "--quiet", "--prefix", "3", engine.dir().file("arc.kla"), src.path()}).exit_code, 0);
        ArchiveSettings& a = engine.state().resources.archives;
        a.enabled = a.kl2 = a.kl3 = true;
        EXPECT_EQ(bytes_of(read_resource(engine.state(), "a.txt")), kStory);
        EXPECT_EQ(arc({"verify", "--quiet", "--prefix", "3", engine.dir().file("arc.kla")}).exit_code, 0);
        EXPECT_EQ(arc({"verify", "--quiet", engine.dir().file("arc.kla")}).exit_code, 1);
    }
    {
        TestEngine engine;
        ASSERT_EQ(arc({"create", "--quiet", "--plain", engine.dir().file("data.bin"), src.path()}).exit_code, 0);
        // A plain archive is reached through the unpacker list, whose entry pairs the archive's
        // name with a library name. The normal archive switch is not set by this block.
        engine.state().resources.archives.unpackers = {"data.bin|kaleidunarc.dll"};
        EXPECT_EQ(bytes_of(read_resource(engine.state(), "A.TXT")), kStory);
    }
}

TEST(KaleidArc, TheDemoShipsItsResourcesInAnArchive) {
    RunResult r = arc({"verify", std::string(KALEID_DEMO_DIR) + "/arc.kla"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    RunResult list = arc({"list", std::string(KALEID_DEMO_DIR) + "/arc.kla"});
    size_t at = list.out.find("gradient.bmp");
    ASSERT_NE(at, std::string::npos) << list.out;
    // Cuts out the line that holds the name, which starts with the method. On the first line rfind
    // finds no newline, and npos + 1 becomes 0, the start of the text.
    std::string row = list.out.substr(list.out.rfind('\n', at) + 1);
    EXPECT_TRUE(row.rfind("spb", 0) == 0 || row.rfind("lzss", 0) == 0) << row;
}

TEST(ArchiveCommandsRun, SettingsCommandsRunInTheirPhases) {
    GameDir dir;
    // The named folders, archive and plug-in do not exist in this game, and the run must still end
    // well, so setting them is no error by itself. The folder name ends in a backslash, which does
    // not escape the closing quote in a script.
    dir.write_script("0.txt",
                     "*define\nkla\nkl2\nkl3\nkladir \"data\\\"\narc \"x.bin|kaleidunarc.dll\"\n"
                     "spi \"plug.spi|png\"\ngame\n*start\naddkladir \"more\"\nend\n");
    RunResult r = run_kaleid(dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Replaces the script with one that uses kla after *start. The setting belongs to the *define
    // block, so the run has to fail.
    dir.write_script("0.txt", "*define\ngame\n*start\nkla\nend\n");
    r = run_kaleid(dir);
    EXPECT_EQ(r.exit_code, 1);
}

}  // namespace
}  // namespace kaleid::test
