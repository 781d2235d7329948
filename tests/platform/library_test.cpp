// Plug-in libraries come only from the game directory, and a script's
// "name.dll" is found as "name.so".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/library.h"
#include "platform/library_fixtures.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Runs each test with a fresh game directory as the working directory. That setting belongs to the
// whole process, so TearDown restores it, and does so before game_ is destroyed.
class InGameDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        char buffer[4096];
        old_ = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
        // A fatal failure here makes the framework skip the test body, so no test runs in the
        // wrong directory.
        ASSERT_EQ(::chdir(game_.path().c_str()), 0);
    }
    void TearDown() override { EXPECT_EQ(::chdir(old_.c_str()), 0); }
    GameDir game_;
    std::string old_;
};

TEST_F(InGameDirectory, DllNameIsFoundAsSharedObject) {
    std::string libm = system_math_library();
    ASSERT_FALSE(libm.empty());
    ASSERT_EQ(::mkdir(game_.file("plugin").c_str(), 0755), 0);
    // The file is lower case, while the script's name has capitals, a backslash and a DLL ending,
    // so all three must be translated.
    ASSERT_EQ(::symlink(libm.c_str(), game_.file("plugin/mathlib.so").c_str()), 0);
    std::string error;
    void* library = open_game_library("Plugin\\MathLib.DLL", &error);
    ASSERT_TRUE(library) << error;
    EXPECT_TRUE(library_export(library, "cos"));
    EXPECT_FALSE(library_export(library, "no_such_export_here"));
    close_library(library);
}

TEST_F(InGameDirectory, NamesOutsideTheGameOrNotLibrariesFail) {
    std::string libm = system_math_library();
    // This file exists under the name that junk.dll leads to, so that case fails on its content
    // and not for being missing.
    game_.write_bytes("junk.so", "this is no library");
    for (const std::string& name : {std::string("missing.dll"), std::string("junk.dll"), libm,
                                    std::string("../") + libm.substr(1), std::string("C:\\plugin.dll"),
                                    std::string("libm.so.6"), std::string()}) {
        std::string error;
        EXPECT_FALSE(open_game_library(name, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_FALSE(library_export(nullptr, "cos"));
}

}  // namespace
}  // namespace kaleid::test
