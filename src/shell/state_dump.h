// What a run leaves for tools: the JSON state dump and the screenshot.
#pragma once

#include <string>

namespace kaleid {

struct EngineState;
struct Options;

enum class RunExit { End, Closed, Error, Timeout };

struct RunOutcome {
    RunExit exit = RunExit::End;
    std::string error_title;  // UTF-8
    std::string error_text;
};

// Without `with_texts` the string variables and the text shown are left out.
std::string state_dump_json(const EngineState& state, const RunOutcome& outcome, bool with_texts = true);
// Writes --dump-state and --screenshot where asked; complains on stderr and
// gives false when one of them could not be written.
bool write_exit_files(const EngineState& state, const Options& options, const RunOutcome& outcome);

}  // namespace kaleid
