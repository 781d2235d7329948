/*
 * Reads the marked variable number that opens a storing command; both public readers share one
 * routine and differ only in the marker they demand.
 */
#include "engine/destinations.h"

#include "engine/core.h"
#include "engine/errors.h"
#include "engine/readers.h"
#include "engine/variables.h"

namespace kaleid {
namespace {

int32_t read_destination(Core& state, char marker, std::string_view message_utf8,
                         std::string_view title_utf8) {
    skip_blanks(state);
    if (current_byte(state) != marker) report_error(state, title_utf8, msg(message_utf8));
    // Reached only with the marker under ScriptPos, since report_error throws; on a mismatch
    // ScriptPos still stands on the offending byte.
    ++state.script_pos;
    return read_number(state);
}

}  // namespace

int32_t read_numeric_destination(Core& state, std::string_view message_utf8, std::string_view title_utf8) {
    return read_destination(state, '%', message_utf8, title_utf8);
}

int32_t read_string_destination(Core& state, std::string_view message_utf8, std::string_view title_utf8) {
    return read_destination(state, '$', message_utf8, title_utf8);
}

}  // namespace kaleid
