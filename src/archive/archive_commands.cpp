// The commands that configure archive access. All but addkladir belong to the
// define block, so the archive settings are fixed before the game starts.
#include "archive/archive.h"
#include "archive/archive_commands.h"
#include "archive/resources.h"

#include "archive/floor.h"
#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/readers.h"

namespace kaleid {
namespace {

// Every handler below writes through this reference, so a change shows at once in archives_enabled
// and archive_prefix, which read the same record.
ArchiveSettings& settings(ArchiveFloor& state) { return state.resources.archives; }

void cmd_kla(ArchiveFloor& state) { settings(state).enabled = true; }

void cmd_kl2(ArchiveFloor& state) {
    settings(state).enabled = true;
    settings(state).kl2 = true;
}

// Independent of kl2: with both set, archive_prefix adds 1 and 2 to give 3 bytes before the count.
void cmd_kl3(ArchiveFloor& state) {
    settings(state).enabled = true;
    settings(state).kl3 = true;
}

void cmd_kladir(ArchiveFloor& state) { settings(state).directory = without_trailing_backslash(read_string(state)); }

// Unlike kladir, stores the string exactly as read; a later call replaces the earlier directory.
void cmd_addkladir(ArchiveFloor& state) { settings(state).additional_directory = read_string(state); }

// Each table has its own limit: with 50 entries present, the next is reported before its argument
// is read. Lower case matters because plain_archives compares the library name with a lower-case
// literal.
void append_plugin(ArchiveFloor& state, std::vector<std::string>& table) {
    if (table.size() >= MaxPluginEntries) report_error(state, "エラー", msg("SPI設定が多すぎます。"));
    table.push_back(ascii_lower(read_string(state)));
}

// Registration order is search order, and duplicates are kept.
void cmd_arc(ArchiveFloor& state) { append_plugin(state, settings(state).unpackers); }

void cmd_spi(ArchiveFloor& state) { append_plugin(state, settings(state).image_plugins); }

}  // namespace

std::span<const CommandDecl> archive_commands() {
    // Static, because the returned span only points at the table and must outlive the call.
    static constexpr CommandDecl commands[] = {
        {"kla", CommandPhase::Define, on<cmd_kla>},
        {"kl2", CommandPhase::Define, on<cmd_kl2>},
        {"kl3", CommandPhase::Define, on<cmd_kl3>},
        {"kladir", CommandPhase::Define, on<cmd_kladir>},
        {"addkladir", CommandPhase::Common, on<cmd_addkladir>},
        {"arc", CommandPhase::Define, on<cmd_arc>},
        {"spi", CommandPhase::Define, on<cmd_spi>},
    };
    return commands;
}

}  // namespace kaleid
