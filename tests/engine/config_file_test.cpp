// Reading config.txt: which lines turn the CD fade off.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/config_file.h"

namespace kaleid::test {
namespace {

TEST(ConfigFile, CdFadeOffLines) {
    struct Case {
        std::string_view text;
        bool cd_fade_off;
    };
    const std::string long_line = std::string(300, 'x') + "cdfadeoff\n";
    const std::string longest_line = std::string(254, 'x') + "\ncdfadeoff";
    const std::string nul_line = std::string(1, '\0') + "\ncdfadeoff";
    const Case cases[] = {
        {"", false},
        {"cdfadeoff", true},
        {"cdfadeoff\r\n", true},
        {"cdfadeoffmore", true},
        {"x\ncdfadeoff\n", true},
        {" cdfadeoff", false},
        {"CDFADEOFF", false},
        {"cdfade", false},
        // A line is read 255 bytes at a time; the rest of a longer one is dropped.
        {long_line, false},
        {longest_line, true},
        {nul_line, true},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_config(c.text).cd_fade_off, c.cd_fade_off) << c.text.substr(0, 20);
}

}  // namespace
}  // namespace kaleid::test
