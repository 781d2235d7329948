/*
 * Judges file names by their parts. Both public functions pass the name to components_inside and
 * take an empty optional as a name that leaves the game directory: one then reports a script
 * error, the other answers false.
 */
#include "engine/game_files.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "platform/files.h"

namespace kaleid {
namespace {

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

bool is_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool is_script_name(const std::string& name) {
    if (name == "kaleid.zat" || name == "kaleid.dat") return true;
    // The size test keeps the subtraction from wrapping and demands something before the
    // extension, so ".txt" alone fails.
    if (name.size() < 5 || name.substr(name.size() - 4) != ".txt") return false;
    std::string_view number = std::string_view(name).substr(0, name.size() - 4);
    // One or two digits: "0" … "99" and "00" … "09".
    return is_digits(number) && number.size() <= 2;
}

bool is_archive_name(const std::string& name) {
    return name == "arc.kla" || (name.size() == 8 && name.substr(0, 3) == "arc" && name[3] >= '1' && name[3] <= '9' &&
                                 name.substr(4) == ".kla");
}

}  // namespace

void check_game_file_name(Core& state, std::string_view name) {
    if (!components_inside(name))
        report_error(state, "エラー", msg("ファイル%sはゲームのフォルダの外にあります。", {name}));
}

bool is_game_program_file(std::string_view name) {
    std::optional<std::vector<std::string>> parts = components_inside(name);
    // A name with no components has no last part, and back() needs one.
    if (!parts || parts->empty()) return false;
    std::string last = lower_ascii(parts->back());
    // A script name counts only as the sole component, an archive name at any depth.
    return (parts->size() == 1 && is_script_name(last)) || is_archive_name(last);
}

}  // namespace kaleid
