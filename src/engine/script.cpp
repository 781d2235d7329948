#include "engine/script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core.h"
#include "engine/errors.h"
#include "engine/interpreter.h"
#include "engine/script_encoding.h"
#include "platform/files.h"

#ifndef KALEID_ZAT_KEY
#error "KALEID_ZAT_KEY comes from the build"
#endif

namespace kaleid {

uint8_t script_key_zat() { return static_cast<uint8_t>(KALEID_ZAT_KEY); }
uint8_t script_key_dat() { return static_cast<uint8_t>(KALEID_DAT_KEY); }

void scramble_bytes(std::vector<uint8_t>& bytes, uint8_t key) {
    for (uint8_t& b : bytes) b ^= key;
}

std::string script_file_name(int32_t file_number) {
    char name[32];
    std::snprintf(name, sizeof name, "%d.txt", file_number);
    if (file_exists(name)) return name;
    std::snprintf(name, sizeof name, "0%d.txt", file_number);
    return name;
}

size_t text_mode_in_place(char* data, size_t size) {
    if (const void* eof = std::memchr(data, 0x1A, size)) size = static_cast<size_t>(static_cast<char*>(const_cast<void*>(eof)) - data);
    char* cr = static_cast<char*>(std::memchr(data, '\r', size));
    if (!cr) return size;
    char* out = cr;
    const char* in = cr;
    const char* end = data + size;
    while (in < end) {
        const char* next_cr = static_cast<const char*>(std::memchr(in + 1, '\r', static_cast<size_t>(end - in - 1)));
        // `in` is at a CR: it folds into the LF after it, if any.
        if (in + 1 < end && in[1] == '\n') ++in;
        const char* stop = next_cr ? next_cr : end;
        size_t n = static_cast<size_t>(stop - in);
        std::memmove(out, in, n);
        out += n;
        in = stop;
    }
    return static_cast<size_t>(out - data);
}

namespace {

// Standard leading-decimal conversion: blanks and a sign, digits until the
// first non-digit, none gives 0. Clamped to the variable range so that a bad
// header cannot move the global range outside the tables.
int32_t header_number(const char* text) {
    long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, 0, 4096));
}

void read_header(ScriptState& script) {
    const char* b = script.buffer.data();
    size_t n = static_cast<size_t>(script.length);
    bool mode = false;
    if (n >= 8 && std::memcmp(b, ";mode800", 8) == 0) {
        script.screen_width = 800, script.screen_height = 600, mode = true;
    } else if (n >= 8 && std::memcmp(b, ";mode400", 8) == 0) {
        script.screen_width = 400, script.screen_height = 300, mode = true;
    } else if (n >= 8 && std::memcmp(b, ";mode320", 8) == 0) {
        script.screen_width = 320, script.screen_height = 240, mode = true;
    }
    if (n >= 6 && std::memcmp(b, ";value", 6) == 0)
        script.global_variable_start = header_number(b + 6);
    else if (mode && n >= 14 && std::memcmp(b + 8, ",value", 6) == 0)
        script.global_variable_start = header_number(b + 14);
}

