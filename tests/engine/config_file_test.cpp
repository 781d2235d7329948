// Reading config.txt: which lines turn the CD fade off.
#include <gtest/gtest.h>

#include <string>

#include "engine/config_file.h"

namespace kaleid::test {
namespace {

TEST(ConfigFile, CdFadeOffLines) {
    struct Case {
        std::string text;
        bool cd_fade_off;
    };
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
        {std::string(300, 'x') + "cdfadeoff\n", false},
        {std::string(254, 'x') + "\ncdfadeoff", true},
        {std::string(1, '\0') + "\ncdfadeoff", true},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_config(c.text).cd_fade_off, c.cd_fade_off) << c.text.substr(0, 20);
}

}  // namespace
}  // namespace kaleid::test
