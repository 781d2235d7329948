/*
 * Loads plug-in libraries for scripts. The name is checked first, then given its ".so" ending,
 * looked up among the game's files and made absolute before the loader sees it. The handle
 * returned belongs to the caller, who looks up functions with library_export and ends with
 * close_library.
 */
#include "platform/library.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include "platform/files.h"

namespace kaleid {
namespace {

bool ends_with_dll(std::string_view name) {
    if (name.size() < 4) return false;
    std::string_view tail = name.substr(name.size() - 4);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return tail[0] == '.' && lower(tail[1]) == 'd' && lower(tail[2]) == 'l' && lower(tail[3]) == 'l';
}

// A name that starts at a root or a drive, or climbs out with "..", does not
// name a file of the game.
bool stays_in_game_directory(std::string_view name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    size_t start = 0;
    // Runs one step past the end so that the last part is checked too. Only a part that is exactly
    // ".." is refused; "a..b" passes.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (name.substr(start, i - start) == "..") return false;
            start = i + 1;
        }
    }
    return true;
}

}  // namespace

void* open_game_library(std::string_view script_name, std::string* error) {
    auto fail = [error](std::string why) -> void* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!stays_in_game_directory(script_name)) return fail("not a name inside the game directory");
    std::string name(script_name);
    if (ends_with_dll(name)) name.replace(name.size() - 4, 4, ".so");
    std::optional<std::string> found = resolve_path(name);
    if (!found) return fail("not found in the game directory");
    // An absolute path keeps dlopen away from its search path.
    char absolute[PATH_MAX];
    if (!::realpath(found->c_str(), absolute)) return fail("cannot resolve the path");
    // RTLD_NOW makes an unresolved function fail here rather than at its first call, and
    // RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    void* library = ::dlopen(absolute, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        return fail(why ? why : "cannot be loaded");
    }
    return library;
}

void* library_export(void* library, const char* name) {
    if (!library) return nullptr;
    return ::dlsym(library, name);
}

void close_library(void* library) {
    if (library) ::dlclose(library);
}

}  // namespace kaleid
