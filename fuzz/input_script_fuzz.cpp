// Any bytes as a scripted-input file: parsed or refused with a message.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/headless/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kaleid::InputScript script;
    std::string error;
    kaleid::parse_input_script(std::string_view(reinterpret_cast<const char*>(data), size), script, error);
    return 0;
}
