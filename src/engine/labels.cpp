/*
 * Builds the label table in one pass over the script buffer and moves ScriptPos by it. scan_labels
 * has to fill the table before a jump can succeed: a jump finds its row by lower-cased name, a
 * passed label line by the position of its '*'. Both then put the row's prepared log name into the
 * label log, so the name is converted once, at the scan.
 */
#include "engine/labels.h"

#include <cstring>

#include "engine/core.h"
#include "engine/errors.h"
#include "engine/readers.h"

namespace kaleid {

namespace {

bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Applies `change` to every single-byte character; the trail byte of a
// two-byte character can look like an ASCII letter and must stay as it is.
template <typename Change>
std::string map_single_bytes(std::string_view text, Change change) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        if (is_lead_byte(static_cast<unsigned char>(out[i]))) {
            // The loop's own step then passes the trail byte: ア is 0x83 0x41, and its 0x41 would
            // otherwise be lowered as 'A'. A lead byte that ends the text just ends the loop.
            ++i;
            continue;
        }
        out[i] = change(out[i]);
    }
    return out;
}

std::string log_form(std::string_view name) {
    return map_single_bytes(name, [](char c) {
        if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
        return c == '/' ? '\\' : c;
    });
}

}  // namespace

std::string ascii_lower(std::string_view text) {
    return map_single_bytes(text, [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
}

void scan_labels(Core& state) {
    forget_parses(state);  // label rows kept by position
    LabelTable& table = state.labels;
    table.rows.clear();
    table.index.clear();
    table.by_star.clear();
    const char* b = state.script.buffer.data();
    int32_t& pos = state.script_pos;
    pos = 0;
    for (;;) {
        char c = b[pos];
        if (c == '\0') break;
        if (c == ' ' || c == '\t' || c == '\n') {
            ++pos;
            continue;
        }
        if (c == '*') {
            // Taken before read_label moves pos, because the interpreter stands on this same byte
            // when it looks the line up in by_star.
            const int32_t star = pos;
            std::string name = ascii_lower(read_label(state));
            const int32_t after_name = pos;
            if (table.index.count(name))
                report_error(state, "エラー", msg("ラベル*%sの多重定義です。", {name}));
            if (static_cast<int32_t>(table.rows.size()) >= LabelTable::Capacity)
                report_error(state, "エラー", msg("ラベルが5000を超えました。"));
            skip_blanks(state);
            // Jumps land past the label's newline, or on whatever follows the name on the same
            // line. For "*start\n" at 0 the star is 0, after_name 6 and position 7.
            if (b[pos] == '\n') ++pos;
            table.index.emplace(name, static_cast<int32_t>(table.rows.size()));
            table.by_star.emplace(star, static_cast<int32_t>(table.rows.size()));
            std::string log_name = log_form(name);
            table.rows.push_back({pos, after_name, std::move(name), std::move(log_name)});
            continue;
        }
        const char* nl = static_cast<const char*>(std::memchr(b + pos, '\n', state.script.length - pos));
        // Stays on the newline, which the next round skips; a last line without one moves pos to
        // the script's length.
        pos = nl ? static_cast<int32_t>(nl - b) : state.script.length;
    }
}

std::optional<int32_t> find_label(const LabelTable& table, std::string_view name) {
    auto it = table.index.find(ascii_lower(name));
    if (it == table.index.end()) return std::nullopt;
    return it->second;
}

namespace {

// A repeated name changes nothing, so names keeps the order of first entry while lookup answers
// membership; the two must grow together.
void add_log_entry(NameLog& log, const std::string& entry) {
    if (log.lookup.count(entry) || static_cast<int32_t>(log.names.size()) >= NameLog::Capacity) return;
    log.lookup.insert(entry);
    log.names.push_back(entry);
}

}  // namespace

void jump_to_label(Core& state, std::string_view name) {
    std::optional<int32_t> row = find_label(state.labels, name);
    if (!row) report_error(state, "ラベルエラー", msg("ラベル*%sは存在しません", {name}));
    jump_to_label_row(state, *row);
}

void jump_to_label_row(Core& state, int32_t row) {
    const LabelEntry& label = state.labels.rows[static_cast<size_t>(row)];
    state.script_pos = label.position;
    // The landing position is already past the label, so pass_label_line does not see this one and
    // the jump has to log it.
    add_log_entry(state.label_log, label.log_name);
}

void pass_label_line(Core& state) {
    const LabelTable& table = state.labels;
    auto known = table.by_star.find(state.script_pos);
    // A '*' that the scan did not record as a label's start, such as one behind other text on its
    // line, has its name read and converted here.
    if (known == table.by_star.end()) {
        namelog_add(state.label_log, read_label(state));
        return;
    }
    const LabelEntry& label = table.rows[static_cast<size_t>(known->second)];
    add_log_entry(state.label_log, label.log_name);
    state.script_pos = label.after_name;
}

std::string read_label(Core& state) {
    skip_blanks(state);
    char c = state.script.buffer[state.script_pos];
    if (c == '"' || c == '$') {
        std::string text = read_string(state);
        if (text.empty() || text[0] != '*')
            report_error(state, "実行時エラー",
                         msg("ラベル名を指定すべきところで文字列が代わりに指定されましたが、文字列の先頭が*ではありません。"));
        // The string form carries its '*' inside the text, so "*start" gives start, the same as
        // the bare form below.
        return text.substr(1);
    }
    if (c == '*') {
        ++state.script_pos;
        return read_token(state);
    }
    report_error(state, "構文エラー", msg("ラベル名が来るべきところにラベル名が来ませんでした。"));
}

bool namelog_contains(const NameLog& log, std::string_view name) {
    return log.lookup.count(log_form(name)) != 0;
}

void namelog_add(NameLog& log, std::string_view name) {
    add_log_entry(log, log_form(name));
}

}  // namespace kaleid
