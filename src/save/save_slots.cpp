/*
 * Turns the pending save point into a slot file and a slot file back into a running game. The
 * bytes live in state.save.snapshot: write_save_point fills in the record, the first save after it
 * appends the tail, and later saves reuse the same bytes until the snapshot is written again. A
 * load runs the other way, from path to bytes to parsed file to script position, and only then
 * changes the state. Both directions share the path helpers, which turn to a per-user directory
 * when the game directory cannot be written.
 */
#include "save/save_slots.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/callstack.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/return_values.h"
#include "engine/save_points.h"
#include "platform/files.h"
#include "platform/writable.h"
#include "save/save_record.h"
#include "save/save_state.h"
#include "text/floor.h"

namespace kaleid {
namespace {

// The slot's file name the Windows way, as the script's files are named.
std::string slot_name(const TextFloor& state, int32_t slot) {
    // Slot 3 with the directory "sav" gives sav\save3.dat, and without a directory save3.dat.
    std::string name = "save" + std::to_string(slot) + ".dat";
    return state.save.directory.empty() ? name : state.save.directory + "\\" + name;
}

// 32-bit FNV-1a. The cast to uint8_t matters where char is signed: a byte above 127 would
// otherwise sign-extend and give another hash, hence another directory.
uint32_t path_hash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// Where saves go when the game directory takes no new files.
std::string fallback_root() {
    // The canonical path keeps the hash the same however the directory was reached. An empty
    // result means there is no fallback.
    std::error_code ec;
    std::filesystem::path game = std::filesystem::canonical(".", ec);
    if (ec) return {};
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        return {};
    // Eight hex digits and the NUL. The hash keeps two games apart whose directories have the same
    // name.
    char hash[9];
    std::snprintf(hash, sizeof hash, "%08x", path_hash(game.string()));
    return base + "/kaleid/" + game.filename().string() + "-" + hash;
}

bool directory_writable(const std::string& file_path) {
    std::string why;
    return can_write_file(file_path, why);
}

std::string fallback_path(const TextFloor& state, int32_t slot) {
    std::string root = fallback_root();
    if (root.empty()) return {};
    // Without its leading "./", the path joins the root cleanly, as in root/sav/save3.dat.
    std::string relative = path_for_new_file(slot_name(state, slot));
    if (relative.rfind("./", 0) == 0) relative.erase(0, 2);
    return root + "/" + relative;
}

// The file a save writes: in the game directory, or the fallback when that
// cannot be written.
std::string path_for_saving(TextFloor& state, int32_t slot) {
    std::string path = path_for_new_file(slot_name(state, slot));
    // The save directory is made when the game has not made it.
    std::error_code made;
    // This has to come before the writability test, since no file can be created in a missing
    // directory. The error code goes unread because that test decides.
    if (!state.save.directory.empty())
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), made);
    if (directory_writable(path)) return path;
    std::string fallback = fallback_path(state, slot);
    // With nowhere else to go the game's own path is returned, and the failed write then shows in
    // the save result.
    if (fallback.empty()) return path;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(fallback).parent_path(), ec);
    if (!state.save.fallback_announced) {
        state.save.fallback_announced = true;
        std::fprintf(stderr, "kaleid: the game directory cannot be written; saves go to %s\n",
                     std::filesystem::path(fallback).parent_path().c_str());
    }
    return fallback;
}

void save_bytes(TextFloor& state, int32_t slot) {
    settle_save_point(state);
    SaveState& save = state.save;
    if (save.snapshot.empty()) write_save_point(state);
    // The flag keeps a second save of the same point from appending a second tail.
    if (!save.tail_written) {
        SaveTail tail = script_place(std::string_view(state.script.buffer.data(),
                                                      static_cast<size_t>(state.script.length)),
                                     save.point_position);
        tail.page_lines = page_lines(state);
        append_save_tail(save.snapshot, tail);
        save.tail_written = true;
    }
    std::string path = path_for_saving(state, slot);
    bool ok = write_file_atomic(path, save.snapshot.data(), save.snapshot.size());
    set_return_number(state, ok ? 0 : 1);
}

std::optional<std::vector<uint8_t>> read_slot_file(const std::string& path) {
    UniqueFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error, so only this check tells a cut read from a
    // whole file. An empty file gives an empty vector, which is left to the parser.
    if (std::ferror(file.get())) return std::nullopt;
    return bytes;
}

// Does not return, which is what lets load_slot dereference its optionals after the checks.
[[noreturn]] void report_damaged(TextFloor& state) {
    report_error(state, "エラー", msg("セーブデータが壊れています。"));
}

void call_load_gosub(TextFloor& state) {
    if (!state.save.load_gosub) return;
    push_call(state, state.script_pos, "gosub文のせいでスタックが溢れました。");
    jump_to_label(state, state.save.load_gosub_label);
}

}  // namespace

void write_save_point(TextFloor& state) {
    SaveState& save = state.save;
    save.snapshot.clear();
    append_save_record(save.snapshot, capture_save_record(state));
    save.tail_written = false;
}

void save_slot(TextFloor& state, int32_t slot) { save_bytes(state, slot); }

std::optional<std::string> existing_slot_path(TextFloor& state, int32_t slot) {
    std::string name = slot_name(state, slot);
    std::string path = path_for_new_file(name);
    // The fallback file is preferred only while the game directory cannot be written; if it does
    // not exist, the game directory's own file is still found.
    if (!directory_writable(path)) {
        std::string fallback = fallback_path(state, slot);
        std::error_code ec;
        if (!fallback.empty() && std::filesystem::is_regular_file(fallback, ec)) return fallback;
    }
    return resolve_path(name);
}

bool load_slot(TextFloor& state, int32_t slot) {
    std::optional<std::string> path = existing_slot_path(state, slot);
    if (!path) return false;
    std::optional<std::vector<uint8_t>> bytes = read_slot_file(*path);
    if (!bytes) return false;
    // Everything is read and checked before the game is touched.
    std::optional<SaveFile> file = parse_save_file(*bytes, save_layout(state));
    if (!file) report_damaged(state);
    std::optional<int32_t> position =
        script_position(std::string_view(state.script.buffer.data(), static_cast<size_t>(state.script.length)),
                        file->tail.line_index, file->tail.colon_count);
    if (!position) report_damaged(state);
    state.save.tail_written = false;
    stop_sound_for_load(state);
    apply_save_record(state, file->record, file->tail.page_lines);
    state.script_pos = *position;
    take_save_point(state);
    settle_save_point(state);
    // Comes last because it pushes script_pos as the return address, which must already be the
    // loaded position.
    call_load_gosub(state);
    return true;
}

void save_error_slot(TextFloor& state) {
    if (!state.save.error_save) return;
    save_bytes(state, 999);
}

}  // namespace kaleid
