// The commands that configure archive access. All but addkladir belong to the
// define block, so the archive settings are fixed before the game starts.
#include "archive/archive.h"
#include "archive/resources.h"
#include "engine/commands.h"
#include "shell/engine_state.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/readers.h"

namespace kaleid {
namespace {

ArchiveSettings& settings(EngineState& state) { return state.resources.archives; }

void cmd_kla(EngineState& state) { settings(state).enabled = true; }

void cmd_kl2(EngineState& state) {
    settings(state).enabled = true;
    settings(state).kl2 = true;
}

void cmd_kl3(EngineState& state) {
    settings(state).enabled = true;
    settings(state).kl3 = true;
}

void cmd_kladir(EngineState& state) { settings(state).directory = without_trailing_backslash(read_string(state)); }

void cmd_addkladir(EngineState& state) { settings(state).additional_directory = read_string(state); }

void append_plugin(EngineState& state, std::vector<std::string>& table) {
    if (table.size() >= MaxPluginEntries) report_error(state, "エラー", msg("SPI設定が多すぎます。"));
    table.push_back(ascii_lower(read_string(state)));
}

void cmd_arc(EngineState& state) { append_plugin(state, settings(state).unpackers); }

void cmd_spi(EngineState& state) { append_plugin(state, settings(state).image_plugins); }

}  // namespace

void bind_archive_commands(CommandTable& table) {
    bind_command(table, "kla", cmd_kla);
    bind_command(table, "kl2", cmd_kl2);
    bind_command(table, "kl3", cmd_kl3);
    bind_command(table, "kladir", cmd_kladir);
    bind_command(table, "addkladir", cmd_addkladir);
    bind_command(table, "arc", cmd_arc);
    bind_command(table, "spi", cmd_spi);
}

}  // namespace kaleid
