// A whole game run by the real binary with scripted input: the script's game
// part (and optionally its define part) and the input file's lines.
#pragma once

#include <string>

#include "support/game_dir.h"

namespace kaleid::test {

struct Played {
    int exit_code;
    Json dump;
    std::string err;
};

inline Played play_scripted(const std::string& define, const std::string& game_script, const std::string& input) {
    GameDir game;
    game.write_script("0.txt", "*define\n" + define + "game\n*start\n" + game_script);
    game.write_bytes("input.txt", input);
    RunResult r = run_kaleid(game, {"--input", game.file("input.txt"), "--max-time", "60000"});
    return {r.exit_code, r.dump.empty() ? Json{} : parse_json(r.dump), r.err};
}

// A numeric variable of the final state dump.
inline double dumped_numeric(const Played& p, int n) { return p.dump["numeric"][std::to_string(n)].number; }

}  // namespace kaleid::test
