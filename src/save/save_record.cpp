/*
 * Turns a save record and its tail into bytes and back. The field templates are written once for
 * both directions: with a Writer they append each member, with a Reader they fill it, and a false
 * result stops the read at the first field that does not fit. The order of the calls is the file
 * format, so moving one changes both sides and breaks existing files. parse_save_file reads the
 * record, then the tail, and hands out the result only after the range checks pass. Separately,
 * script_place and script_position translate between a byte position and a line and colon count.
 */
#include "save/save_record.h"

#include <cstring>

namespace kaleid {
namespace {

bool is_lead_byte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// At most SavedStringBytes, never ending inside a two-byte character.
std::string cut_field(std::string_view bytes) {
    if (bytes.size() <= SavedStringBytes) return std::string(bytes);
    size_t end = 0;
    while (end < bytes.size()) {
        size_t step = is_lead_byte(static_cast<uint8_t>(bytes[end])) ? 2 : 1;
        // The text is longer than the limit here, so this break comes before end can pass its size
        // and substr stays in range.
        if (end + step > SavedStringBytes) break;
        end += step;
    }
    return std::string(bytes.substr(0, end));
}

// The writing side of the field templates. Its methods take non-const references only to share
// their shape with Reader; they leave the values as they are.
struct Writer {
    std::vector<uint8_t>& out;
    static constexpr bool reading = false;
    bool num(int32_t& v) {
        uint32_t u = static_cast<uint32_t>(v);
        // Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(u >> shift));
        return true;
    }
    bool str(std::string& s) {
        // Stops at the first zero byte of the string. The file ends a string with zero, so
        // anything written after an embedded one would be read back as the next field.
        std::string kept = cut_field(std::string_view(s.data(), std::strlen(s.c_str())));
        out.insert(out.end(), kept.begin(), kept.end());
        out.push_back(0);
        return true;
    }
    bool count(int32_t& n, int32_t) { return num(n); }
};

// The reading side. at never passes bytes.size(), which the subtractions below rely on: they are
// unsigned and would wrap to a huge remainder.
struct Reader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
    static constexpr bool reading = true;
    bool num(int32_t& v) {
        if (bytes.size() - at < 4) return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= uint32_t{bytes[at + static_cast<size_t>(i)]} << (8 * i);
        at += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool str(std::string& s) {
        if (at >= bytes.size()) return false;
        const uint8_t* begin = bytes.data() + at;
        const void* nul = std::memchr(begin, 0, bytes.size() - at);
        // A string whose terminator is missing fails the read instead of running to the end of the
        // file.
        if (!nul) return false;
        size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - begin);
        s = cut_field(std::string_view(reinterpret_cast<const char*>(begin), length));
        // Advances by the length in the file, not the length kept, so the next field starts in the
        // right place even when cut_field shortened the string.
        at += length + 1;
        return true;
    }
    // A count of items each at least `min_bytes` long cannot exceed what is left.
    bool count(int32_t& n, int32_t min_bytes) {
        if (!num(n)) return false;
        // With 10 bytes left and items of at least 4, a count of 2 passes and 3 fails, since 12
        // exceeds 10. Callers size a vector from the count, so a damaged one has to be refused
        // before that. The 64-bit product cannot overflow.
        return n >= 0 && static_cast<uint64_t>(n) * static_cast<uint64_t>(min_bytes) <= bytes.size() - at;
    }
};

template <typename Io, size_t N>
bool nums(Io& io, std::array<int32_t, N>& values) {
    for (int32_t& v : values)
        if (!io.num(v)) return false;
    return true;
}

template <typename Io>
bool sprite_fields(Io& io, SaveRecord& r) {
    for (SavedSprite& s : r.sprites) {
        // The lookback's own picture never comes back from a save.
        if constexpr (!Io::reading) {
            // Only the tag is blanked, in a copy. The numbers of the sprite are still written,
            // because the reader expects every sprite at its place in the sequence.
            std::string tag = s.tag == "bklg" ? std::string() : s.tag;
            if (!io.str(tag)) return false;
        } else if (!io.str(s.tag)) {
            return false;
        }
        if (!io.num(s.x) || !io.num(s.y) || !io.num(s.visible) || !io.num(s.cell)) return false;
    }
    return true;
}

template <typename Io>
bool variable_fields(Io& io, SaveRecord& r, const SaveLayout& layout) {
    if constexpr (Io::reading) {
        // The file holds no count for the variables: reading takes it from the layout, writing
        // from the record. The two must agree, and strings must be as long as numeric, or all
        // later fields shift.
        r.numeric.assign(static_cast<size_t>(layout.variable_count), 0);
        r.strings.assign(static_cast<size_t>(layout.variable_count), std::string());
    }
    for (size_t i = 0; i < r.numeric.size(); ++i)
        if (!io.num(r.numeric[i]) || !io.str(r.strings[i])) return false;
    int32_t depth = static_cast<int32_t>(r.call_stack.size());
    // Four bytes is the size of one stack word. When reading, both limits are checked before the
    // stack is sized from the file's number.
    if (!io.count(depth, 4) || depth > MaxSavedCallDepth) return false;
    if constexpr (Io::reading) r.call_stack.assign(static_cast<size_t>(depth), 0);
    for (int32_t& word : r.call_stack)
        if (!io.num(word)) return false;
    return true;
}

template <typename Io>
bool sound_fields(Io& io, SaveRecord& r) {
    return io.str(r.midi) && io.str(r.wave) && io.num(r.cd_track) && io.num(r.midi_looping) &&
           io.num(r.wave_looping) && io.num(r.cd_looping) && io.num(r.music_looping) && io.num(r.resume) &&
           io.str(r.music);
}

template <typename Io>
bool bar_and_number_fields(Io& io, SaveRecord& r) {
    for (SavedBar& b : r.bars)
        if (!io.num(b.value) || !io.num(b.x) || !io.num(b.y) || !io.num(b.width) || !io.num(b.height) ||
            !io.num(b.maximum) || !io.num(b.colour))
            return false;
    for (SavedNumber& n : r.numbers)
        if (!io.num(n.value) || !io.num(n.x) || !io.num(n.y) || !io.num(n.width) || !io.num(n.height) ||
            !io.num(n.colour))
            return false;
    return true;
}

template <typename Io>
bool array_fields(Io& io, SaveRecord& r, const SaveLayout& layout) {
    if constexpr (Io::reading) {
        size_t total = 0;
        // A negative size counts as 0, so it cannot wrap to a huge total when turned into size_t.
        for (int32_t size : layout.array_sizes) total += static_cast<size_t>(std::max(size, 0));
        // Compared by dividing what is left, so a large total is refused before any memory is
        // taken for it.
        if (total > (io.bytes.size() - io.at) / 4) return false;
        r.array_values.assign(total, 0);
    }
    for (int32_t& v : r.array_values)
        if (!io.num(v)) return false;
    return true;
}

// The snapshot's fields in their file order.
template <typename Io>
bool record_fields(Io& io, SaveRecord& r, const SaveLayout& layout) {
    // The && chain stops at the first field that fails, so nothing is read from a wrong offset.
    // The version comes first because a later group depends on it.
    bool ok = io.num(r.version) && io.num(r.bold) && io.num(r.shadow) && io.num(r.log_line_fill) &&
              io.num(r.right_click_enabled) && nums(io, r.text_colour_rbg) && io.str(r.cursor_tags[0]) &&
              io.str(r.cursor_tags[1]) && io.num(r.window_effect) && io.num(r.window_effect_duration) &&
              io.str(r.window_effect_image) && nums(io, r.geometry) && io.num(r.window_colour) &&
              io.num(r.text_speed) && nums(io, r.window_rect) && io.str(r.window_image) &&
              nums(io, r.cursor_placement) && io.str(r.background);
    for (size_t i = 0; ok && i < 3; ++i) ok = io.str(r.stand_tags[i]);
    ok = ok && nums(io, r.stand_x) && nums(io, r.stand_y) && nums(io, r.stand_cell) && sprite_fields(io, r) &&
         variable_fields(io, r, layout) && io.num(r.monochrome_on) && nums(io, r.monochrome_bgr) &&
         io.num(r.negative) && sound_fields(io, r) && io.num(r.erase_window) && io.num(r.text_mode);
    // Files of other versions were written without the bars and numbers.
    if (ok && r.version == 1) ok = bar_and_number_fields(io, r);
    return ok && io.num(r.speed_index) && io.num(r.sprites_hidden) && io.num(r.lookback_on) &&
           io.str(r.button_image) && array_fields(io, r, layout) && io.num(r.effect_speed) &&
           io.num(r.erase_window_2) && io.str(r.loop_intro) && io.str(r.loop_repeat) && io.num(r.ruby_on) &&
           io.num(r.ruby_width) && io.num(r.ruby_height) && io.str(r.ruby_font);
}

template <typename Io>
bool tail_fields(Io& io, SaveTail& t) {
    int32_t lines = static_cast<int32_t>(t.page_lines.size());
    // Even an empty line takes one byte, its terminator, hence the minimum of 1.
    if (!io.count(lines, 1)) return false;
    if constexpr (Io::reading) t.page_lines.assign(static_cast<size_t>(lines), std::string());
    for (std::string& line : t.page_lines)
        if (!io.str(line)) return false;
    return io.num(t.line_index) && io.num(t.colon_count);
}

bool within(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// 65536 either way leaves room to add several such values without coming near the int32_t limits.
constexpr int32_t MaxCoordinate = 1 << 16;

// Return entries are positions; a for-loop frame of four words carries its
// variable number and the negated position of its body on top.
bool call_stack_sound(const std::vector<int32_t>& words, int32_t script_length) {
    // Walks from the top down. For 120, 5, 10, 1, -300 and a script of 1000 bytes, the top is
    // negative, so four words form a loop frame whose lowest, 5, is a valid variable number; then
    // 120 remains as a return position and the stack is accepted.
    size_t depth = words.size();
    while (depth > 0) {
        int32_t top = words[depth - 1];
        if (top >= 0) {
            if (top > script_length) return false;
            --depth;
            continue;
        }
        // The depth test keeps the index below from wrapping, and INT32_MIN is ruled out first
        // because it cannot be negated.
        if (depth < 4 || top == INT32_MIN || -top > script_length) return false;
        if (!within(words[depth - 4], 0, 4095)) return false;
        depth -= 4;
    }
    return true;
}

bool geometry_sound(const SaveRecord& r) {
    const auto& g = r.geometry;
    if (!within(g[0], -MaxCoordinate, MaxCoordinate) || !within(g[1], -MaxCoordinate, MaxCoordinate)) return false;
    for (size_t i = 2; i < 6; ++i)
        if (!within(g[i], 0, 4096)) return false;
    if (!within(g[6], -4096, 4096) || !within(g[7], -4096, 4096)) return false;
    for (int32_t v : r.window_rect)
        if (!within(v, -MaxCoordinate, MaxCoordinate)) return false;
    for (int32_t v : r.cursor_placement)
        if (!within(v, -MaxCoordinate, MaxCoordinate)) return false;
    // Colour and speed both admit -1 beside their normal range, so a lower limit of 0 would reject
    // records that hold it.
    return within(r.window_colour, -1, 0xFFFFFF) && within(r.text_speed, -1, 1 << 20);
}

bool pictures_sound(const SaveRecord& r) {
    for (size_t i = 0; i < 3; ++i)
        if (!within(r.stand_x[i], -MaxCoordinate, MaxCoordinate) ||
            !within(r.stand_y[i], -MaxCoordinate, MaxCoordinate) || r.stand_cell[i] < 0)
            return false;
    for (const SavedSprite& s : r.sprites)
        if (s.cell < 0) return false;
    return true;
}

// A file can have the right shape and still hold numbers out of range. Nothing is clamped: a
// single bad value rejects the whole file.
bool record_sound(const SaveFile& file, const SaveLayout& layout) {
    const SaveRecord& r = file.record;
    return geometry_sound(r) && pictures_sound(r) && call_stack_sound(r.call_stack, layout.script_length) &&
           within(r.cd_track, -1, 99) && within(r.speed_index, 0, 2) && within(r.window_effect, 0, 255) &&
           within(r.window_effect_duration, 0, 1 << 24) && within(r.effect_speed, 0, 2) &&
           file.tail.line_index >= 0 && file.tail.colon_count >= 0;
}

}  // namespace

void append_save_record(std::vector<uint8_t>& out, const SaveRecord& record) {
    Writer writer{out};
    // Left at its defaults, since only the reading branches of the templates look at the layout.
    SaveLayout none;
    record_fields(writer, const_cast<SaveRecord&>(record), none);
}

void append_save_tail(std::vector<uint8_t>& out, const SaveTail& tail) {
    Writer writer{out};
    tail_fields(writer, const_cast<SaveTail&>(tail));
}

std::optional<SaveFile> parse_save_file(std::span<const uint8_t> bytes, const SaveLayout& layout) {
    // A variable takes at least 5 bytes, four for its number and one for the end of its string, so
    // 4096 of them need 20480. Checked first because variable_fields allocates for the full count
    // before it reads.
    if (layout.variable_count < 0 || static_cast<uint64_t>(layout.variable_count) * 5 > bytes.size())
        return std::nullopt;
    Reader reader{bytes};
    SaveFile file;
    // Bytes after the tail are not looked at, so a longer file is still accepted.
    if (!record_fields(reader, file.record, layout) || !tail_fields(reader, file.tail)) return std::nullopt;
    if (!record_sound(file, layout)) return std::nullopt;
    return file;
}

SaveTail script_place(std::string_view script, int32_t position) {
    SaveTail place;
    // A negative position counts as 0 and one beyond the script as its end.
    size_t end = std::min(static_cast<size_t>(std::max(position, 0)), script.size());
    size_t line_start = 0;
    for (size_t i = 0; i < end; ++i)
        if (script[i] == '\n') {
            ++place.line_index;
            line_start = i + 1;
        }
    // Up to and including the position's own byte.
    size_t last = std::min(end + 1, script.size());
    for (size_t i = line_start; i < last; ++i)
        if (script[i] == ':') ++place.colon_count;
    return place;
}

std::optional<int32_t> script_position(std::string_view script, int32_t line_index, int32_t colon_count) {
    size_t at = 0;
    for (int32_t n = 0; n < line_index; ++n) {
        size_t newline = script.find('\n', at);
        // The script has fewer lines than the place asks for.
        if (newline == std::string_view::npos) return std::nullopt;
        at = newline + 1;
    }
    for (int32_t n = 0; n < colon_count; ++n) {
        while (at < script.size() && script[at] != ':' && script[at] != '\n') ++at;
        // The colon has to be on the same line; going on past the newline would land in a
        // statement of another line.
        if (at >= script.size() || script[at] == '\n') return std::nullopt;
        ++at;
    }
    return static_cast<int32_t>(at);
}

}  // namespace kaleid
