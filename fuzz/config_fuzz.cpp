// Any bytes as config.txt: read to its end without a crash.
#include <cstdint>
#include <string_view>

#include "engine/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kaleid::parse_config(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
