// For targets that run engine code reading and writing game files: the
// process moves into an empty directory of its own, removed at exit, so that
// whatever an input writes lands there. Paths given to the fuzzer (corpus
// folders, the dictionary, artifact prefixes) are made absolute first, as
// they would otherwise be read against that directory.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files.h"

namespace kaleid::fuzz {

inline std::string& private_game_dir() {
    static std::string dir;
    return dir;
}

inline void make_absolute(char*& arg, const std::string& cwd) {
    static const char* const options[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                          "-seed_inputs=", "-merge_control_file="};
    std::string text = arg;
    size_t value = 0;
    if (text.empty()) return;
    if (text[0] == '-') {
        value = std::string::npos;
        for (const char* option : options)
            if (text.rfind(option, 0) == 0) value = std::strlen(option);
        if (value == std::string::npos) return;
    }
    if (value >= text.size() || text[value] == '/') return;
    text.insert(value, cwd + "/");
    arg = strdup(text.c_str());  // lives as long as the process, like argv
}

// Called from LLVMFuzzerInitialize with its arguments.
inline void enter_private_game_dir(int* argc, char*** argv) {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) std::abort();
    for (int i = 1; argc && argv && i < *argc; ++i) make_absolute((*argv)[i], cwd);
    private_game_dir() = make_private_temp_dir();
    if (private_game_dir().empty() || ::chdir(private_game_dir().c_str()) != 0) std::abort();
    std::atexit([] { remove_tree(private_game_dir()); });
}

// Empties the private directory, so that no file an input wrote (a save slot,
// a created file) reaches the next one and every finding replays alone.
inline void empty_private_game_dir() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(private_game_dir(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace kaleid::fuzz
