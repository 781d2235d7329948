// --choose answers every choice and button wait by its rule, reproducibly,
// and the state dump lists each answer for the tools that walk the routes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Two choices, then a button wait over three buttons; %1, %2 and %3 hold the answers.
const char* const game =
    "*define\ngame\n*start\n"
    "selnum %1,\"あ\",\"い\",\"う\"\n"
    "select \"え\",*e,\"お\",*o\n"
    "*e\nmov %2,1\ngoto *buttons\n"
    "*o\nmov %2,2\n"
    "*buttons\n"
    "btndef clear\nbtn 1,10,10,50,50,0,0\nbtn 2,100,10,50,50,0,0\nbtn 3,200,10,50,50,0,0\n"
    "btnwait %3\nend\n";

// What one run leaves behind. The values are %1 to %3 in order, and stay empty when there is no
// dump; choices holds one "options:index " entry for each answer.
struct Outcome {
    int exit_code = 0;
    std::vector<double> values;
    std::string choices;
    std::string err;
};

// Plays the script above with the given options and flattens its dump into strings and numbers
// that compare directly.
Outcome play_choosing(const std::vector<std::string>& options) {
    GameDir dir;
    dir.write_script("0.txt", game);
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--max-time", "60000"});
    RunResult r = run_kaleid(dir, args);
    Outcome o{r.exit_code, {}, {}, r.err};
    if (r.dump.empty()) return o;
    Json dump = parse_json(r.dump);
    for (int n = 1; n <= 3; ++n) {
        const Json& numeric = dump["numeric"];
        // Zero variables are left out of the dump, so a missing one is read as 0, as for %1 under
        // the rule "first".
        o.values.push_back(numeric.has(std::to_string(n)) ? numeric[std::to_string(n)].number : 0);
    }
    for (const Json& answer : dump["choices"].items)
        o.choices += std::to_string(static_cast<int>(answer[0].number)) + ":" +
                     std::to_string(static_cast<int>(answer[1].number)) + " ";
    return o;
}

TEST(Choose, RulesAnswerChoicesAndButtonWaits) {
    struct Case {
        std::string rule;
        std::vector<double> values;
        std::string choices;
    };
    // The dump counts every answer from 0, while the script sees its own numbers: in "9,0,7" the 7
    // is cut to index 2 of three buttons, logged as 3:2, and btnwait gives 3.
    for (const Case& c : std::vector<Case>{
             {"first", {0, 1, 1}, "3:0 2:0 3:0 "},
             {"last", {2, 2, 3}, "3:2 2:1 3:2 "},
             {"1,1,1", {1, 2, 2}, "3:1 2:1 3:1 "},
             {"2", {2, 1, 1}, "3:2 2:0 3:0 "},   // past the list: the first
             {"9,0,7", {2, 1, 3}, "3:2 2:0 3:2 "},  // past the options: the last
         }) {
        Outcome o = play_choosing({"--choose", c.rule});
        ASSERT_EQ(o.exit_code, 0) << c.rule << "\n" << o.err;
        EXPECT_EQ(o.values, c.values) << c.rule;
        EXPECT_EQ(o.choices, c.choices) << c.rule;
    }
}

TEST(Choose, RandomIsReproducibleWithTheSeed) {
    Outcome a = play_choosing({"--choose", "random", "--seed", "7"});
    Outcome b = play_choosing({"--choose", "random", "--seed", "7"});
    ASSERT_EQ(a.exit_code, 0) << a.err;
    EXPECT_EQ(a.choices, b.choices);
    EXPECT_EQ(a.values, b.values);
    std::vector<std::string> seen;
    // Eight seeds have 3 × 2 × 3 = 18 possible routes to pick from; two different ones are enough
    // to show that the seed matters.
    for (int seed = 0; seed < 8; ++seed)
        seen.push_back(play_choosing({"--choose", "random", "--seed", std::to_string(seed)}).choices);
    // std::unique drops only neighbouring duplicates, so the routes have to be sorted first.
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 1);
}

TEST(Choose, BadRuleIsACommandLineError) {
    // An unknown word, a gap in the list and a negative number are refused before play, with a
    // message that names the option.
    for (const char* rule : {"middle", "1,,2", "-1", ""}) {
        Outcome o = play_choosing({"--choose", rule});
        EXPECT_EQ(o.exit_code, 2) << rule;
        EXPECT_NE(o.err.find("--choose"), std::string::npos) << rule;
    }
}

}  // namespace
}  // namespace kaleid::test
