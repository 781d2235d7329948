// Splitting Windows command lines into argument vectors, and starting and
// reaping programs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/process.h"
#include "support/game_dir.h"

namespace kaleid {
namespace {

// Feeds split_command_line strings with known answers, then drives start_process and process_ended
// through the life of a real child. The splitting tests compare whole argument vectors, so a lost
// empty argument fails as surely as a wrong one. The child test needs the program "true" on the
// search path.
TEST(Process, SplitsCommandLinesByTheWindowsRules) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"  prog\t a   b  ", {"prog", "a", "b"}},
        {"", {}},
        {"   ", {}},
        {R"("C:\Program Files\x.exe" "a b" c)", {R"(C:\Program Files\x.exe)", "a b", "c"}},
        {R"(C:\dir\prog.exe a\b c\\d)", {R"(C:\dir\prog.exe)", R"(a\b)", R"(c\\d)"}},
        {R"(p a\"b)", {"p", R"(a"b)"}},
        {R"(p a\\"b c")", {"p", R"(a\b c)"}},
        {R"(p a\\\"b)", {"p", R"(a\"b)"}},
        {R"(p "a""b" "")", {"p", R"(a"b)", ""}},
        {R"(p x"y z"w)", {"p", "xy zw"}},
        {R"(p "unterminated arg)", {"p", "unterminated arg"}},
        {"prog ; rm -rf / $(touch x) `id` | cat > out && echo", {"prog", ";", "rm", "-rf", "/", "$(touch", "x)", "`id`", "|", "cat", ">", "out", "&&", "echo"}},
    };
    // Backslashes count as escapes just before a quote: in a\\"b c" the pair halves to one and the
    // quote opens, giving a\b c, while a\\\"b gives one backslash and a literal quote.
    for (const Case& c : cases) EXPECT_EQ(split_command_line(c.line), c.args) << c.line;
}

TEST(Process, TwoByteCharactersAreNeverSplit) {
    // 表 is 95 5C: its second byte is a backslash that must not escape the quote.
    std::string line = test::to_sjis("p 表\"x y\" \"ソ\"");
    std::vector<std::string> args = split_command_line(line);
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(test::to_utf8(args[1]), "表x y");
    EXPECT_EQ(test::to_utf8(args[2]), "ソ");
}

TEST(Process, StartsAndReapsPrograms) {
    std::optional<ChildProcess> child = start_process({"true"});
    ASSERT_TRUE(child);
    // The deadline keeps a child that never ends from hanging the test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!process_ended(*child) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop also stops at the deadline, so the pid of -1 is what shows that process_ended saw
    // the end.
    EXPECT_EQ(child->pid, -1);
    EXPECT_FALSE(start_process({"kaleid-no-such-program-anywhere"}));
    EXPECT_FALSE(start_process({}));
}

}  // namespace
}  // namespace kaleid
