// The script in memory: one NUL-terminated Shift_JIS buffer, where every file
// slot ends, and the first-line header.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/byte_buffer.h"

namespace kaleid {

struct Core;

struct ScriptState {
    ByteBuffer buffer{'\0'};  // ScriptBuffer, always NUL-terminated
    int32_t length = 0;              // ScriptLength, bytes before the NUL
    std::array<int32_t, 100> file_end_table{};
    int32_t source = 1;  // 1: numbered text files, 0: a scrambled file
    std::string scrambled_file;  // "kaleid.zat" or "kaleid.dat" when source is 0
    int32_t screen_width = 640;
    int32_t screen_height = 480;
    int32_t global_variable_start = 200;
    // Derived so that positions turn into file and line in log time; the
    // newline index is built on first use, since most runs never need it.
    std::array<int32_t, 99> file_switch_offsets{};
    mutable std::vector<int32_t> newline_offsets;
    mutable bool newlines_indexed = false;
    // Files already pointed out as unmarked UTF-8; a restart says it once.
    std::vector<std::string> utf8_warned;
    // When set, the text of 0.txt, loaded in place of the game directory's
    // script files: lets the script fuzzer run many scripts without a file
    // written and ~220 looked up for each one.
    std::optional<std::string> text_in_memory;
};

// A byte that starts a two-byte Shift_JIS character.
inline bool is_sjis_lead_byte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

struct ScriptPosition {
    int32_t file = 0;
    int32_t line = 1;
};

// Whether the current directory holds any file load_script reads.
bool script_files_present();
void load_script(Core& state);
ScriptPosition locate_position(const ScriptState& script, int32_t position);

// The two scramble forms' keys; shared with the script tool through the build.
uint8_t script_key_zat();
uint8_t script_key_dat();
void scramble_bytes(std::vector<uint8_t>& bytes, uint8_t key);

// The file name a position's file number is shown under: "%d.txt" when that
// file exists, else "0%d.txt".
std::string script_file_name(int32_t file_number);

// A place in the script as a person looks for it: the file that really holds
// it (the scrambled file itself for a scrambled script) and its line there.
struct ScriptPlace {
    int32_t position = 0;
    std::string file_name;
    int32_t line = 1;
};
ScriptPlace script_place(const ScriptState& script, int32_t position);
// The end of the last line that a script file really holds, for reports
// about running off the end: the padding after the last file belongs to no
// file, and its slot number names a file that need not exist.
ScriptPlace last_script_line(const ScriptState& script);

// Reads text the way a Windows text-mode stream does: CR LF becomes LF and a
// 0x1A byte ends the file. Works in place; returns the new length.
size_t text_mode_in_place(char* data, size_t size);

}  // namespace kaleid
