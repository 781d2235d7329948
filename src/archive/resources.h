// Resources by the names scripts give them: loose files in the game directory
// first, then the engine's archives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaleid {

struct EngineState;

struct ResourceState {};

// The bytes of a named resource; nullopt when it is nowhere to be found.
std::optional<std::vector<uint8_t>> read_resource(EngineState& state, std::string_view name);
bool resource_exists(EngineState& state, std::string_view name);

}  // namespace kaleid
