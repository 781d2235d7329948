// The command line: kaleid [OPTIONS] [GAME_DIR].
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kaleid {

struct Options {
    std::string game_dir = ".";
    bool headless = false;
    std::string input_file;
    bool auto_click = false;
    int64_t max_time_ms = -1;
    std::string dump_state_file;
    std::string screenshot_file;
    std::string trace_file;
    std::string record_audio_file;
    std::optional<uint32_t> seed;
    std::string choose;         // --choose: first, last, random or a list
    std::string coverage_file;  // --coverage: lcov tracefile of the lines reached
    int32_t scale = 1;  // the window's size in logical screens
    bool fullscreen = false;
    bool list_commands = false;
    bool command_reference = false;
    bool help = false;
    bool version = false;
};

// False with `error` set for a command line that cannot be used.
bool parse_options(int argc, char** argv, Options& out, std::string& error);
const char* usage_text();
// "kaleid VERSION", one line.
const char* version_text();

}  // namespace kaleid
