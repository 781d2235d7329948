// What scripts may ask of the machine: the local date and time, the registry
// (which does not exist here) and ini files in the game directory.
#include <optional>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "engine/core.h"
#include "engine/destinations.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/game_files.h"
#include "engine/ini_file.h"
#include "engine/readers.h"
#include "engine/value_commands.h"
#include "engine/variables.h"
#include "platform/files.h"
#include "platform/local_time.h"

namespace kaleid {
namespace {

// The variable numbers of date and time are expressions, unlike those of
// every other command.
int32_t read_clock_destination(Core& state, std::string_view wrong_destination) {
    skip_blanks(state);
    if (current_byte(state) != '%') report_error(state, "構文エラー", msg(wrong_destination));
    ++state.script_pos;
    // With `%1+2` the result goes to variable 3: all of `1+2` is evaluated as the number, up to
    // the comma.
    return evaluate_expression(state);
}

struct ClockDestinations {
    int32_t first, second, third;
};

// Reads all three numbers before the caller stores anything, so a destination that depends on a
// variable sees its old value: with %1 holding 5, `date %1,%%1,%3` puts the month in variable 5,
// not in the one numbered by the year.
ClockDestinations read_clock_destinations(Core& state, std::string_view first, std::string_view second,
                                          std::string_view third) {
    ClockDestinations d{};
    d.first = read_clock_destination(state, first);
    expect_comma(state);
    d.second = read_clock_destination(state, second);
    expect_comma(state);
    d.third = read_clock_destination(state, third);
    return d;
}

void cmd_date(Core& state) {
    ClockDestinations d = read_clock_destinations(state, "dateの第一引数は数字変数です。", "dateの第ニ引数は数字変数です。",
                                                  "dateの第三引数は数字変数です。");
    LocalTime now = local_time_now();
    // Two digits without padding: 1999 gives 99 and 2005 gives 5. If destinations repeat, the last
    // store wins.
    set_numeric_variable(state, d.first, now.year % 100);
    set_numeric_variable(state, d.second, now.month);
    set_numeric_variable(state, d.third, now.day);
}

void cmd_time(Core& state) {
    ClockDestinations d = read_clock_destinations(state, "timeの第一引数は数字変数です。", "timeの第ニ引数は数字変数です。",
                                                  "timeの第三引数は数字変数です。");
    // One reading serves all three values; separate readings around 10:59:59 could store 10:00:00.
    LocalTime now = local_time_now();
    set_numeric_variable(state, d.first, now.hour);
    set_numeric_variable(state, d.second, now.minute);
    set_numeric_variable(state, d.third, now.second);
}

// There is no registry: every key is missing, which reads as the empty string.
void cmd_getreg(Core& state) {
    int32_t number = read_string_destination(state, "getregの第一引数は文字変数です。");
    expect_comma(state);
    // The key's two strings are read and dropped, because reading them is what moves ScriptPos
    // past the parameters.
    read_string(state);
    expect_comma(state);
    read_string(state);
    set_string_variable(state, number, std::string());
}

void cmd_getini(Core& state) {
    int32_t number = read_string_destination(state, "getiniの第一引数は文字変数です。");
    expect_comma(state);
    std::string file = read_string(state);
    expect_comma(state);
    std::string section = read_string(state);
    expect_comma(state);
    std::string key = read_string(state);
    // Must come before the read: an error raised here ends the command with no file opened and the
    // variable unchanged.
    check_game_file_name(state, file);
    std::string value;
    // The view borrows the bytes, which live until the end of this if, while `value` owns its
    // text. When the file yields no bytes, `value` stays empty and still replaces the variable's
    // old text.
    if (std::optional<std::vector<uint8_t>> bytes = read_whole_file(file))
        value = ini_value(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), section, key);
    set_string_variable(state, number, std::move(value));
}

}  // namespace

std::span<const CommandDecl> environment_commands() {
    // Static because the returned span only refers to the array, which must outlive the call.
    static constexpr CommandDecl commands[] = {
        {"date", CommandPhase::Common, on<cmd_date>},
        {"time", CommandPhase::Common, on<cmd_time>},
        {"getreg", CommandPhase::Common, on<cmd_getreg>},
        {"getini", CommandPhase::Common, on<cmd_getini>},
    };
    return commands;
}

}  // namespace kaleid
