/*
 * Reads the command line into `Options` and holds the help and version texts. `parse_options` goes
 * through the arguments once from left to right and stops at the first mistake with a message in
 * `error`. It only records what was asked: even help and version are mere flags, so a mistake
 * after them still makes the call fail.
 */
#include "shell/options.h"

#include <charconv>

#include "engine/choose_rule.h"
#include <string_view>

namespace kaleid {

// Kept by hand beside the chain in `parse_options`: a new option needs an entry in both, and
// limits such as 1-8 for the scale are repeated there.
const char* usage_text() {
    return "usage: kaleid [OPTIONS] [GAME_DIR]\n"
           "Plays the game in GAME_DIR (default: the current directory).\n"
           "\n"
           "  --headless            run without window, sound device or message boxes\n"
           "  --input FILE          scripted input for headless runs\n"
           "  --auto-click          click whenever the engine waits for a click\n"
           "  --max-time MS         stop after MS milliseconds of engine time (exit 3)\n"
           "  --dump-state FILE     write the final state as JSON at exit\n"
           "  --screenshot FILE     write the window's picture at exit (FILE.png: PNG, else BMP)\n"
           "  --trace FILE          write a trace line for every command\n"
           "  --record-audio FILE   record the mixed sound as a WAV file\n"
           "  --seed N              seed of the random generator (headless default: 0)\n"
           "  --choose RULE         answer every choice and button wait: first, last, random\n"
           "                        or 0-based indices in order (e.g. 1,0,2), then the first\n"
           "  --coverage FILE       at exit write the script lines reached as an lcov tracefile\n"
           "  --scale N             open the window at N times the game's size (1-8)\n"
           "  --fullscreen          fill the screen with the window\n"
           "  --list-commands       list every built-in command with its phase\n"
           "  --command-reference   print the command reference (Markdown)\n"
           "  --version             show the version\n"
           "  --help                show this text\n";
}

// The three pieces are joined when compiling, so `KALEID_VERSION` must be defined as a quoted
// string.
const char* version_text() { return "kaleid " KALEID_VERSION "\n"; }

namespace {

// Accepts the text only if the number uses up all of it: "12" passes, while "12x", " 12", "+12"
// and an empty text fail. A partial match such as "12x" has already written 12 to `value` when it
// returns false.
template <typename T>
bool parse_whole(std::string_view text, T& value) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

// On false, the options read before the mistake stay in `out`, so the caller shouldn't use it
// then. An option given twice keeps its last value.
bool parse_options(int argc, char** argv, Options& out, std::string& error) {
    bool have_dir = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument whatever it looks like and moves `i` past it: in "--trace
        // --help", "--help" becomes the file name. The comma expressions here and below set
        // `error` and then yield false.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return error = std::string(arg) + " needs a value", false;
            into = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--auto-click") {
            out.auto_click = true;
        } else if (arg == "--list-commands") {
            out.list_commands = true;
        } else if (arg == "--command-reference") {
            out.command_reference = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--fullscreen") {
            out.fullscreen = true;
        } else if (arg == "--input") {
            if (!value(out.input_file)) return false;
        } else if (arg == "--dump-state") {
            if (!value(out.dump_state_file)) return false;
        } else if (arg == "--screenshot") {
            if (!value(out.screenshot_file)) return false;
        } else if (arg == "--trace") {
            if (!value(out.trace_file)) return false;
        } else if (arg == "--record-audio") {
            if (!value(out.record_audio_file)) return false;
        } else if (arg == "--max-time") {
            if (!value(text)) return false;
            // The sign needs its own test, since a negative number can parse as a whole one.
            if (!parse_whole(text, out.max_time_ms) || out.max_time_ms < 0)
                return error = "--max-time takes a number of milliseconds, not \"" + text + "\"", false;
        } else if (arg == "--seed") {
            if (!value(text)) return false;
            // Parsed into a local, so `out.seed` changes only for a valid number. The unsigned
            // 32-bit type sets the limits: "-1" and "4294967296" both fail in `parse_whole`.
            uint32_t seed = 0;
            if (!parse_whole(text, seed))
                return error = "--seed takes a whole number from 0 to 4294967295, not \"" + text + "\"", false;
            out.seed = seed;
        } else if (arg == "--choose") {
            if (!value(out.choose)) return false;
            // Parsed only to reject a bad rule early; the result is dropped and the text itself is
            // kept in `out.choose`.
            if (!parse_choose_rule(out.choose, 0))
                return error = "--choose takes first, last, random or indices like 0,2,1, not \"" + out.choose + "\"",
                       false;
        } else if (arg == "--coverage") {
            if (!value(out.coverage_file)) return false;
        } else if (arg == "--scale") {
            if (!value(text)) return false;
            // The range is tested after parsing, so "0" and "9" get the same message as "2x".
            if (!parse_whole(text, out.scale) || out.scale < 1 || out.scale > 8)
                return error = "--scale takes a whole number from 1 to 8, not \"" + text + "\"", false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Must stay behind all the known options, as it catches whatever else begins with a
            // dash, including the form "--scale=2".
            return error = "unknown option " + std::string(arg), false;
        } else {
            // A lone "-" or an empty argument also gets here and counts as the directory.
            // `have_dir` is kept apart from `game_dir` so that even an empty name uses up the one
            // place.
            if (have_dir) return error = "only one game directory may be given", false;
            out.game_dir = std::string(arg);
            have_dir = true;
        }
    }
    return true;
}

}  // namespace kaleid
