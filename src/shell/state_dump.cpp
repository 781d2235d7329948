/*
 * Turns the state a run ended in into the files asked for on the command line. write_exit_files
 * takes the dump, the line coverage and the screenshot in turn; a file that cannot be written is
 * named on stderr and makes the result false, but the later ones are still tried. state_dump_json
 * appends to one string, with json_string and json_key doing the quoting. Script texts go through
 * cp932_to_utf8 first, because json_string passes bytes above ASCII on as they are. An empty path
 * means that the file is not wanted.
 */
#include "shell/state_dump.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <new>

#include "engine/line_coverage.h"
#include "engine/script.h"
#include "graphics/bmp.h"
#include "graphics/screen.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/text_codec.h"
#include "shell/engine_state.h"
#include "shell/main_window.h"
#include "shell/menu_model.h"
#include "shell/options.h"

namespace kaleid {
namespace {

void json_string(std::string& out, std::string_view utf8) {
    out += '"';
    // The bytes are taken as unsigned: with a signed char the bytes of a multi-byte UTF-8
    // character would be negative and fall under the c < 0x20 test.
    for (unsigned char c : utf8) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// GCC 12 warns falsely about a chain of string concatenations here.
void json_key(std::string& out, int32_t number) {
    // JSON wants object keys to be strings, so variable 12 is written as "12" in quotes.
    out += '"';
    out += std::to_string(number);
    out += "\": ";
}

// These words are what a reader of the dump sees under "exit". A new RunExit value needs its own
// case here, or it is reported as "end".
const char* exit_name(RunExit exit) {
    switch (exit) {
        case RunExit::End: return "end";
        case RunExit::Closed: return "closed";
        case RunExit::Error: return "error";
        case RunExit::Timeout: return "timeout";
    }
    return "end";
}

// A name ending in ".png" (any case) asks for PNG; anything else gets a BMP.
bool wants_png(const std::string& path) {
    if (path.size() < 4) return false;
    // The last four characters are lowered by hand, for ASCII letters alone, so the locale plays
    // no part: "SHOT.PNG" gives ".png" and matches.
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".png";
}

// An empty result means that the picture could not be encoded; write_exit_files treats it like a
// failed write. PNG is made from 24-bit pictures only, so another depth under a .png name fails
// instead of being written in a different format.
std::vector<uint8_t> encode_screenshot(const Surface& picture, const std::string& path) {
    if (!wants_png(path)) return encode_bmp(picture);
    if (picture.bit_count != 24) return {};
    return png_encode(picture.pixels.data(), picture.width, picture.stride, picture.height);
}

}  // namespace

std::string state_dump_json(const EngineState& state, const RunOutcome& outcome, bool with_texts) {
    std::string out = "{\n  \"exit\": ";
    json_string(out, exit_name(outcome.exit));
    out += ",\n  \"numeric\": {";
    bool first = true;
    for (int32_t i = 0; i < VariableCount; ++i) {
        // Zero is left out to keep the dump short; a reader takes a missing number as 0, and a
        // missing string as empty.
        if (state.variables.numeric[i] == 0) continue;
        out += first ? "" : ", ";
        first = false;
        json_key(out, i);
        out += std::to_string(state.variables.numeric[i]);
    }
    out += "},\n  \"string\": {";
    first = true;
    // with_texts stands in the loop's condition, so without it the loop ends at once and "string"
    // is still there as an empty object. The keys of the dump stay the same either way.
    for (int32_t i = 0; i < VariableCount && with_texts; ++i) {
        if (state.variables.strings[i].empty()) continue;
        out += first ? "" : ", ";
        first = false;
        json_key(out, i);
        json_string(out, cp932_to_utf8(state.variables.strings[i]));
    }
    // The position is held within 0 to the script's length before the lookup, so one past the end
    // is reported as the end of the script.
    ScriptPosition where = locate_position(state.script, std::clamp(state.script_pos, 0, state.script.length));
    out += "},\n  \"position\": {\"file\": ";
    json_string(out, script_file_name(where.file));
    out += ", \"line\": " + std::to_string(where.line) + "},\n  \"text\": [";
    first = true;
    static const std::deque<std::string> none;
    // Without the texts the loop runs over an empty deque and "text" stays an empty list.
    for (const std::string& segment : with_texts ? state.text_output.transcript : none) {
        out += first ? "" : ", ";
        first = false;
        json_string(out, cp932_to_utf8(segment));
    }
    out += "]";
    // Under --choose: each answer as [options offered, the 0-based one taken],
    // for tools that walk the routes.
    if (!state.choose.answers.empty()) {
        out += ",\n  \"choices\": [";
        for (size_t i = 0; i < state.choose.answers.size(); ++i) {
            const ChoiceAnswer& a = state.choose.answers[i];
            // Taking the second of three options is written as [3, 1].
            out += (i ? ", [" : "[") + std::to_string(a.count) + ", " + std::to_string(a.chosen) + "]";
        }
        out += "]";
    }
    // Tells the reader that the transcript above is incomplete; it is written even when the texts
    // themselves are left out.
    if (state.text_output.transcript_dropped > 0)
        out += ",\n  \"text_dropped\": " + std::to_string(state.text_output.transcript_dropped);
    out += ",\n  \"menu\": {\"checked\": [";
    first = true;
    for (int32_t id : checked_menu_ids(state.window.menu)) {
        out += first ? "" : ", ";
        first = false;
        out += std::to_string(id);
    }
    out += std::string("], \"fullscreen\": ") + (state.window.fullscreen ? "true" : "false");
    out += std::string(", \"bar\": ") + (menu_bar_shown(state) ? "true" : "false") + "}";
    if (outcome.exit == RunExit::Error) {
        out += ",\n  \"error\": {\"title\": ";
        // The outcome's texts are UTF-8 already, unlike the script's strings, and must not be
        // converted a second time.
        json_string(out, outcome.error_title);
        out += ", \"message\": ";
        json_string(out, outcome.error_text);
        out += "}";
    }
    out += "\n}\n";
    return out;
}

bool write_exit_files(const EngineState& state, const Options& options, const RunOutcome& outcome) {
    bool written = true;
    if (!options.dump_state_file.empty()) {
        std::string json;
        try {
            json = state_dump_json(state, outcome);
        } catch (const std::bad_alloc&) {
            // Memory ran out, perhaps for the very texts the dump would copy:
            // the dump still tells how the run ended, without them.
            json = state_dump_json(state, outcome, false);
        }
        if (!write_file_atomic(options.dump_state_file, json.data(), json.size())) {
            std::fprintf(stderr, "kaleid: cannot write %s\n", options.dump_state_file.c_str());
            written = false;
        }
    }
    if (!options.coverage_file.empty() && !write_line_coverage(state, options.coverage_file)) {
        std::fprintf(stderr, "kaleid: cannot write %s\n", options.coverage_file.c_str());
        written = false;
    }
    if (!options.screenshot_file.empty()) {
        std::vector<uint8_t> picture = encode_screenshot(window_picture(state), options.screenshot_file);
        // The test for an empty picture comes first, so a failed encoding does not leave a file of
        // zero bytes.
        if (picture.empty() || !write_file_atomic(options.screenshot_file, picture.data(), picture.size())) {
            std::fprintf(stderr, "kaleid: cannot write %s\n", options.screenshot_file.c_str());
            written = false;
        } else {
            std::fprintf(stderr, "kaleid: screenshot written to %s\n", options.screenshot_file.c_str());
        }
    }
    return written;
}

}  // namespace kaleid
