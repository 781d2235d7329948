// The commands that run plug-in libraries: a command library once, the
// layer plug-ins set up at define time and spoken to while the game runs.
#include "plugin/plugin_commands.h"

#include <kaleid/plugin.h>

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/readers.h"
#include "engine/return_values.h"
#include "graphics/screen.h"
#include "plugin/floor.h"
#include "plugin/library_names.h"
#include "plugin/plugin_call.h"
#include "plugin/plugin_handles.h"
#include "sound/library_cache.h"

namespace kaleid {
namespace {

// A name that is not allowed gives null, just like a library without the export, so callers need a
// single test for both.
void* plugin_export(PluginFloor& state, const std::string& library, const char* name) {
    if (!plugin_library_allowed(library)) return nullptr;
    return library_function(state, library, name);
}

void repaint_whole_window(PluginFloor& state) {
    const int32_t w = state.script.screen_width, h = state.script.screen_height;
    copy_surface_area(state.screen.display, state.screen.window_buffer, {0, 0, w - 1, h - 1}, 0, 0);
    present_window(state, {0, 0, w - 1, h - 1});
}

void keep_results(PluginFloor& state, int result, const ResultText& text) {
    set_return_number(state, result);
    set_return_string(state, text.text());
}

void cmd_exec_dll(PluginFloor& state) {
    // The first '/' splits the string: "a.dll/x/y" names the library "a.dll" with the options
    // "x/y".
    const LibraryName name = split_library_name(read_string(state));
    auto main = reinterpret_cast<KaleidPlugInMainFunction>(plugin_export(state, name.library, "KaleidPlugInMain"));
    // The code below counts on report_error not returning, since main is then called without
    // another test.
    if (!main) report_error(state, "エラー", msg("exec_dllへのDLL指定が不正です"));
    int result = 0;
    ResultText text;
    state.plugins.running = true;
    PluginCall call(state);
    const int repaint = main(instance_handle(state), window_handle(state), name.options.c_str(), &result, text.data());
    // Cleared before finish(), which may throw; otherwise the window would stay left to a library
    // that has already returned.
    state.plugins.running = false;
    // Also ahead of finish(), so the script's return values are stored even when an export kept an
    // exception back.
    keep_results(state, result, text);
    call.finish();
    // Only the exact value 1 asks for the repaint, unlike the layer functions, where any nonzero
    // result counts as a change.
    if (repaint == 1) repaint_whole_window(state);
}

// Hands out a reference, so a bad number has to end in report_error; the index below is not
// checked again.
LayerEntry& layer_of(PluginFloor& state, int32_t layer) {
    if (layer < 0 || layer >= LayerCount) report_error(state, "エラー", msg("レイヤ番号が不正です"));
    return state.plugins.layers.entries[static_cast<size_t>(layer)];
}

void cmd_setlayer(PluginFloor& state) {
    LayerEntry& entry = layer_of(state, read_number(state));
    expect_comma(state);
    const int32_t interval = read_number(state);
    expect_comma(state);
    const LibraryName name = split_library_name(read_string(state));
    // The arguments are all read by now, so replacing the entry cannot leave it half set by a
    // reading error. The fresh entry also drops the last_tick of a layer set earlier under this
    // number.
    entry = LayerEntry{};
    entry.interval = interval;
    entry.options = name.options;
    // A refused library name raises no error here: all five entry points become null, and the
    // initialize, tick, draw and finalize passes skip the layer.
    entry.initialize = plugin_export(state, name.library, "Initialize");
    entry.finalize = plugin_export(state, name.library, "Finalize");
    entry.timer = plugin_export(state, name.library, "Timer");
    entry.draw = plugin_export(state, name.library, "Draw");
    entry.message = plugin_export(state, name.library, "Message");
}

void cmd_layermessage(PluginFloor& state) {
    LayerEntry& entry = layer_of(state, read_number(state));
    expect_comma(state);
    // Held in a local string, because the plug-in gets a bare pointer to its characters for the
    // length of the call.
    const std::string message = read_string(state);
    if (!entry.message) report_error(state, "エラー", msg("そのレイヤにはメッセージ関数がありません。"));
    int result = 0;
    ResultText text;
    PluginCall call(state);
    const int changed = reinterpret_cast<KaleidLayerMessageFunction>(entry.message)(message.c_str(), &result, text.data());
    keep_results(state, result, text);
    call.finish();
    if (changed) mark_whole_screen(state);
}

}  // namespace

std::span<const CommandDecl> plugin_commands() {
    // Static, so the returned span still points at live entries after the function ends.
    static constexpr CommandDecl commands[] = {
        {"exec_dll", CommandPhase::Common, on<cmd_exec_dll>},
        {"layermessage", CommandPhase::Game, on<cmd_layermessage>},
        {"setlayer", CommandPhase::Define, on<cmd_setlayer>},
    };
    return commands;
}

}  // namespace kaleid
