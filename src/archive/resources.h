// Resources by the names scripts give them: loose files in the game directory
// first, then the engine's archives, then the archives of the registered
// unpackers. Pictures take the bytes; players that need a file on disk get
// one in the private temporary directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaleid {

struct ArchiveFloor;

// Set by kla, kl2, kl3, kladir, addkladir, arc and spi.
struct ArchiveSettings {
    bool enabled = false;  // the archive switch: never turned off by a command
    bool kl2 = false;      // one prefix byte before each archive's count
    bool kl3 = false;      // two prefix bytes (three with kl2)
    std::string directory;             // "" = the game directory
    std::string additional_directory;  // "" = none
    std::vector<std::string> unpackers;      // "archive|library", lower case
    std::vector<std::string> image_plugins;  // "library|extension", lower case
};

struct ResourceState {
    ArchiveSettings archives;
};

constexpr size_t MaxPluginEntries = 50;

bool archives_enabled(const ArchiveFloor& state);
// Bytes before the count of every archive: 1 with kl2, 2 with kl3, 3 with both.
uint32_t archive_prefix(const ArchiveFloor& state);
const std::vector<std::string>& image_plugin_table(const ArchiveFloor& state);
// Start-up empties the unpacker and image plug-in tables.
void reset_archive_tables(ArchiveFloor& state);

// Produces a resource that is not a loose file as a file in the temporary
// directory, named by its base name: on success `name` becomes that file's
// path. The caller deletes the file when done with it. An entry of the
// engine's archives that cannot be written out (its archive or the output
// cannot be opened or written, or it is an SPB picture) ends the run with an
// error; everything else that fails is a resource not found.
bool fetch_resource(ArchiveFloor& state, std::string& name);

// A named resource's bytes as they were found: a loose file's, an entry's of
// the engine's archives as decode_entry gives them, an entry's of an
// unpacker's archive. An SPB entry's are its picture's stream, not yet the
// file it stands for (graphics/resource_files.h makes that).
struct ResourceBytes {
    std::vector<uint8_t> bytes;
    bool spb = false;
};
// nullopt when it is nowhere to be found, or its archive entry cannot be read.
std::optional<ResourceBytes> read_resource_bytes(ArchiveFloor& state, std::string_view name);
// A loose file, or, while archives are on, an entry of the engine's archives.
bool resource_exists(ArchiveFloor& state, std::string_view name);

}  // namespace kaleid