void index_newlines(const ScriptState& script) {
    script.newline_offsets.clear();
    const char* b = script.buffer.data();
    const char* end = b + script.length;
    for (const char* p = b; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
        script.newline_offsets.push_back(static_cast<int32_t>(p - b));
    script.newlines_indexed = true;
}

void index_file_switches(ScriptState& script) {
    // The walk of locate_position moves to the next file slot at the first
    // offset past the current slot's end, one slot per offset at most.
    int64_t previous = -1;
    for (size_t k = 0; k < script.file_switch_offsets.size(); ++k) {
        int64_t at = std::max<int64_t>(previous + 1, int64_t{script.file_end_table[k]} + 1);
        script.file_switch_offsets[k] = static_cast<int32_t>(std::min<int64_t>(at, INT32_MAX));
        previous = at;
    }
}

// A file written in UTF-8 with its mark becomes CP932 here; one without the
// mark that reads as UTF-8 is pointed out once, and kept as it is.
void decode_file_text(ScriptState& script, const char* name, size_t start, bool text_mode) {
    ScriptFileText decoded = decode_marked_utf8(script.buffer, start, text_mode);
    if (!decoded.ok) {
        std::string text = msg("%sの%d行目に、Shift_JIS（CP932）で表せない文字があります。",
                               {std::string_view(name), int64_t{decoded.bad_line}})
                               .bytes;
        text += "\n\n" + std::string(name) + " line:" + std::to_string(decoded.bad_line) + "\n>" + decoded.bad_line_prefix;
        throw ScriptError{msg("ロードエラー").bytes, std::move(text)};
    }
    if (decoded.converted) return;
    std::string_view text(script.buffer.data() + start, script.buffer.size() - start);
    if (!looks_like_unmarked_utf8(text)) return;
    if (std::find(script.utf8_warned.begin(), script.utf8_warned.end(), name) != script.utf8_warned.end()) return;
    script.utf8_warned.emplace_back(name);
    std::fputs(unmarked_utf8_warning(name).c_str(), stderr);
}

bool load_scrambled(ScriptState& script, const char* name, uint8_t key) {
    std::optional<std::vector<uint8_t>> bytes = read_whole_file(name);
    if (!bytes) return false;
    scramble_bytes(*bytes, key);
    script.buffer.assign(bytes->begin(), bytes->end());
    decode_file_text(script, name, 0, false);
    script.buffer.push_back('\n');
    script.source = 0;
    script.scrambled_file = name;
    script.file_end_table.fill(0);
    script.file_end_table[99] = 16777215;
    return true;
}

// The script's file names the directory holds, from one listing of it: a
// name asked for alone that is missing costs a listing each, and most of the
// hundred are missing.
struct PresentScriptFiles {
    std::unordered_set<std::string> lowered = lowered_names_here();
    bool has(const char* name) const { return listed_here(lowered, name); }
};

void load_text_files(ScriptState& script) {
    const PresentScriptFiles present;
    // The sizing pass only reserves: the buffer grows if a file grew since.
    int64_t total = 110;
    char name[32];
    for (int n = 0; n < 100; ++n) {
        std::snprintf(name, sizeof name, "%d.txt", n);
        if (present.has(name)) total += file_size(name).value_or(0);
        if (n < 10) {
            std::snprintf(name, sizeof name, "0%d.txt", n);
            if (present.has(name)) total += file_size(name).value_or(0);
        }
    }
    script.buffer.clear();
    script.buffer.reserve(static_cast<size_t>(std::min<int64_t>(total, WholeFileLimit)));
    for (int n = 0; n < 100; ++n) {
        std::snprintf(name, sizeof name, "%d.txt", n);
        size_t start = script.buffer.size();
        // The files together are held to the limit of one file read whole.
        uint64_t room = WholeFileLimit - std::min<uint64_t>(start, WholeFileLimit);
        bool read = present.has(name) && append_whole_file(name, script.buffer, room);
        if (!read && n < 10) {
            std::snprintf(name, sizeof name, "0%d.txt", n);
            read = present.has(name) && append_whole_file(name, script.buffer, room);
        }
        if (read) decode_file_text(script, name, start, true);
        script.file_end_table[n] = static_cast<int32_t>(std::min<size_t>(script.buffer.size(), INT32_MAX));
        script.buffer.push_back('\n');
    }
    script.source = 1;
}

// The same slots as load_text_files, with only file 0 holding text.
void load_text_in_memory(ScriptState& script) {
    script.buffer.assign(script.text_in_memory->begin(), script.text_in_memory->end());
    decode_file_text(script, "0.txt", 0, true);
    for (int n = 0; n < 100; ++n) {
        script.file_end_table[n] = static_cast<int32_t>(std::min<size_t>(script.buffer.size(), INT32_MAX));
        script.buffer.push_back('\n');
    }
    script.source = 1;
}

// Steps back over the line ends at the end of [start, end).
int32_t before_trailing_newlines(const ScriptState& script, int32_t start, int32_t end) {
    while (end > start && script.buffer[static_cast<size_t>(end - 1)] == '\n') --end;
    return end;
}

int32_t newlines_between(const ScriptState& script, int32_t start, int32_t end) {
    return static_cast<int32_t>(std::count(script.buffer.begin() + start, script.buffer.begin() + end, '\n'));
}

// What every way of loading ends with: the header, the file index and a
// statement cache that knows nothing of the old script.
void finish_loading(Core& state) {
    ScriptState& script = state.script;
    // Positions are signed 32-bit; a script beyond that cannot be addressed.
    if (script.buffer.size() >= static_cast<size_t>(INT32_MAX)) script.buffer.resize(INT32_MAX - 1);
    script.length = static_cast<int32_t>(script.buffer.size());
    script.buffer.push_back('\0');
    read_header(script);
    script.newlines_indexed = false;
    index_file_switches(script);
    clear_statement_cache(state);
}

}  // namespace

