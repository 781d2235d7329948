// The author's documentation says what the engine does: the command reference
// is the one the engine prints, and the guide's tiny game, taken from the
// guide's own code block, runs with the guide's command line as it says.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "support/game_dir.h"

namespace kaleid::test {
namespace {

std::string source_file(const std::string& relative) {
    std::ifstream in(std::string(KALEID_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first capture of `pattern` in the guide, or "" (which fails the test).
std::string from_guide(const std::string& guide, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(guide, m, std::regex(pattern))) return "";
    return m[1].str();
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(Docs, CommandReferenceIsWhatTheEnginePrints) {
    RunResult r = run_program({KALEID_BINARY_PATH, "--command-reference"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.out == source_file("docs/commands.md"))
        << "docs/commands.md is out of date; regenerate it with\n"
           "  build/release/kaleid --command-reference > docs/commands.md";
}

TEST(Docs, GuideGameRunsAsTheGuideSays) {
    const std::string guide = source_file("docs/authoring.md");
    const std::string script = from_guide(guide, "```kaleid\\n([\\s\\S]*?)```");
    ASSERT_FALSE(script.empty()) << "no ```kaleid block in docs/authoring.md";
    std::vector<std::string> command = words(from_guide(guide, "\\n(build/release/kaleid --headless[^\\n]*)\\n"));
    ASSERT_GE(command.size(), 3u) << "no headless command line in docs/authoring.md";
    const std::string trace_line = from_guide(guide, "`(0\\.txt line:[0-9]+ 命令:[a-z]+)`");
    const int end_line = std::stoi("0" + from_guide(guide, "\"position\": \\{\"file\": \"0\\.txt\", \"line\": ([0-9]+)\\}"));

    // Both ways the guide offers of saving the script.
    const std::vector<std::pair<const char*, std::string>> encodings = {
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + script},
        {"Shift_JIS", to_sjis(script)},
    };
    for (const auto& [what, bytes] : encodings) {
        SCOPED_TRACE(what);
        GameDir game, io;
        game.write_bytes("0.txt", bytes);
        // The guide's options, with its file names put into a scratch directory
        // and its game directory replaced by this one.
        std::vector<std::string> argv = {KALEID_BINARY_PATH};
        for (size_t i = 1; i + 1 < command.size(); ++i)
            argv.push_back(command[i].starts_with("--") ? command[i] : io.file(command[i]));
        argv.insert(argv.end(), {"--trace", io.file("trace.txt"), game.path()});
        RunResult r = run_program(argv);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err.find("UTF-8"), std::string::npos) << r.err;  // no encoding notice

        Json dump = parse_json(io.read_bytes("state.json"));
        EXPECT_EQ(dump["exit"].text, "end");
        EXPECT_EQ(dump["numeric"]["1"].number, 3);
        EXPECT_EQ(dump["string"]["0"].text, "ミナ");
        EXPECT_EQ(dump["position"]["line"].number, end_line);
        ASSERT_EQ(dump["text"].items.size(), 3u);
        EXPECT_EQ(dump["text"][1].text, "「星が３つ見える。」\\");  // as the guide quotes it
        EXPECT_NE(guide.find("「星が３つ見える。」\\`"), std::string::npos);
        EXPECT_EQ(dump["text"][2].text, "#ff8080「おしまい。」\\");  // the good ending

        // The white sky above the dark window: white times the window's tint.
        std::string shot = io.read_bytes("shot.bmp");
        ASSERT_EQ(shot.size(), 54u + 640 * 3 * 480);
        auto pixel = [&](int x, int y) {
            size_t at = 54 + static_cast<size_t>(479 - y) * 640 * 3 + static_cast<size_t>(x) * 3;
            return std::string(shot, at, 3);
        };
        EXPECT_EQ(pixel(10, 10), "\xFF\xFF\xFF");
        EXPECT_EQ(pixel(300, 460), std::string("\x60\x40\x40", 3));  // blue, green, red of #404060

        ASSERT_FALSE(trace_line.empty());
        EXPECT_NE(io.read_bytes("trace.txt").find(trace_line + "\n"), std::string::npos) << trace_line;
    }
}

}  // namespace
}  // namespace kaleid::test
