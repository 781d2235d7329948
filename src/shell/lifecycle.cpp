/*
 * Takes the program from its command line to its exit status. run_program checks the options,
 * enters the game directory, makes a backend and an EngineState, and hands over to
 * initialise_engine, which loads the script and plays games in nested loops. Those loops have no
 * normal end: a close, an end, a time-out or an error leaves them as an exception, which
 * run_program turns into an outcome. Clean-up follows, then the exit files, which still read the
 * state.
 */
#include "shell/lifecycle.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "archive/resources.h"
#include "engine/choose_rule.h"
#include "engine/config_file.h"
#include "engine/errors.h"
#include "engine/interpreter.h"
#include "engine/labels.h"
#include "engine/modes.h"
#include "engine/random.h"
#include "engine/save_points.h"
#include "engine/script.h"
#include "engine/trace.h"
#include "engine/variables.h"
#include "graphics/screen.h"
#include "interaction/buttons.h"
#include "interaction/input.h"
#include "interaction/traps.h"
#include "interaction/waits.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/text_codec.h"
#include "plugin/layers.h"
#include "shell/engine_state.h"
#include "shell/game_commands.h"
#include "shell/main_window.h"
#include "shell/options.h"
#include "shell/output_paths.h"
#include "shell/state_dump.h"
#include "shell/system_menu.h"
#include "shell/window_timer.h"
#include "sound/sounds.h"
#include "text/click_wait.h"
#include "text/text_output.h"
#include "text/text_window.h"

