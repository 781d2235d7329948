// The script core's only door upward, the mirror of platform/platform.h: what
// the core, and the layers below the assembled game, must ask of the game
// above them. The shell implements it once the game is put together; a layer
// never includes one above it.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/commands.h"
#include "platform/platform.h"

namespace kaleid {

struct Core;
struct Message;

class Host {
public:
    virtual ~Host() = default;

    // Clears the game for a new start (reset, a pending reset request).
    virtual void reset_game(Core& core) = 0;
    // Takes outside events in and acts on a close request, for a script that
    // never waits.
    virtual void check_outside_events(Core& core) = 0;
    // What the main window does with one message.
    virtual void window_procedure(Core& core, const Message& message) = 0;
    // The one wait step: sleeps 2 ms, dispatches at most one message and runs
    // the animation tick; true when a message was handled.
    virtual bool pump_one(Core& core) = 0;
    // Skip mode, or the momentary skip key held.
    virtual bool is_skipping(Core& core) = 0;

    // The interpreter found a text line (or a pretext bracket) at ScriptPos.
    virtual void run_text_line(Core& core, Phase phase) = 0;
    // Text for the text window, as a text line would hand it over.
    virtual void output_text(Core& core, std::string_view segment_sjis) = 0;
    // Whether the text page is empty: save points are taken only then.
    virtual bool text_page_is_empty(const Core& core) = 0;

    // The traps polled before statements: whether a poll could do anything,
    // and whether polling again at once would change nothing. They change
    // only through a statement, a poll or an outside event.
    struct TrapHooks {
        bool armed = false;
        bool settled = true;
    };
    virtual TrapHooks trap_hooks(const Core& core) = 0;
    virtual void poll_traps(Core& core) = 0;
    virtual void clear_click_trap_label(Core& core) = 0;

    // A right click or Escape during a choice or a click wait: the system
    // menu's turn. Afterwards the wait looks at the reset and right-click
    // subroutine flags.
    virtual void run_right_click_menu(Core& core) = 0;
    // The wheel turned forward during a choice: the page log's turn.
    virtual void show_lookback(Core& core) = 0;
    // A custom choice's option drawn as its button, at pixel (x, y), in the
    // hover or the normal colour. `begin_choice_buttons` comes first, once
    // a wait, before the first option is drawn.
    virtual void begin_choice_buttons(Core& core) = 0;
    virtual void draw_choice_button(Core& core, int32_t option, int32_t x, int32_t y, bool hovered) = 0;
    // A button wait that reads like a click wait ends with the reading modes:
    // skip mode or the skip key, and with `timers` auto mode's delay or
    // autoclick's time since `start`.
    virtual bool reading_ends_wait(Core& core, int64_t start, bool timers) = 0;
    // Option texts drawn by a button wait end the text page, which goes to the log.
    virtual void end_text_page(Core& core) = 0;

    // The `game` command ends the define block.
    virtual void game_started(Core& core) = 0;
    // Before an error report: the error save slot.
    virtual void save_error_slot(Core& core) = 0;
    // A pending save point's snapshot is written from the game as it stands.
    virtual void write_save_point(Core& core) = 0;
    // Plays a sound file once on one of the sound channels (a sprite-control
    // string's S command); an empty name stops the channel.
    virtual void play_channel_once(Core& core, int32_t channel, std::string_view name) = 0;
    // Transition type 99: the effect library that `library` names (its
    // name, '/', options) draws over the rectangle in `duration` ms; false
    // when the game directory holds no such library or it has no Effect.
    virtual bool run_effect_library(Core& core, std::string_view library, const PixelRect& rect,
                                    int32_t duration) = 0;
    // A token that names no command in the game block (the voice shortcuts);
    // false when nothing knows it.
    virtual bool run_unknown_command(Core& core, std::string_view name) = 0;
};

// Every wait is made of this step.
bool pump_one(Core& core);

}  // namespace kaleid
