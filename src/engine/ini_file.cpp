/*
 * Finds one value by walking the text line by line, without building a table. ini_value tracks
 * whether it is inside the wanted section, compares names with same_name and hands the first
 * matching value to cut_value. The helpers step over two-byte characters whole, so a second byte
 * is never taken for a bracket or folded as a letter.
 */
#include "engine/ini_file.h"

namespace kaleid {
namespace {

bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// The second byte of a two-byte character can look like an ASCII letter or a
// bracket; it is compared and skipped as part of its character.
size_t find_byte(std::string_view s, char wanted) {
    for (size_t i = 0; i < s.size(); ++i) {
        // A lead byte that ends the text has no partner and is tested as a single byte.
        if (is_lead_byte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
        else if (s[i] == wanted) return i;
    }
    return std::string_view::npos;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Both bytes must match exactly here; folding the second would make different characters
        // equal.
        if (is_lead_byte(x) && i + 1 < a.size()) {
            if (x != y || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (fold(x) != fold(y)) return false;
    }
    return true;
}

std::string cut_value(std::string_view value) {
    // The size test keeps a lone quote from counting as its own pair. Only one pair goes, and
    // blanks inside it stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    size_t end = 0;
    while (end < value.size()) {
        size_t width = is_lead_byte(static_cast<unsigned char>(value[end])) && end + 1 < value.size() ? 2 : 1;
        // With 254 bytes kept, a two-byte character would make 256, so the value ends at 254.
        if (end + width > IniValueLimit) break;
        end += width;
    }
    return std::string(value.substr(0, end));
}

}  // namespace

std::string ini_value(std::string_view ini, std::string_view section, std::string_view key) {
    section = trim(section);
    key = trim(key);
    bool in_section = false, section_seen = false;
    while (!ini.empty()) {
        size_t newline = ini.find('\n');
        std::string_view line = trim(ini.substr(0, newline));
        // The line is taken off before any continue below, so every pass shortens the text and the
        // loop ends.
        ini.remove_prefix(newline == std::string_view::npos ? ini.size() : newline + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // Only the first section of a name is read, as Windows does.
            if (in_section) return std::string();
            size_t close = find_byte(line, ']');
            // For "[ab]" close is 3 and the name is the 2 bytes from index 1; without a closing
            // bracket the rest of the line is the name.
            std::string_view name = trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            in_section = !section_seen && same_name(name, section);
            section_seen = section_seen || in_section;
            continue;
        }
        if (!in_section) continue;
        size_t equals = find_byte(line, '=');
        if (equals == std::string_view::npos) continue;
        // The first match wins, and only the first '=' splits: "a=b=c" gives "b=c".
        if (same_name(trim(line.substr(0, equals)), key)) return cut_value(trim(line.substr(equals + 1)));
    }
    return std::string();
}

}  // namespace kaleid