namespace kaleid {

std::string debug_marker_file_name() { return std::string("debug.") + KALEID_DEBUG_MARKER_CODE; }

namespace {

void seed_from_clock(EngineState& state) {
    // A given seed wins over the clock. Each restart seeds again, so with a fixed seed the same
    // random sequence begins anew.
    uint32_t seed = state.app.fixed_seed ? *state.app.fixed_seed : static_cast<uint32_t>(state.backend->now_ms());
    seed_random(state, seed);
}

void read_config(EngineState& state) {
    std::optional<std::vector<uint8_t>> bytes = read_whole_file("config.txt");
    // A missing config.txt is no error; the defaults stand. The name is relative, so this relies
    // on run_program having entered the game directory.
    if (!bytes) return;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (parse_config(text).cd_fade_off) state.app.cd_fade_off = true;
}

// The defaults that every (re)start begins from, before the script loads.
void reset_engine_defaults(EngineState& state) {
    // The define phase runs again after a restart, so what the last one defined has to go first.
    state.interpreter.subroutines.clear();
    state.control_flow = ControlFlowState{};
    state.modes = ModeState{};
    state.text_output = TextOutputState{};
    state.save = SaveState{};
    reset_system_menu_defaults(state);
    reset_sound_definitions(state);
    reset_archive_tables(state);
}

void size_window_to_script(EngineState& state) {
    int32_t w = state.script.screen_width, h = state.script.screen_height;
    // A script of 640 by 480 matches the size the window was opened with and causes no resize; one
    // of 800 by 600 resizes it once and is remembered for the next restart.
    if (w != state.app.window_width || h != state.app.window_height) {
        state.backend->resize_window(w, h);
        state.app.window_width = w;
        state.app.window_height = h;
    }
    // The surfaces are made even when the size is unchanged.
    create_screen_surfaces(state, w, h);
}

void run_game_until_restart(EngineState& state) {
    // Each pass is one game. When the interpreter comes back without a restart request, the next
    // pass resets and plays again with the script already loaded; with one, control returns to
    // initialise_engine, which loads the script anew.
    while (!state.interpreter.restart_request) {
        reset_game(state);
        wait_ms(state, 5);
        run_interpreter(state, Phase::Game);
    }
}

}  // namespace

// Does not return normally: the outer loop has no exit, so the caller must be ready to catch
// StopRequest and the error exceptions. The configuration and the debug marker are read before the
// loop and are not read again on a restart.
void initialise_engine(EngineState& state) {
    read_config(state);
    state.app.debug_switch = file_exists(debug_marker_file_name());
    state.interpreter.restart_request = false;
    for (;;) {
        set_up_main_window(state);  // a restart attaches the bar again
        reset_engine_defaults(state);
        seed_from_clock(state);
        // The script has to be loaded before the window is sized, which reads its screen width and
        // height, and before its labels are scanned.
        load_script(state);
        size_window_to_script(state);
        reset_variables_for_startup(state);
        // Clears the request that led to this pass. Left standing, it would make
        // run_game_until_restart return at once, and the script would be loaded over and over
        // without a game.
        state.interpreter.restart_request = false;
        scan_labels(state);
        run_interpreter(state, Phase::Define);
        // Done in the first pass only; after a restart the window is already up. The surfaces it
        // blackens were made by size_window_to_script above.
        if (!state.app.window_shown) {
            state.app.window_shown = true;
            clear_screen_black(state);
        }
        wait_ms(state, 500);
        start_window_timer(state);
        run_game_until_restart(state);
    }
}

// Brings play back to the beginning without loading the script or running the define phase again.
// It serves both the game loop here and the core, which reaches it through the host.
void reset_game(EngineState& state) {
    reset_sound(state);
    // The requests are taken back here, or they would still stand when the new game begins to run.
    state.interpreter.reset_pending = false;
    state.interpreter.menu_reset_request = false;
    reset_text_window(state);
    reset_text_output(state);
    reset_click_waits(state);
    reset_traps(state);
    reset_buttons(state);
    clear_clicks(state);
    reset_save_state(state);
    reset_system_menu_for_game(state);
    // Drops the return places of the old game, so that the new one starts with no caller to go
    // back to.
    state.call_stack.depth = 0;
    reset_scene(state);
    clear_screen_black(state);
    clear_non_global_variables(state);
    // Last, so that the interpreter next runs from the start label with everything above already
    // reset.
    jump_to_label(state, "start");
}

namespace {

// The timer is held while the player is asked, and goes on when the answer is no.
bool player_agrees_to_close(EngineState& state, const Message& close) {
    if (close.param == CloseConfirmed) return true;
    // Remembers whether the timer was running, so that a refusal during the define phase, before
    // its first start, does not start it early.
    bool timer = window_timer_running(state);
    stop_window_timer(state);
    // CloseAsked uses the plain message box; any other value that is not CloseConfirmed goes to
    // the backend's own close question.
    bool yes = close.param == CloseAsked
                   ? state.backend->message_box("終了確認", "終了しますか？", MessageBoxButtons::YesNo,
                                                MessageBoxIcon::Question) == MessageBoxAnswer::Yes
                   : state.backend->confirm_close("終了確認", "終了しますか？");
    // After a yes the timer stays stopped, as the run is about to end.
    if (timer && !yes) start_window_timer(state);
    return yes;
}

}  // namespace

// Returns only when the player says no. Otherwise it throws through the message handling and the
// interpreter up to run_program, so callers need no result to test.
void request_close(EngineState& state, const Message& close) {
    if (player_agrees_to_close(state, close)) {
        // The flag and the two modes are set before the throw, since nothing after it would run.
        state.interpreter.closing = true;
        set_skip_mode(state, false);
        set_auto_mode(state, false);
        throw StopRequest{StopReason::Closed};
    }
}

void check_outside_events(EngineState& state) {
    MessageQueue& queue = state.backend->queue();
    // Comes first, so that a close which has just arrived is already in the queue when it is
    // searched.
    state.backend->busy_tick();
    Message close;
    // Only a close is taken out; other messages wait for the normal pump.
    if (remove_message(queue, MessageKind::Close, close)) request_close(state, close);
}

namespace {

void shutdown(EngineState& state) {
    finalize_layers(state);
    shutdown_sound(state);
    close_trace(state);
    // The empty test keeps remove_tree from being called without a path, and the clearing below
    // makes a second call skip this step.
    if (!state.app.temp_dir.empty()) remove_tree(state.app.temp_dir);
    state.app.temp_dir.clear();
    // Released last, so that no second instance can start while this one is still cleaning up.
    // Headless runs come here too without having taken the lock.
    release_instance_lock(state.app.instance_lock);
}

void list_commands() {
    const CommandTable& table = game_command_table();
    // The name is copied to a std::string because printf needs a terminated one. An entry with no
    // handler is listed as not built.
    for (const CommandEntry& e : table.entries)
        std::printf("%-20s %-7s %s\n", std::string(e.name).c_str(), phase_name(e.phase), e.handler ? "built" : "not built");
}

}  // namespace

namespace {

// At exit, release builds leave the engine's state to the system: its many
// blocks (label rows, sprite slots, pictures, the script) cost milliseconds to
// free one by one just before the process ends anyway. Debug and sanitizer
// builds free it, so that the leak checker still sees every real leak.
void leave_state_to_exit(std::unique_ptr<EngineState>& state) {
#if defined(NDEBUG) && !defined(KALEID_LEAK_CHECKED)
    (void)state.release();
#else
    (void)state;
#endif
}

// Paths on the command line are the caller's, not the game directory's.
std::string absolute_path(const std::string& path, const std::string& cwd) {
    // An empty path means the option was not given and must stay empty, as later code tests for
    // that. With /tmp as the current directory, a.txt becomes /tmp/a.txt.
    if (path.empty() || path[0] == '/') return path;
    return cwd + "/" + path;
}

// The game directory as the user should look for it; we are inside it.
std::string shown_game_dir(const std::string& given) {
    char buffer[4096];
    // If getcwd fails, the path is shown as the user typed it.
    return ::getcwd(buffer, sizeof buffer) ? buffer : given;
}

void report_time_out(const EngineState& state, int64_t limit_ms) {
    ScriptPlace place = script_place(state.script, state.script_pos);
    std::fprintf(stderr, "kaleid: --max-time %lld ms ran out at %s line %d\n", static_cast<long long>(limit_ms),
                 place.file_name.c_str(), place.line);
}

}  // namespace

int run_program(const Options& given) {
    Options options = given;
    char cwd_buffer[4096];
    std::string cwd = ::getcwd(cwd_buffer, sizeof cwd_buffer) ? cwd_buffer : ".";
    // Has to happen before chdir, or relative paths would land in the game directory. game_dir is
    // left as it is, because chdir resolves it from the caller's directory.
    for (std::string* path : {&options.input_file, &options.dump_state_file, &options.screenshot_file,
                              &options.trace_file, &options.record_audio_file, &options.coverage_file})
        *path = absolute_path(*path, cwd);
    // The three informative options end here with status 0, before any path is checked, so they
    // work without a game.
    if (options.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(version_text(), stdout);
        return 0;
    }
    if (options.list_commands) {
        list_commands();
        return 0;
    }
    if (std::string error; !check_output_paths(options, error)) {
        std::fprintf(stderr, "kaleid: %s\n", error.c_str());
        return 2;
    }
    if (::chdir(options.game_dir.c_str()) != 0) {
        std::fprintf(stderr, "kaleid: cannot use the game directory %s: %s\n", options.game_dir.c_str(),
                     std::strerror(errno));
        return 2;
    }
    // Looks in the current directory, so it must follow chdir.
    if (!script_files_present()) {
        std::fprintf(stderr, "kaleid: no script in %s: expected 0.txt … 99.txt, kaleid.zat or kaleid.dat\n",
                     shown_game_dir(options.game_dir).c_str());
        return 2;
    }
    install_stop_signals();

    BackendOptions backend_options;
    backend_options.max_time_ms = options.max_time_ms;
    backend_options.auto_click = options.auto_click;
    backend_options.input_file = options.input_file;
    backend_options.record_audio_file = options.record_audio_file;
    backend_options.window_scale = options.scale;
    backend_options.fullscreen = options.fullscreen;
    std::string error;
    std::unique_ptr<Backend> backend;
    bool headless = options.headless;
    if (!headless) {
        backend = make_sdl_backend(backend_options, &error);
        if (!backend) {
            std::fprintf(stderr, "kaleid: no display (%s); running headless\n", error.c_str());
            // The flag also decides the seed and the instance lock below, so a run that falls back
            // gets seed 0 and no lock, just like one that asked to be headless.
            headless = true;
        }
    }
    if (headless) {
        backend = make_headless_backend(backend_options, &error);
        if (!backend) {
            std::fprintf(stderr, "kaleid: %s\n", error.c_str());
            return 2;
        }
    }

    auto state = std::make_unique<EngineState>();
    // The state only borrows the backend. The owning pointer is declared earlier and is therefore
    // destroyed later than the state.
    state->backend = backend.get();
    state->app.game_dir = options.game_dir;
    state->app.keep_transcript = !options.dump_state_file.empty();
    // An explicit seed comes first; without one a headless run uses 0 so that it can be repeated,
    // and a windowed run leaves it unset and is seeded from the clock.
    if (options.seed) state->app.fixed_seed = *options.seed;
    else if (headless) state->app.fixed_seed = 0;
    state->coverage.on = !options.coverage_file.empty();
    if (!options.choose.empty())
        state->choose = *parse_choose_rule(options.choose, state->app.fixed_seed.value_or(0));

    // Headless runs skip the lock so that tests can run side by side.
    if (!headless && !acquire_instance_lock(state->app.instance_lock, ".")) {
        backend->message_box("起動エラー", "同時に二つ実行しないでください", MessageBoxButtons::Ok, MessageBoxIcon::Error);
        return 0;
    }
    state->app.temp_dir = make_private_temp_dir();
    if (state->app.temp_dir.empty()) {
        std::fprintf(stderr, "kaleid: cannot create a temporary directory: %s\n", std::strerror(errno));
        // Nothing but the lock needs undoing yet, so it is released directly; later failures go
        // through shutdown.
        release_instance_lock(state->app.instance_lock);
        return 2;
    }
    if (!options.trace_file.empty() && !open_trace(*state, options.trace_file.c_str())) {
        std::fprintf(stderr, "kaleid: cannot write the trace file %s\n", options.trace_file.c_str());
        shutdown(*state);
        return 2;
    }

    RunOutcome outcome;
    seed_from_clock(*state);
    // Must agree with the size passed to open_window below, since size_window_to_script compares
    // the script's size with these fields.
    state->app.window_width = 640;
    state->app.window_height = 480;
    try {
        run_with_resource_errors(*state, [&] {
            backend->open_window(640, 480, "");
            initialise_engine(*state);
        });
    } catch (const StopRequest& stop) {
        // A reason other than End or Closed counts as a time-out.
        outcome.exit = stop.reason == StopReason::End      ? RunExit::End
                       : stop.reason == StopReason::Closed ? RunExit::Closed
                                                           : RunExit::Timeout;
        if (outcome.exit == RunExit::Timeout) report_time_out(*state, options.max_time_ms);
    } catch (const ScriptError& e) {
        outcome.exit = RunExit::Error;
        // The error carries its texts in code page 932, while the backend and the exit files get
        // UTF-8.
        outcome.error_title = cp932_to_utf8(e.title);
        outcome.error_text = cp932_to_utf8(e.text);
        shutdown_sound(*state);  // nothing sounds on under the error box
        backend->report_fatal(outcome.error_title, outcome.error_text);
    } catch (const std::exception& e) {
        // Other exceptions end with status 2 and write no exit files.
        std::fprintf(stderr, "kaleid: %s\n", e.what());
        shutdown(*state);
        return 2;
    }
    // After a script error the sound has been shut down once already, so shutdown_sound has to
    // bear a second call.
    shutdown(*state);
    // A run whose asked-for results are missing did not do what was asked.
    bool written = write_exit_files(*state, options, outcome);
    leave_state_to_exit(state);
    // A failed write turns only a normal end or a close into 2; an error stays 1 and a time-out
    // stays 3.
    switch (outcome.exit) {
        case RunExit::End:
        case RunExit::Closed: return written ? 0 : 2;
        case RunExit::Error: return 1;
        case RunExit::Timeout: return 3;
    }
    return 0;
}

}  // namespace kaleid
