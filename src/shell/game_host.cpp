// The assembled game answers the core's questions: each call goes to the
// layer that owns the answer. Every Core the host is handed is the core of
// an EngineState, since only the EngineState constructor installs it.
#include <string_view>

#include "engine/errors.h"
#include "engine/host.h"
#include "interaction/traps.h"
#include "plugin/effect_library.h"
#include "plugin/layers.h"
#include "save/save_slots.h"
#include "shell/engine_state.h"
#include "shell/events.h"
#include "shell/game_commands.h"
#include "shell/lifecycle.h"
#include "shell/main_window.h"
#include "shell/system_menu.h"
#include "sound/channels.h"
#include "sound/sounds.h"
#include "sound/voices.h"
#include "text/button_wait_commands.h"
#include "text/choices.h"
#include "text/click_wait.h"
#include "text/lookback.h"
#include "text/text_layer.h"
#include "text/text_line.h"
#include "text/text_output.h"
#include "text/text_window.h"

namespace kaleid {
namespace {

// static_cast makes no run-time check: a Core that is not the base of an EngineState would give
// undefined behaviour here, not an error.
EngineState& game(Core& core) { return static_cast<EngineState&>(core); }
const EngineState& game(const Core& core) { return static_cast<const EngineState&>(core); }

class GameHost final : public Host {
public:
    // The kaleid:: prefix is needed where the free function shares the member's name. Without it
    // the name finds the member, which accepts an EngineState as a Core, and the call would
    // recurse without end.
    void reset_game(Core& core) override { kaleid::reset_game(game(core)); }
    void check_outside_events(Core& core) override { kaleid::check_outside_events(game(core)); }
    void window_procedure(Core& core, const Message& message) override {
        kaleid::window_procedure(game(core), message);
    }
    bool pump_one(Core& core) override { return pump_one_message(game(core)); }
    bool is_skipping(Core& core) override { return kaleid::is_skipping(game(core)); }

    // The page's text is about to change what the save point saw.
    void run_text_line(Core& core, Phase phase) override {
        settle_save_point(core);
        kaleid::run_text_line(game(core), phase);
    }
    void output_text(Core& core, std::string_view segment) override { kaleid::output_text(game(core), segment); }
    bool text_page_is_empty(const Core& core) override { return kaleid::text_page_is_empty(game(core)); }

    TrapHooks trap_hooks(const Core& core) override {
        return {traps_armed(game(core)), traps_settled(game(core))};
    }
    void poll_traps(Core& core) override { kaleid::poll_traps(game(core)); }
    void clear_click_trap_label(Core& core) override { kaleid::clear_click_trap_label(game(core)); }

    // The system menu is still to come: until then a right click leaves the
    // wait as it was.
    void run_right_click_menu(Core& core) override { system_menu(game(core), -1); }
    void show_lookback(Core& core) override { kaleid::show_lookback(game(core)); }
    void begin_choice_buttons(Core& core) override { keep_choice_backdrop(game(core)); }
    void draw_choice_button(Core& core, int32_t option, int32_t x, int32_t y, bool hovered) override {
        draw_custom_choice(game(core), option, x, y, hovered);
    }
    bool reading_ends_wait(Core& core, int64_t start, bool timers) override {
        return kaleid::reading_ends_wait(game(core), start, timers);
    }
    void end_text_page(Core& core) override { end_choice_page(game(core)); }

    void game_started(Core& core) override {
        // The menu is settled here and not at window set-up because resetmenu and deletemenu run
        // in the define phase, and start_game_window reads the flags they leave.
        start_game_window(game(core));
        load_default_lookback_buttons(game(core));
        initialize_layers(game(core));
    }
    bool run_effect_library(Core& core, std::string_view library, const PixelRect& rect, int32_t duration) override {
        return kaleid::run_effect_library(game(core), library, rect, duration);
    }
    void save_error_slot(Core& core) override { kaleid::save_error_slot(game(core)); }
    void write_save_point(Core& core) override { kaleid::write_save_point(game(core)); }

    void play_channel_once(Core& core, int32_t channel, std::string_view name) override {
        EngineState& state = game(core);
        // report_error does not return, so the calls below see valid channels only. The error text
        // gives the range as 0 to 51.
        if (!valid_sound_channel(channel)) report_error(state, "エラー", msg("チャンネル番号は０～５１です。"));
        // An empty name is a request for silence: it stops the channel and opens no file.
        if (name.empty())
            stop_sound_channel(state, channel);
        else
            play_channel(state, channel, name, false);
    }

    // The voice shortcuts: v…, dv… and mv… name a voice file to play.
    bool run_unknown_command(Core& core, std::string_view name) override {
        EngineState& state = game(core);
        // Names are told apart by prefix alone: v12 plays "12" as Wave, dv12 plays "12" as Channel
        // and mv12 plays "12" as Mp3. Any name that starts with v is claimed here, and a bare v
        // passes on an empty string.
        if (name.size() >= 1 && name[0] == 'v') {
            play_voice_shortcut(state, VoiceShortcut::Wave, name.substr(1));
            return true;
        }
        if (name.size() >= 2 && name[0] == 'd' && name[1] == 'v') {
            play_voice_shortcut(state, VoiceShortcut::Channel, name.substr(2));
            return true;
        }
        if (name.size() >= 2 && name[0] == 'm' && name[1] == 'v') {
            play_voice_shortcut(state, VoiceShortcut::Mp3, name.substr(2));
            return true;
        }
        // False tells the caller that the name is no voice shortcut either.
        return false;
    }
};

// One host can serve any EngineState because it holds no data: each call finds the game through
// the Core it is given. Its static lifetime keeps the pointer in the core valid for the whole run.
GameHost game_host;

}  // namespace

// run_program sets the backend only after construction, so nothing called from here may rely on
// it.
EngineState::EngineState() {
    host = &game_host;
    // Called for its side effect, the installation of the table; the returned reference is not
    // needed.
    game_command_table();
    install_text_window_overlay(*this);
    install_layer_overlay(*this);
}

}  // namespace kaleid
