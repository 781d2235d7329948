// Any bytes as an ini file, asked for a section and key that the input's
// first two bytes choose: a value no longer than the limit, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ini_file.h"

namespace {

const char* const sections[] = {"", "a", "Game", "game ", "\x83\x5a\x81\x5b\x83\x75", "[x]"};
const char* const keys[] = {"", "k", "Name", " name", "\x92\x6c", "a=b"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    std::string_view ini(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::string value = kaleid::ini_value(ini, sections[data[0] % 6], keys[data[1] % 6]);
    if (value.size() > kaleid::IniValueLimit) std::abort();
    return 0;
}
