/*
 * Carries out the script commands for saving: writing and loading slots, asking whether and when
 * one was saved, and setting the folder, the menu texts and the number of slots. A handler reads
 * its arguments in script order, with expect_comma between them, and then changes the save state
 * or calls a slot function. Negative slot numbers are turned away here before any slot function
 * sees them. The handlers are private; save_commands() gives them out as a table of name, phase
 * and function.
 */
#include "save/save_commands.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/commands.h"
#include "engine/destinations.h"
#include "engine/labels.h"
#include "engine/readers.h"
#include "engine/return_values.h"
#include "engine/save_points.h"
#include "engine/variables.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "save/save_record.h"
#include "save/save_slots.h"
#include "text/floor.h"

namespace kaleid {
namespace {

constexpr int32_t MaxMenuSlots = 20;

// Keeps whole characters up to SavedStringBytes. Were the limit 5, a text of three two-byte
// characters would be cut to 4 bytes, since the third would end at 6.
std::string cut_to_field(std::string text) {
    size_t end = 0;
    while (end < text.size()) {
        uint8_t c = static_cast<uint8_t>(text[end]);
        size_t step = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
        if (end + step > SavedStringBytes) break;
        end += step;
    }
    // A lead byte at the very end of the text still counts as two, which puts end one past the
    // size; the minimum keeps resize from adding a zero byte.
    text.resize(std::min(end, text.size()));
    return text;
}

void cmd_savegame(TextFloor& state) {
    int32_t slot = read_number(state);
    // A negative number names no slot file.
    if (slot < 0) {
        set_return_number(state, 1);
        return;
    }
    save_slot(state, slot);
}

void cmd_loadgame(TextFloor& state) {
    int32_t slot = read_number(state);
    // A failed load skips the two flags below, as they belong only to a game that has just been
    // replaced.
    if (slot < 0 || !load_slot(state, slot)) return;
    // The wait or text output the load came from ends at once; returning
    // from it adds no click wait.
    state.control_flow.right_click_subroutine_started = true;
    state.control_flow.interrupted_wait_kind = InterruptedWait::Choice;
}

void cmd_loadgosub(TextFloor& state) {
    // The label is stored before the flag is raised, so load_gosub is not switched on without a
    // label to go to.
    state.save.load_gosub_label = read_label(state);
    state.save.load_gosub = true;
}

// Saves stay inside the game directory: a folder named from the root, with a
// drive letter or climbing out with ".." is not taken.
bool inside_game_directory(std::string_view dir) {
    if (!dir.empty() && (dir[0] == '\\' || dir[0] == '/')) return false;
    // Any colon is refused, not just one after a leading letter; "C:save" has no leading separator
    // and would pass the test above.
    if (dir.find(':') != std::string_view::npos) return false;
    // Whole components are compared, so a folder called "..old" is accepted while ".." as a
    // component is not.
    for (const std::string& part : split_components(dir))
        if (part == "..") return false;
    return true;
}

void cmd_savedir(TextFloor& state) {
    std::string dir = cut_to_field(read_string(state));
    state.file_log = NameLog{};
    state.label_log = NameLog{};
    if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    if (!inside_game_directory(dir)) {
        std::fprintf(stderr, "kaleid: savedir outside the game directory is ignored; saves stay in it\n");
        // The script is not stopped: the empty name stands for the game directory itself.
        dir.clear();
    }
    state.save.directory = dir;
}

void cmd_savefileexist(TextFloor& state) {
    int32_t number = read_numeric_destination(state, "savefileexistの第一引数は数字変数です。", "エラー");
    expect_comma(state);
    int32_t slot = read_number(state);
    // The sign is tested first, so a negative number gives 0 without a path being looked up.
    set_numeric_variable(state, number, slot >= 0 && existing_slot_path(state, slot) ? 1 : 0);
}

void cmd_savetime(TextFloor& state) {
    int32_t slot = read_number(state);
    static constexpr const char* messages[] = {"savedateの第二引数は数字変数です。", "savedateの第三引数は数字変数です。",
                                               "savedateの第四引数は数字変数です。", "savedateの第五引数は数字変数です。"};
    int32_t targets[4];
    // All four destinations are read before the slot is looked at, so the script position ends up
    // behind the whole command whether or not there is a save.
    for (int32_t i = 0; i < 4; ++i) {
        expect_comma(state);
        targets[i] = read_numeric_destination(state, messages[i]);
    }
    std::optional<std::string> path = slot >= 0 ? existing_slot_path(state, slot) : std::nullopt;
    std::optional<LocalTime> time = path ? file_modified_local_time(*path) : std::nullopt;
    if (!time) {
        // Only the month is set, to 0, which no real date has; a script can tell a missing save by
        // it. The other three variables keep their old values.
        set_numeric_variable(state, targets[0], 0);
        return;
    }
    set_numeric_variable(state, targets[0], time->month);
    set_numeric_variable(state, targets[1], time->day);
    set_numeric_variable(state, targets[2], time->hour);
    set_numeric_variable(state, targets[3], time->minute);
}

void cmd_saveon(TextFloor& state) { state.save.save_points_on = true; }

void cmd_saveoff(TextFloor& state) { disable_save_point_once(state); }

void cmd_savenumber(TextFloor& state) {
    // Out-of-range counts are pulled to the nearest limit: 0 becomes 1 and 50 becomes 20.
    state.save.slot_count = std::clamp(read_number(state), 1, MaxMenuSlots);
}

void cmd_savename(TextFloor& state) {
    SaveState& save = state.save;
    save.save_menu_title = cut_to_field(read_string(state));
    expect_comma(state);
    save.load_menu_title = cut_to_field(read_string(state));
    expect_comma(state);
    save.slot_word = cut_to_field(read_string(state));
}

}  // namespace

std::span<const CommandDecl> save_commands() {
    static constexpr CommandDecl commands[] = {
        {"loadgame", CommandPhase::Game, on<cmd_loadgame>},
        {"loadgosub", CommandPhase::Define, on<cmd_loadgosub>},
        {"savedir", CommandPhase::Define, on<cmd_savedir>},
        {"savefileexist", CommandPhase::Game, on<cmd_savefileexist>},
        {"savegame", CommandPhase::Game, on<cmd_savegame>},
        {"savename", CommandPhase::Define, on<cmd_savename>},
        {"savenumber", CommandPhase::Define, on<cmd_savenumber>},
        {"saveoff", CommandPhase::Game, on<cmd_saveoff>},
        {"saveon", CommandPhase::Game, on<cmd_saveon>},
        {"savetime", CommandPhase::Common, on<cmd_savetime>},
    };
    return commands;
}

}  // namespace kaleid
