// The command table: every command declared once, in name order, and a second
// declaration of a name caught when the table is built.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/commands.h"
#include "shell/game_commands.h"

namespace kaleid::test {
namespace {

bool name_before(const CommandEntry& a, const CommandEntry& b) { return a.name < b.name; }
bool same_name(const CommandEntry& a, const CommandEntry& b) { return a.name == b.name; }

TEST(CommandTable, HoldsEveryCommandOnceInNameOrder) {
    const std::vector<CommandEntry>& entries = game_command_table().entries;
    EXPECT_EQ(entries.size(), 386u);
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), name_before));
    EXPECT_EQ(std::adjacent_find(entries.begin(), entries.end(), same_name), entries.end());
}

TEST(CommandTableDeathTest, NameDeclaredTwiceAborts) {
    static constexpr CommandDecl first[] = {{"bg", CommandPhase::Game}, {"wave", CommandPhase::Game}};
    static constexpr CommandDecl second[] = {{"bg", CommandPhase::Define}};
    EXPECT_DEATH(build_command_table({first, second}), "command bg is declared twice");
}

}  // namespace
}  // namespace kaleid::test
