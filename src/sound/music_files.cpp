/*
 * Looks for a loose file first and falls back to the archived bytes, which move into the stream;
 * only when both lookups fail is a load error raised.
 */
#include "sound/music_files.h"

#include <optional>
#include <string>
#include <vector>

#include "graphics/resource_files.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "sound/floor.h"
#include "sound/sound_files.h"

namespace kaleid {

OpenedMusic open_music(SoundFloor& state, std::string_view name) {
    OpenedMusic opened;
    if (std::optional<std::string> path = resolve_path(name)) {
        // Set before opening, so a file that does not decode returns found with a null stream.
        opened.found = true;
        opened.stream = open_file_stream(*path, nullptr);
        return opened;
    }
    std::optional<std::vector<uint8_t>> bytes = read_resource(state, name);
    if (!bytes) {
        missing_sound_file(state, name);
        return opened;
    }
    opened.found = true;
    opened.stream = open_memory_stream(std::move(*bytes), nullptr);
    return opened;
}

}  // namespace kaleid
