// --coverage: the lines a run reached as an lcov tracefile, with UTF-8 copies
// of the script files beside it that genhtml renders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/game_dir.h"

namespace kaleid::test {
namespace {

std::string slurp_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// DA lines of the record whose SF ends in `file`: line → count.
std::map<int, int> counts_of(const std::string& info, const std::string& file) {
    std::map<int, int> out;
    std::istringstream in(info);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("SF:", 0) == 0) inside = line.size() >= file.size() && line.ends_with("/" + file);
        if (inside && line.rfind("DA:", 0) == 0) {
            size_t comma = line.find(',');
            out[std::stoi(line.substr(3, comma - 3))] = std::stoi(line.substr(comma + 1));
        }
    }
    return out;
}

// Line numbers:          1         2       3     4
const char* const game = "*define\ngame\n*start\nmov %1,1\n"
                         // 5                            6                 7
                         "select \"あ\",*a,\"い\",*b\n;comment\n\n"
                         // 8  9           10   11  12          13
                         "*a\nmov %2,1:mov %3,1\nend\n*b\nmov %2,2\n「い」\\\n"
                         // 14
                         "end\n";

TEST(Coverage, ListsTheRouteTakenAndNoneOfTheOthers) {
    struct Case {
        const char* choose;
        std::map<int, int> expected;
    };
    for (const Case& c : {Case{"0", {{2, 1}, {4, 1}, {5, 1}, {9, 1}, {10, 1}, {12, 0}, {13, 0}, {14, 0}}},
                          Case{"1", {{2, 1}, {4, 1}, {5, 1}, {9, 0}, {10, 0}, {12, 1}, {13, 1}, {14, 1}}}}) {
        GameDir dir;
        dir.write_script("0.txt", game);
        std::filesystem::create_directories(dir.file("out"));
        RunResult r = run_kaleid(dir, {"--auto-click", "--choose", c.choose, "--coverage", dir.file("out/run.info")});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::string info = slurp_file(dir.file("out/run.info"));
        EXPECT_EQ(counts_of(info, "0.txt"), c.expected) << info;
        EXPECT_NE(info.find("end_of_record"), std::string::npos);
        std::string copy = slurp_file(dir.file("out/kaleid-scripts/0.txt"));
        EXPECT_EQ(copy.substr(0, copy.find("\n*a\n") + 1), "*define\ngame\n*start\nmov %1,1\nselect \"あ\",*a,\"い\",*b\n;comment\n\n");
    }
}

TEST(Coverage, GenhtmlRendersAndLcovMergesRuns) {
    if (std::system("command -v genhtml >/dev/null 2>&1 && command -v lcov >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "lcov is not installed";
    GameDir dir;
    dir.write_script("0.txt", game);
    std::filesystem::create_directories(dir.file("out"));
    for (const char* choose : {"0", "1"}) {
        RunResult r = run_kaleid(dir, {"--auto-click", "--choose", choose, "--coverage",
                                       dir.file(std::string("out/") + choose + ".info")});
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    std::string out = dir.file("out");
    std::string merge = "lcov -q -a " + out + "/0.info -a " + out + "/1.info -o " + out + "/all.info >" + out + "/lcov.log 2>&1";
    ASSERT_EQ(std::system(merge.c_str()), 0) << slurp_file(out + "/lcov.log");
    std::map<int, int> all = counts_of(slurp_file(out + "/all.info"), "0.txt");
    for (int line : {4, 9, 12, 14}) EXPECT_GE(all[line], 1) << line;
    std::string render = "genhtml -q -o " + out + "/html " + out + "/all.info >" + out + "/genhtml.log 2>&1";
    ASSERT_EQ(std::system(render.c_str()), 0) << slurp_file(out + "/genhtml.log");
    EXPECT_TRUE(std::filesystem::exists(out + "/html/index.html"));
}

}  // namespace
}  // namespace kaleid::test
