// Files named by the script, relative to the game directory: whether one
// exists (loose or archived), reading one whole (an archived picture as its
// BMP file), creating and deleting.
#include <optional>
#include <string>
#include <vector>

#include "archive/resources.h"
#include "graphics/graphics_commands.h"

#include "engine/commands.h"
#include "engine/destinations.h"
#include "engine/errors.h"
#include "engine/game_files.h"
#include "engine/readers.h"
#include "engine/value_commands.h"
#include "engine/variables.h"
#include "graphics/floor.h"
#include "graphics/resource_files.h"
#include "platform/files.h"

namespace kaleid {
namespace {

// A string variable holds text for the script; a file beyond this is not
// text anyone meant to keep in one, and reading it could exhaust memory.
constexpr int64_t ReadFileLimit = 64 * 1024 * 1024;

void cmd_fileexist(GraphicsFloor& state) {
    int32_t number = read_numeric_destination(state, "fileexistの第一引数は数字変数です。", "エラー");
    expect_comma(state);
    std::string name = read_string(state);
    set_numeric_variable(state, number, resource_exists(state, name) ? 1 : 0);
}

// A file that is nowhere to be found leaves the variable as it was. The text
// ends at a NUL byte, as a string variable always does.
void cmd_readfile(GraphicsFloor& state) {
    int32_t number = read_string_destination(state, "readfileの第一引数は文字変数です。");
    expect_comma(state);
    std::string name = read_string(state);
    std::optional<int64_t> size = components_inside(name) ? file_size(name) : std::nullopt;
    if (size && *size > ReadFileLimit) report_error(state, "エラー", msg("ファイル%sが大きすぎます。", {name}));
    std::optional<std::vector<uint8_t>> bytes = read_resource(state, name);
    if (!bytes) return;
    if (static_cast<int64_t>(bytes->size()) > ReadFileLimit)
        report_error(state, "エラー", msg("ファイル%sが大きすぎます。", {name}));
    std::string text(bytes->begin(), bytes->end());
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    set_string_variable(state, number, std::move(text));
}

void cmd_filecreate(GraphicsFloor& state) {
    std::string name = read_string(state);
    check_game_file_name(state, name);
    std::string path = path_for_new_file(name);
    if (!path.empty()) write_file_atomic(path, "", 0);
}

// The game's own script and archives are never deleted: a script that asks
// finds them still there, as it would a file it may not delete.
void cmd_fileremove(GraphicsFloor& state) {
    std::string name = read_string(state);
    check_game_file_name(state, name);
    if (!is_game_program_file(name)) remove_file(name);
}

}  // namespace

std::span<const CommandDecl> file_commands() {
    static constexpr CommandDecl commands[] = {
        {"fileexist", CommandPhase::Game, on<cmd_fileexist>},
        {"readfile", CommandPhase::Common, on<cmd_readfile>},
        {"filecreate", CommandPhase::Common, on<cmd_filecreate>},
        {"fileremove", CommandPhase::Common, on<cmd_fileremove>},
    };
    return commands;
}

}  // namespace kaleid
