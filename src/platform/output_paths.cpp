/*
 * Turns a file name from a script into a path for writing. The name's text is checked first, then
 * `path_for_new_file` gives the path, and finally its directories are made one level at a time,
 * each compared with the real path of the current directory.
 */
#include "platform/output_paths.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "platform/files.h"

namespace kaleid {
namespace {

std::optional<std::string> real_path(const std::string& path) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return std::nullopt;
    return std::string(resolved);
}

bool is_within(const std::string& path, const std::string& root) {
    if (root == "/") return true;
    // The separator must follow the root, so that `/game2/a` does not count as lying within
    // `/game`.
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

// Makes each missing directory of `dir`, a relative path with `/`
// separators. A link on the way may point anywhere: every directory as it
// really is must lie below `root` before anything is made inside it.
bool make_directories_within(const std::string& dir, const std::string& root) {
    // For `a/b/c` the prefixes are `a`, `a/b` and, once no slash is left, the whole path.
    for (size_t end = 0; end != std::string::npos;) {
        end = dir.find('/', end + 1);
        std::string prefix = dir.substr(0, end);
        struct stat st;
        if (::stat(prefix.c_str(), &st) != 0 && ::mkdir(prefix.c_str(), 0755) != 0 &&
            errno != EEXIST)
            return false;
        // Looked at again because EEXIST may also mean a plain file or a dangling link.
        if (::stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        // `realpath` resolves only what exists, so this has to follow the creation.
        std::optional<std::string> real = real_path(prefix);
        if (!real || !is_within(*real, root)) return false;
    }
    return true;
}

}  // namespace

bool name_stays_in_game_directory(std::string_view name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    for (const std::string& component : split_components(name))
        if (component == "..") return false;
    return true;
}

std::optional<std::string> prepare_output_path(std::string_view script_name) {
    if (!name_stays_in_game_directory(script_name)) return std::nullopt;
    std::string path = path_for_new_file(script_name);
    if (path.empty()) return std::nullopt;
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    std::optional<std::string> root = real_path(".");
    if (!root || !make_directories_within(path.substr(0, slash), *root)) return std::nullopt;
    return path;
}

}  // namespace kaleid
