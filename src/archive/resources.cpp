#include "archive/resources.h"

#include "engine/engine_state.h"
#include "platform/files.h"

namespace kaleid {

std::optional<std::vector<uint8_t>> read_resource(EngineState&, std::string_view name) {
    return read_whole_file(name);
}

bool resource_exists(EngineState&, std::string_view name) { return file_exists(name); }

}  // namespace kaleid
