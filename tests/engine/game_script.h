// Runs a few statements as the whole game in an in-process engine, and reads
// the variables back as UTF-8.
#pragma once

#include <string>

#include "support/game_dir.h"

namespace kaleid::test {

inline TestEngine::Outcome run_game(TestEngine& engine, const std::string& statements,
                                    const std::string& define = "") {
    engine.load("*define\n" + define + "game\n*start\n" + statements + "\nend\n");
    return engine.run();
}

inline int32_t numeric(TestEngine& engine, int32_t n) { return engine.state().variables.numeric[n]; }
inline std::string text(TestEngine& engine, int32_t n) { return to_utf8(engine.state().variables.strings[n]); }

}  // namespace kaleid::test