bool script_files_present() {
    const PresentScriptFiles present;
    char name[32];
    for (int n = 0; n < 100; ++n) {
        std::snprintf(name, sizeof name, "%d.txt", n);
        if (present.has(name) && file_exists(name)) return true;
        std::snprintf(name, sizeof name, "0%d.txt", n);
        if (n < 10 && present.has(name) && file_exists(name)) return true;
    }
    return file_exists("kaleid.zat") || file_exists("kaleid.dat");
}

ScriptPlace script_place(const ScriptState& script, int32_t position) {
    ScriptPlace place;
    place.position = std::clamp(position, 0, script.length);
    if (script.source == 0) {
        place.file_name = script.scrambled_file;
        place.line = newlines_between(script, 0, place.position) + 1;
    } else {
        ScriptPosition where = locate_position(script, place.position);
        place.file_name = script_file_name(where.file);
        place.line = where.line;
    }
    return place;
}

ScriptPlace last_script_line(const ScriptState& script) {
    ScriptPlace end;
    if (script.source == 0) {
        end.file_name = script.scrambled_file;
        end.position = before_trailing_newlines(script, 0, script.length);
        end.line = newlines_between(script, 0, end.position) + 1;
        return end;
    }
    // Each file slot is its text and one newline of padding; the last slot
    // with text is the last real file.
    for (int32_t n = 99; n >= 0; --n) {
        int32_t start = n == 0 ? 0 : script.file_end_table[static_cast<size_t>(n - 1)] + 1;
        int32_t stop = std::min(script.file_end_table[static_cast<size_t>(n)], script.length);
        if (stop <= start) continue;
        end.file_name = script_file_name(n);
        end.position = before_trailing_newlines(script, start, stop);
        end.line = newlines_between(script, start, end.position) + 1;
        return end;
    }
    end.file_name = script_file_name(0);
    return end;
}

void load_script(Core& state) {
    ScriptState& script = state.script;
    script.screen_width = 640;
    script.screen_height = 480;
    // An error while loading reports at position 0 of whatever is in the
    // buffer by then, so the old length must not outlive the old bytes.
    script.length = 0;
    script.newlines_indexed = false;
    if (script.text_in_memory) {
        load_text_in_memory(script);
        finish_loading(state);
        return;
    }
    bool text_first = file_exists("0.txt") || file_exists("00.txt");
    bool loaded = false;
    if (!text_first && file_exists("kaleid.zat")) loaded = load_scrambled(script, "kaleid.zat", script_key_zat());
    if (!loaded && !text_first && file_exists("kaleid.dat")) loaded = load_scrambled(script, "kaleid.dat", script_key_dat());
    if (!loaded) load_text_files(script);
    finish_loading(state);
}

ScriptPosition locate_position(const ScriptState& script, int32_t position) {
    const auto& switches = script.file_switch_offsets;
    // Number of slot switches that happened before `position`; capped at the
    // last slot so that a very long scrambled script stays in file 99.
    auto passed = std::lower_bound(switches.begin(), switches.end(), position);
    int32_t file = static_cast<int32_t>(passed - switches.begin());
    if (!script.newlines_indexed) index_newlines(script);
    const auto& nl = script.newline_offsets;
    auto newlines_before = [&](int64_t offset) {
        return static_cast<int32_t>(std::lower_bound(nl.begin(), nl.end(), offset) - nl.begin());
    };
    int32_t file_start = file == 0 ? 0 : newlines_before(switches[file - 1]);
    return {file, newlines_before(position) - file_start + 1};
}

}  // namespace kaleid
