// Runs a few statements as the whole game in an in-process engine, reads the
// variables back as UTF-8, and checks tables of such runs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_dir.h"

namespace kaleid::test {

inline TestEngine::Outcome run_game(TestEngine& engine, const std::string& statements,
                                    const std::string& define = "") {
    engine.load("*define\n" + define + "game\n*start\n" + statements + "\nend\n");
    return engine.run();
}

inline int32_t numeric(TestEngine& engine, int32_t n) { return engine.state().variables.numeric[n]; }
inline std::string text(TestEngine& engine, int32_t n) { return to_utf8(engine.state().variables.strings[n]); }

struct NumericCase {
    const char* statements;
    int32_t expected;  // %0 afterwards
};
struct StringCase {
    const char* statements;
    const char* expected;  // $0 afterwards, UTF-8
};
struct ErrorCase {
    const char* statements;
    const char* title;
    const char* message;  // part of the report's text
};

// Each case runs in an engine of its own.
inline void expect_numeric_results(const std::vector<NumericCase>& cases) {
    for (const NumericCase& c : cases) {
        TestEngine engine;
        TestEngine::Outcome outcome = run_game(engine, c.statements);
        ASSERT_FALSE(outcome.error) << c.statements << ": " << outcome.text;
        EXPECT_EQ(numeric(engine, 0), c.expected) << c.statements;
    }
}

inline void expect_string_results(const std::vector<StringCase>& cases) {
    for (const StringCase& c : cases) {
        TestEngine engine;
        TestEngine::Outcome outcome = run_game(engine, c.statements);
        ASSERT_FALSE(outcome.error) << c.statements << ": " << outcome.text;
        EXPECT_EQ(text(engine, 0), c.expected) << c.statements;
    }
}

inline void expect_errors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        TestEngine engine;
        TestEngine::Outcome outcome = run_game(engine, c.statements);
        ASSERT_TRUE(outcome.error) << c.statements;
        EXPECT_EQ(outcome.title, c.title) << c.statements;
        EXPECT_NE(outcome.text.find(c.message), std::string::npos) << c.statements << ": " << outcome.text;
    }
}

}  // namespace kaleid::test
