#include "engine/commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/callstack.h"
#include "shell/engine_state.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/trace.h"
#include "engine/host.h"
#include "text/click_wait.h"

namespace kaleid {
namespace {

CommandTable build_table() {
    CommandTable table;
    table.entries = {
    {"abssetcursor", CommandPhase::Game},
    {"add", CommandPhase::Common},
    {"addkladir", CommandPhase::Common},
    {"allsphide", CommandPhase::Game},
    {"allspresume", CommandPhase::Game},
    {"amsp", CommandPhase::Game},
    {"arc", CommandPhase::Define},
    {"atoi", CommandPhase::Common},
    {"autoclick", CommandPhase::Game},
    {"automode", CommandPhase::Define},
    {"automode_time", CommandPhase::Common},
    {"avi", CommandPhase::Game},
    {"bar", CommandPhase::Game},
    {"barclear", CommandPhase::Game},
    {"bg", CommandPhase::Game},
    {"bgalia", CommandPhase::Define},
    {"bgm", CommandPhase::Game},
    {"bgmdownmode", CommandPhase::Common},
    {"bgmfadein", CommandPhase::Common},
    {"bgmfadeout", CommandPhase::Common},
    {"bgmonce", CommandPhase::Game},
    {"bgmsave", CommandPhase::Game},
    {"bgmstop", CommandPhase::Game},
    {"bgmvol", CommandPhase::Game},
    {"blt", CommandPhase::Game},
    {"bmpcut", CommandPhase::Common},
    {"br", CommandPhase::Game},
    {"break", CommandPhase::Common},
    {"btn", CommandPhase::Game},
    {"btnarea", CommandPhase::Game},
    {"btncancel", CommandPhase::Game},
    {"btndef", CommandPhase::Game},
    {"btndown", CommandPhase::Game},
    {"btnnowindowerase", CommandPhase::Define},
    {"btntime", CommandPhase::Game},
    {"btntime2", CommandPhase::Game},
    {"btntimer", CommandPhase::Game},
    {"btnwait", CommandPhase::Game},
    {"btnwait2", CommandPhase::Game},
    {"bw2a", CommandPhase::Common},
    {"bw2a2", CommandPhase::Common},
    {"bw2a3", CommandPhase::Common},
    {"caption", CommandPhase::Common},
    {"cdfadeout", CommandPhase::Common},
    {"cell", CommandPhase::Game},
    {"cellcheckexbtn", CommandPhase::Game},
    {"cellcheckspbtn", CommandPhase::Game},
    {"chainbmp", CommandPhase::Common},
    {"checkpage", CommandPhase::Game},
    {"chkdbg", CommandPhase::Define},
    {"chvol", CommandPhase::Game},
    {"cl", CommandPhase::Game},
    {"click", CommandPhase::Game},
    {"clickpos", CommandPhase::Game},
    {"clickstr", CommandPhase::Define},
    {"clickvoice", CommandPhase::Define},
    {"cmp", CommandPhase::Common},
    {"convgif", CommandPhase::Common},
    {"cos", CommandPhase::Common},
    {"createdebugwindow", CommandPhase::Define},
    {"createdummy", CommandPhase::Define},
    {"csel", CommandPhase::Game},
    {"cselbtn", CommandPhase::Game},
    {"cselgoto", CommandPhase::Game},
    {"csp", CommandPhase::Game},
    {"ctrlalt", CommandPhase::Define},
    {"date", CommandPhase::Common},
    {"dec", CommandPhase::Common},
    {"defaultfont", CommandPhase::Define},
    {"defaultspeed", CommandPhase::Define},
    {"defbgmvol", CommandPhase::Define},
    {"definereset", CommandPhase::Common},
    {"defmp3vol", CommandPhase::Define},
    {"defsevol", CommandPhase::Define},
    {"defsub", CommandPhase::Define},
    {"defvoicevol", CommandPhase::Define},
    {"delay", CommandPhase::Game},
    {"delbgmvol", CommandPhase::Define},
    {"delbtn", CommandPhase::Game},
    {"deletemenu", CommandPhase::Define},
    {"deletescreenshot", CommandPhase::Game},
    {"dim", CommandPhase::Define},
    {"div", CommandPhase::Common},
    {"draw", CommandPhase::Game},
    {"drawbg", CommandPhase::Game},
    {"drawbg2", CommandPhase::Game},
    {"drawclear", CommandPhase::Game},
    {"drawfill", CommandPhase::Game},
    {"drawsp", CommandPhase::Game},
    {"drawsp2", CommandPhase::Game},
    {"drawtext", CommandPhase::Game},
    {"dsound", CommandPhase::Define},
    {"dwave", CommandPhase::Game},
    {"dwaveload", CommandPhase::Game},
    {"dwaveloop", CommandPhase::Game},
    {"dwaveplay", CommandPhase::Game},
    {"dwaveplayloop", CommandPhase::Game},
    {"dwavestop", CommandPhase::Game},
    {"effect", CommandPhase::Define},
    {"effectblank", CommandPhase::Define},
    {"effectcut", CommandPhase::Define},
    {"end", CommandPhase::Common},
    {"erasetextwindow", CommandPhase::Game},
    {"errorsave", CommandPhase::Define},
    {"escoutcursor", CommandPhase::Game},
    {"exbtn", CommandPhase::Game},
    {"exbtn_d", CommandPhase::Game},
    {"exec_dll", CommandPhase::Common},
    {"existspbtn", CommandPhase::Game},
    {"filecreate", CommandPhase::Common},
    {"fileexist", CommandPhase::Game},
    {"filelog", CommandPhase::Define},
    {"fileremove", CommandPhase::Common},
    {"flushout", CommandPhase::Game},
    {"font2bmp", CommandPhase::Common},
    {"for", CommandPhase::Common},
    {"game", CommandPhase::Define},
    {"getbgmvol", CommandPhase::Game},
    {"getbtntimer", CommandPhase::Game},
    {"getcdvol", CommandPhase::Common},
    {"getcselnum", CommandPhase::Game},
    {"getcselstr", CommandPhase::Game},
    {"getcursor", CommandPhase::Game},
    {"getcursorpos", CommandPhase::Game},
    {"geteffectspeed", CommandPhase::Common},
    {"getenter", CommandPhase::Game},
    {"getfunction", CommandPhase::Game},
    {"getini", CommandPhase::Common},
    {"getinsert", CommandPhase::Game},
    {"getlog", CommandPhase::Game},
    {"getmousepos", CommandPhase::Game},
    {"getmp3vol", CommandPhase::Game},
    {"getnextline", CommandPhase::Game},
    {"getpage", CommandPhase::Game},
    {"getpageup", CommandPhase::Game},
    {"getparam", CommandPhase::Common},
    {"getreg", CommandPhase::Common},
    {"getret", CommandPhase::Game},
    {"getscreenshot", CommandPhase::Game},
    {"getsevol", CommandPhase::Game},
    {"getskipoff", CommandPhase::Game},
    {"gettab", CommandPhase::Game},
    {"gettag", CommandPhase::Common},
    {"gettext", CommandPhase::Game},
    {"gettimer", CommandPhase::Game},
    {"getversion", CommandPhase::Common},
    {"getvoicevol", CommandPhase::Game},
    {"getzxc", CommandPhase::Game},
    {"globalon", CommandPhase::Define},
    {"gosub", CommandPhase::Common},
    {"goto", CommandPhase::Common},
    {"grptest", CommandPhase::Common},
    {"humanorder", CommandPhase::Game},
    {"humanpos", CommandPhase::Define},
    {"humanz", CommandPhase::Define},
    {"if", CommandPhase::Common},
    {"inc", CommandPhase::Common},
    {"indent", CommandPhase::Game},
    {"input", CommandPhase::Game},
    {"inputnum", CommandPhase::Game},
    {"inputstr", CommandPhase::Game},
    {"insertmenu", CommandPhase::Define},
    {"intlimit", CommandPhase::Define},
    {"isdown", CommandPhase::Game},
    {"isfull", CommandPhase::Game},
    {"ispage", CommandPhase::Game},
    {"isskip", CommandPhase::Game},
    {"itoa", CommandPhase::Common},
    {"itoa2", CommandPhase::Common},
    {"jpegmode", CommandPhase::Define},
    {"jumpb", CommandPhase::Common},
    {"jumpf", CommandPhase::Common},
    {"kidokumode", CommandPhase::Common},
    {"kidokuskip", CommandPhase::Define},
    {"killmenu", CommandPhase::Define},
    {"kl2", CommandPhase::Define},
    {"kl3", CommandPhase::Define},
    {"kla", CommandPhase::Define},
    {"kladir", CommandPhase::Define},
    {"labelexist", CommandPhase::Game},
    {"labellog", CommandPhase::Define},
    {"layermessage", CommandPhase::Game},
    {"ld", CommandPhase::Game},
    {"len", CommandPhase::Common},
    {"linepage", CommandPhase::Define},
    {"linepage2", CommandPhase::Define},
    {"linkcolor", CommandPhase::Define},
    {"loadgame", CommandPhase::Game},
    {"loadgosub", CommandPhase::Define},
    {"locate", CommandPhase::Game},
    {"logsp", CommandPhase::Game},
    {"logsp2", CommandPhase::Game},
    {"logsph", CommandPhase::Game},
    {"logsph2", CommandPhase::Game},
    {"lookbackbutton", CommandPhase::Define},
    {"lookbackcolor", CommandPhase::Define},
    {"lookbackflush", CommandPhase::Game},
    {"lookbackoff", CommandPhase::Game},
    {"lookbackon", CommandPhase::Game},
    {"lookbacksp", CommandPhase::Define},
    {"lookbackvoice", CommandPhase::Define},
    {"loopbgm", CommandPhase::Game},
    {"loopbgmstop", CommandPhase::Game},
    {"lr_trap", CommandPhase::Game},
    {"lr_trap2", CommandPhase::Game},
    {"lrclick", CommandPhase::Game},
    {"lsp", CommandPhase::Game},
    {"lsph", CommandPhase::Game},
    {"maskbtn", CommandPhase::Game},
    {"maxkaisoupage", CommandPhase::Define},
    {"menu_automode", CommandPhase::Game},
    {"menu_cd_off", CommandPhase::Game},
    {"menu_cd_on", CommandPhase::Game},
    {"menu_click_def", CommandPhase::Game},
    {"menu_click_page", CommandPhase::Game},
    {"menu_dwavvol", CommandPhase::Game},
    {"menu_end", CommandPhase::Game},
    {"menu_full", CommandPhase::Game},
    {"menu_window", CommandPhase::Game},
    {"menuselectcolor", CommandPhase::Define},
    {"menuselectvoice", CommandPhase::Define},
    {"menusetwindow", CommandPhase::Define},
    {"mesbox", CommandPhase::Common},
    {"mid", CommandPhase::Common},
    {"minimizewindow", CommandPhase::Game},
    {"mod", CommandPhase::Common},
    {"mode_ext", CommandPhase::Define},
    {"mode_lumen", CommandPhase::Define},
    {"mode_verso", CommandPhase::Define},
    {"mode_wave_demo", CommandPhase::Define},
    {"monocro", CommandPhase::Game},
    {"mousecursor", CommandPhase::Common},
    {"mov", CommandPhase::Common},
    {"mov10", CommandPhase::Common},
    {"mov3", CommandPhase::Common},
    {"mov4", CommandPhase::Common},
    {"mov5", CommandPhase::Common},
    {"mov6", CommandPhase::Common},
    {"mov7", CommandPhase::Common},
    {"mov8", CommandPhase::Common},
    {"mov9", CommandPhase::Common},
    {"movemousecursor", CommandPhase::Game},
    {"movie", CommandPhase::Game},
    {"movl", CommandPhase::Common},
    {"mp3", CommandPhase::Game},
    {"mp3fadein", CommandPhase::Common},
    {"mp3fadeout", CommandPhase::Common},
    {"mp3loop", CommandPhase::Game},
    {"mp3save", CommandPhase::Game},
    {"mp3stop", CommandPhase::Game},
    {"mp3vol", CommandPhase::Game},
    {"mpegplay", CommandPhase::Game},
    {"mpegplay2", CommandPhase::Game},
    {"msp", CommandPhase::Game},
    {"mul", CommandPhase::Common},
    {"nega", CommandPhase::Game},
    {"next", CommandPhase::Common},
    {"nodv", CommandPhase::Define},
    {"noloaderror", CommandPhase::Define},
    {"noreturn", CommandPhase::Common},
    {"noteraseman", CommandPhase::Define},
    {"notif", CommandPhase::Common},
    {"numalias", CommandPhase::Define},
    {"ofscpy", CommandPhase::Game},
    {"okcancelbox", CommandPhase::Common},
    {"play", CommandPhase::Game},
    {"playonce", CommandPhase::Game},
    {"playstop", CommandPhase::Game},
    {"pretextgosub", CommandPhase::Define},
    {"print", CommandPhase::Game},
    {"prnum", CommandPhase::Game},
    {"prnumclear", CommandPhase::Game},
    {"puttext", CommandPhase::Game},
    {"quake", CommandPhase::Game},
    {"quakex", CommandPhase::Game},
    {"quakey", CommandPhase::Game},
    {"readfile", CommandPhase::Common},
    {"repaint", CommandPhase::Game},
    {"reset", CommandPhase::Game},
    {"resetcdrestorevol", CommandPhase::Common},
    {"resetmenu", CommandPhase::Define},
    {"resettimer", CommandPhase::Game},
    {"restorecdvol", CommandPhase::Common},
    {"return", CommandPhase::Common},
    {"rgosub", CommandPhase::Define},
    {"rlookback", CommandPhase::Define},
    {"rmenu", CommandPhase::Define},
    {"rmode", CommandPhase::Game},
    {"rnd", CommandPhase::Common},
    {"rnd2", CommandPhase::Common},
    {"roff", CommandPhase::Define},
    {"rubyoff", CommandPhase::Common},
    {"rubyon", CommandPhase::Common},
    {"savedir", CommandPhase::Define},
    {"savefileexist", CommandPhase::Game},
    {"savegame", CommandPhase::Game},
    {"savename", CommandPhase::Define},
    {"savenumber", CommandPhase::Define},
    {"saveoff", CommandPhase::Game},
    {"saveon", CommandPhase::Game},
    {"savescreenshot", CommandPhase::Game},
    {"savescreenshot2", CommandPhase::Game},
    {"savetime", CommandPhase::Common},
    {"select", CommandPhase::Game},
    {"selectbtnwait", CommandPhase::Game},
    {"selectcolor", CommandPhase::Define},
    {"selectvoice", CommandPhase::Define},
    {"selgosub", CommandPhase::Game},
    {"selnum", CommandPhase::Game},
    {"setcdrestorevol", CommandPhase::Common},
    {"setcdvol", CommandPhase::Common},
    {"setcolor", CommandPhase::Common},
    {"setcursor", CommandPhase::Game},
    {"seteffectspeed", CommandPhase::Common},
    {"setfont", CommandPhase::Game},
    {"setlayer", CommandPhase::Define},
    {"settextspeed", CommandPhase::Define},
    {"setwindow", CommandPhase::Game},
    {"setwindow2", CommandPhase::Game},
    {"setwindow3", CommandPhase::Game},
    {"sevol", CommandPhase::Game},
    {"shadedistance", CommandPhase::Define},
    {"shell", CommandPhase::Common},
    {"sin", CommandPhase::Common},
    {"skip", CommandPhase::Common},
    {"skipoff", CommandPhase::Game},
    {"soundpressplgin", CommandPhase::Define},
    {"sp_rgb_gradation", CommandPhase::Game},
    {"spbtn", CommandPhase::Game},
    {"spbtn2", CommandPhase::Game},
    {"spclclk", CommandPhase::Game},
    {"spfont", CommandPhase::Define},
    {"spi", CommandPhase::Define},
    {"split", CommandPhase::Common},
    {"spreload", CommandPhase::Game},
    {"spstr", CommandPhase::Game},
    {"spwait", CommandPhase::Game},
    {"stop", CommandPhase::Game},
    {"stralias", CommandPhase::Define},
    {"sub", CommandPhase::Common},
    {"swf", CommandPhase::Game},
    {"systemcall", CommandPhase::Game},
    {"tablegoto", CommandPhase::Common},
    {"tal", CommandPhase::Game},
    {"tan", CommandPhase::Common},
    {"tateyoko", CommandPhase::Game},
    {"tbtnwait", CommandPhase::Game},
    {"testfunc", CommandPhase::Common},
    {"texec", CommandPhase::Common},
    {"textbtnwait", CommandPhase::Game},
    {"textclear", CommandPhase::Game},
    {"textcommit", CommandPhase::Game},
    {"textfield", CommandPhase::Game},
    {"textgosub", CommandPhase::Define},
    {"texthide", CommandPhase::Game},
    {"textmode", CommandPhase::Game},
    {"textoff", CommandPhase::Game},
    {"texton", CommandPhase::Game},
    {"textshow", CommandPhase::Game},
    {"textspeed", CommandPhase::Game},
    {"textspeeddefault", CommandPhase::Game},
    {"time", CommandPhase::Common},
    {"timertrap", CommandPhase::Game},
    {"transbtn", CommandPhase::Common},
    {"transmode", CommandPhase::Define},
    {"trap", CommandPhase::Game},
    {"trap2", CommandPhase::Game},
    {"underline", CommandPhase::Define},
    {"useescspc", CommandPhase::Define},
    {"usewheel", CommandPhase::Define},
    {"versionstr", CommandPhase::Define},
    {"voicevol", CommandPhase::Game},
    {"voltest", CommandPhase::Game},
    {"vsp", CommandPhase::Game},
    {"wait", CommandPhase::Game},
    {"waittimer", CommandPhase::Game},
    {"wave", CommandPhase::Game},
    {"waveloop", CommandPhase::Game},
    {"wavestop", CommandPhase::Game},
    {"windowback", CommandPhase::Define},
    {"windowchip", CommandPhase::Define},
    {"windoweffect", CommandPhase::Common},
    {"winexec", CommandPhase::Common},
    {"yesnobox", CommandPhase::Common},
    {"yugami", CommandPhase::Game},
    {"zenkakko", CommandPhase::Define},
    };
    std::sort(table.entries.begin(), table.entries.end(),
              [](const CommandEntry& a, const CommandEntry& b) { return a.name < b.name; });
    for (size_t i = 0; i < table.entries.size(); ++i)
        table.index.insert(table.entries[i].name, static_cast<int32_t>(i));
    bind_engine_commands(table);
    bind_value_commands(table);
    bind_archive_commands(table);
    bind_graphics_commands(table);
    bind_text_commands(table);
    bind_click_wait_commands(table);
    bind_interaction_commands(table);
    bind_sound_commands(table);
    bind_save_commands(table);
    bind_shell_commands(table);
    bind_plugin_commands(table);
    return table;
}

}  // namespace

const CommandTable& command_table() {
    static const CommandTable table = build_table();
    return table;
}

const CommandEntry* find_command(std::string_view name) {
    const CommandTable& table = command_table();
    const int32_t* row = table.index.find(name);
    return row ? &table.entries[*row] : nullptr;
}

void bind_command(CommandTable& table, std::string_view name, CommandHandler handler) {
    const int32_t* row = table.index.find(name);
    if (!row) {
        std::fprintf(stderr, "kaleid: internal error: no command named %.*s\n", static_cast<int>(name.size()),
                     name.data());
        std::abort();
    }
    table.entries[*row].handler = handler;
}

void bind_command(CommandTable& table, std::string_view name, CommandHandler handler,
                  StatementCompiler compiler) {
    bind_command(table, name, handler);
    table.entries[*table.index.find(name)].compiler = compiler;
}

const char* phase_name(CommandPhase phase) {
    switch (phase) {
        case CommandPhase::Common: return "common";
        case CommandPhase::Define: return "define";
        case CommandPhase::Game: return "game";
    }
    return "";
}

const CommandEntry* resolve_command(std::string_view token) {
    if (!token.empty() && token[0] == '_') token.remove_prefix(1);
    return find_command(token);
}

void dispatch_command(EngineState& state, std::string_view token, Phase phase) {
    dispatch_resolved_command(state, token, resolve_command(token), phase);
}

namespace {

bool runs_in_phase(const CommandEntry& entry, Phase phase) {
    return entry.phase == CommandPhase::Common || (entry.phase == CommandPhase::Define) == (phase == Phase::Define);
}

[[gnu::noinline]] void dispatch_in_full(EngineState& state, std::string_view token, const CommandEntry* entry,
                                        Phase phase) {
    if (state.interpreter.reset_pending) {
        state.host->reset_game(state);
        return;
    }
    if (state.trace.file) trace_command(state, token);
    std::string_view name = token;
    if (!name.empty() && name[0] == '_') {
        name.remove_prefix(1);
    } else if (!state.interpreter.subroutines.empty() &&
               state.interpreter.subroutines.contains(name)) {
        push_call(state, state.script_pos, "defsub文のせいでスタックが溢れました。");
        jump_to_label(state, name);
        return;
    }
    if (entry && runs_in_phase(*entry, phase)) {
        if (!entry->handler)
            report_error(state, "エラー", msg("命令\"%s\"はこのエンジンではまだ使えません。", {name}));
        entry->handler(state);
        return;
    }
    if (phase == Phase::Game && state.host->run_unknown_command(state, name)) return;
    report_error(state, "構文エラー", msg("不正な命令\"%s\"です。", {name}));
}

}  // namespace

// Most statements are a built-in command with no reset, trace or subroutine
// in the way; they go straight to the handler.
void dispatch_resolved_command(EngineState& state, std::string_view token, const CommandEntry* entry,
                               Phase phase) {
    if (entry && entry->handler && !state.interpreter.reset_pending && !state.trace.file &&
        state.interpreter.subroutines.empty() && runs_in_phase(*entry, phase)) {
        entry->handler(state);
        return;
    }
    dispatch_in_full(state, token, entry, phase);
}

}  // namespace kaleid
