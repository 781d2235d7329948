// Helpers shared by the script engine's tests: whole scripts run in process,
// and readers called at a place of a loaded script.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/errors.h"
#include "support/game_dir.h"

namespace kaleid::test {

// An engine that has run "*define\n<define>game\n*start\n<game>" to its end.
struct ScriptRun {
    std::unique_ptr<TestEngine> engine = std::make_unique<TestEngine>();
    TestEngine::Outcome outcome;

    EngineState& state() { return engine->state(); }
    int32_t num(int32_t n) { return state().variables.numeric[n]; }
    std::string str(int32_t n) { return to_utf8(state().variables.strings[n]); }
    // The message of an error report: the text before the location line.
    std::string message() const { return outcome.text.substr(0, outcome.text.find("\n\n")); }
};

inline std::unique_ptr<ScriptRun> run_script(const std::string& define, const std::string& game) {
    auto run = std::make_unique<ScriptRun>();
    run->engine->load("*define\n" + define + "game\n*start\n" + game);
    run->outcome = run->engine->run();
    return run;
}

// A game that must end with `end` and no error.
inline std::unique_ptr<ScriptRun> run_game(const std::string& game,
                                           const std::string& define = "") {
    auto run = run_script(define, game + "end\n");
    EXPECT_FALSE(run->outcome.error) << run->outcome.title << ": " << run->outcome.text;
    return run;
}

// The numeric variables a run must have left, as {number, value} pairs.
inline void expect_numbers(ScriptRun& run,
                           std::initializer_list<std::pair<int32_t, int32_t>> expected) {
    for (auto [number, value] : expected) EXPECT_EQ(run.num(number), value) << "%" << number;
}

// Text shown by the run, joined.
inline std::string shown_text(ScriptRun& run) {
    std::string out;
    for (const std::string& segment : run.state().text_output.transcript) out += to_utf8(segment);
    return out;
}

struct ReaderError {
    bool thrown = false;
    std::string title;
    std::string message;
};

// Runs `read` and returns the error it reported, if any.
inline ReaderError error_of(const std::function<void()>& read) {
    ReaderError e;
    try {
        read();
    } catch (const ScriptError& error) {
        e.thrown = true;
        e.title = to_utf8(error.title);
        std::string text = to_utf8(error.text);
        e.message = text.substr(0, text.find("\n\n"));
    }
    return e;
}

}  // namespace kaleid::test
