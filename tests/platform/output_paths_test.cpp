// Where the tools may write: names inside the game directory only, their
// directories made on the way, links out of it refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/output_paths.h"
#include "support/game_dir.h"

namespace kaleid {
namespace {

TEST(OutputPaths, NamesThatLeaveTheGameDirectory) {
    struct Case {
        const char* name;
        bool inside;
    };
    const Case cases[] = {
        {"out.bmp", true},        {"out\\a\\b.bmp", true}, {"./x.bmp", true},    {"a..b.bmp", true},
        {"..\\x.bmp", false},     {"a/../../x", false},    {"/tmp/x.bmp", false}, {"\\x.bmp", false},
        {"C:\\x.bmp", false},     {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(name_stays_in_game_directory(c.name), c.inside) << c.name;
}

// Runs in a game directory of its own, as the engine does.
class InGameDir : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override { std::filesystem::current_path(old_); }
    test::GameDir dir_, outside_;
    std::filesystem::path old_;
};

TEST_F(InGameDir, MakesMissingDirectoriesAndRefusesLinksOut) {
    std::optional<std::string> path = prepare_output_path("out\\deep\\a.bmp");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, "out/deep/a.bmp");
    EXPECT_TRUE(std::filesystem::is_directory("out/deep"));
    EXPECT_EQ(prepare_output_path("plain.bmp"), "plain.bmp");

    ASSERT_EQ(::symlink(outside_.path().c_str(), "away"), 0);
    EXPECT_FALSE(prepare_output_path("away\\a.bmp"));
    EXPECT_FALSE(prepare_output_path("away\\new\\a.bmp"));
    EXPECT_FALSE(std::filesystem::exists(outside_.path() + "/new"));  // nothing made outside
    dir_.write_bytes("file", "x");
    EXPECT_FALSE(prepare_output_path("file\\a.bmp"));  // a file is no directory
}

}  // namespace
}  // namespace kaleid
