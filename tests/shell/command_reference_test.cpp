// The command reference and the command table agree: every command has its
// documentation line and every documentation line names a command.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/command_docs.h"
#include "engine/commands.h"
#include "shell/command_reference.h"
#include "shell/game_commands.h"

namespace kaleid::test {
namespace {

// Compares the command table with the list of documentation lines in both directions, then checks
// the form of those lines and the Markdown table made from them. The tests read the live tables,
// so a new command without its line fails here with the name of the command.
TEST(CommandDocs, EveryCommandIsDocumentedAndEveryDocNamesACommand) {
    const CommandTable& table = game_command_table();
    for (const CommandEntry& e : table.entries)
        EXPECT_NE(find_command_doc(e.name), nullptr)
            << e.name << " has no line in src/engine/command_docs.cpp";
    for (const CommandDoc& doc : command_docs())
        EXPECT_NE(find_command(doc.name), nullptr) << doc.name << " is documented but is no command";
    // Both lookups would still pass if one side listed a name twice; the sizes would then differ.
    EXPECT_EQ(command_docs().size(), table.entries.size());
}

TEST(CommandDocs, LinesAreSortedUniqueAndOneLineEach) {
    auto docs = command_docs();
    EXPECT_TRUE(std::is_sorted(docs.begin(), docs.end(),
                               [](const CommandDoc& a, const CommandDoc& b) { return a.name < b.name; }));
    // adjacent_find sees neighbours only, so it finds all duplicates just because the lines are
    // sorted.
    EXPECT_EQ(std::adjacent_find(docs.begin(), docs.end(),
                                 [](const CommandDoc& a, const CommandDoc& b) { return a.name == b.name; }),
              docs.end());
    for (const CommandDoc& doc : docs) {
        EXPECT_FALSE(doc.parameters.empty()) << doc.name;
        EXPECT_FALSE(doc.summary.empty()) << doc.name;
        // A newline would end the Markdown table row in the middle of a cell.
        EXPECT_EQ(doc.summary.find('\n'), std::string_view::npos) << doc.name;
        EXPECT_EQ(doc.parameters.find('\n'), std::string_view::npos) << doc.name;
    }
}

TEST(CommandReference, RowsCarryPhaseBuiltStateAndEscapedCells) {
    std::string md = command_reference_markdown();
    size_t rows = 0;
    // Counts lines whose first cell opens with a backtick, as the command names do, so a heading
    // row without one is left out.
    for (size_t at = md.find("\n| `"); at != std::string::npos; at = md.find("\n| `", at + 1)) ++rows;
    EXPECT_EQ(rows, game_command_table().entries.size());
    EXPECT_NE(md.find("| `goto` | common | built | `*label` | Jumps to a label. |\n"), std::string::npos);
    EXPECT_NE(md.find("| `game` | define | built | — |"), std::string::npos);
    // A '|' inside a cell would split the row.
    EXPECT_NE(md.find("| `arc` | define | "), std::string::npos);
    // The pipe between the two choices comes out with a backslash before it, which keeps it inside
    // its cell.
    EXPECT_NE(md.find("`\"archive\\|library\"`"), std::string::npos);
    EXPECT_EQ(md.find("(not documented)"), std::string::npos);
}

}  // namespace
}  // namespace kaleid::test
