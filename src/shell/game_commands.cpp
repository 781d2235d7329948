/*
 * Joins the command lists of the layers into one table and installs it for the core. The
 * EngineState constructor calls it, so the commands are in place before a script is loaded, and
 * the command listing on the command line prints the same table without building a game.
 */
#include "shell/game_commands.h"

#include "archive/archive_commands.h"
#include "engine/commands.h"
#include "engine/control_flow.h"
#include "engine/expressions.h"
#include "engine/value_commands.h"
#include "engine/variables.h"
#include "graphics/effects.h"
#include "graphics/graphics_commands.h"
#include "graphics/image_tools.h"
#include "graphics/scene.h"
#include "interaction/button_commands.h"
#include "interaction/input_commands.h"
#include "interaction/traps.h"
#include "plugin/plugin_commands.h"
#include "save/save_commands.h"
#include "shell/menu_commands.h"
#include "shell/shell_commands.h"
#include "sound/sound_commands.h"
#include "text/button_wait_commands.h"
#include "text/choice_commands.h"
#include "text/click_wait.h"
#include "text/log_commands.h"
#include "text/text_commands.h"

namespace kaleid {

const CommandTable& game_command_table() {
    // A function-local static is built once, on the first call, and lives until the process ends,
    // so the reference handed out stays valid.
    static const CommandTable table = build_command_table({
        engine_commands(), condition_commands(), control_flow_commands(), variable_commands(),
        value_commands(), string_commands(), environment_commands(), program_commands(),
        archive_commands(), graphics_commands(), file_commands(), sprite_commands(), scene_commands(),
        drawing_commands(), filter_commands(), blt_commands(),
        effect_commands(), image_tool_commands(), sound_commands(), music_commands(), volume_commands(),
        interaction_commands(), trap_commands(), button_commands(), text_commands(), click_wait_commands(),
        choice_commands(), button_wait_commands(), log_commands(),
        save_commands(), plugin_commands(), shell_commands(), window_commands(), menu_commands(), system_menu_commands(),
        unbuilt_commands(),
    });
    // Runs on each call, not only the first; a repeated call installs the same table again.
    install_command_table(table);
    return table;
}

}  // namespace kaleid
