// Save points: the interpreter takes one before each statement while the
// text page is empty, and the save slots write the game as it stood there.
//
// Taking one only notes the position: the game is written into the snapshot
// when something is about to change it for the page (the page's text line,
// save points switched off) or a save needs it, which is the state the
// save point saw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaleid {

struct Core;

struct SaveState {
    bool save_points_on = true;  // saveon / saveoff
    bool error_save = false;     // errorsave
    int32_t save_points_taken = 0;

    bool point_pending = false;    // a save point whose snapshot is not written yet
    int32_t point_position = 0;    // ScriptPos at the save point
    std::vector<uint8_t> snapshot;  // the serialised game, tail appended once
    bool tail_written = false;

    std::string directory;  // savedir, without a trailing separator
    bool load_gosub = false;
    std::string load_gosub_label;
    int32_t slot_count = 9;  // savenumber
    std::string save_menu_title = "\x81\x83\x83\x5a\x81\x5b\x83\x75\x81\x84";  // ＜セーブ＞
    std::string load_menu_title = "\x81\x83\x83\x8d\x81\x5b\x83\x68\x81\x84";  // ＜ロード＞
    std::string slot_word = "\x82\xb5\x82\xa8\x82\xe8";                          // しおり
    bool fallback_announced = false;
};

bool save_points_enabled(const Core& state);
// The pretext subroutine turns save points off until the page is shown.
void disable_save_point_once(Core& state);
void take_save_point(Core& state);
// Writes a pending save point's snapshot now, before the game moves on from it.
void settle_save_point(Core& state);
// With errorsave on, the game is saved into slot 999 before an error ends it.
void enable_error_save(Core& state);
void reset_save_state(Core& state);

}  // namespace kaleid
