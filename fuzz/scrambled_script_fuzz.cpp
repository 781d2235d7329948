// Any bytes as a scrambled script, kaleid.zat or kaleid.dat (byte 0 chooses):
// loading, the header line and the label scan end in a script or load error
// or a loaded script, never a crash. The input is the script's plain text,
// scrambled here, so that mutations work on what the loader reads.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "private_game_dir.h"
#include "engine/labels.h"
#include "engine/script.h"
#include "platform/files.h"
#include "shell/engine_state.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    kaleid::fuzz::enter_private_game_dir(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static kaleid::EngineState* state = new kaleid::EngineState;
    const bool dat = data[0] & 1;
    const char* name = dat ? "kaleid.dat" : "kaleid.zat";
    std::vector<uint8_t> bytes(data + 1, data + size);
    kaleid::scramble_bytes(bytes, dat ? kaleid::script_key_dat() : kaleid::script_key_zat());
    std::remove("kaleid.zat");
    std::remove("kaleid.dat");
    FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    state->reporting_error = false;
    state->script_pos = 0;
    try {
        kaleid::run_with_resource_errors(*state, [&] {
            kaleid::load_script(*state);
            kaleid::scan_labels(*state);
        });
    } catch (const kaleid::ScriptError&) {
    }
    return 0;
}
