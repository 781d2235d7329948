// The engine's archives: the KLA form (arc.kla, arc1.kla … arc9.kla, whose
// entries are stored, SPB pictures or LZSS), and the plain form without a
// method byte that the built-in unpacker reads. All numbers are big-endian.
//
// Archives come from outside, so every count, offset and size is checked
// against the file before it is used: a broken archive yields entries that
// cannot be found, never a read outside the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaleid {

struct ArchiveFloor;

enum class ArchiveForm { Kla, Plain };

enum ArchiveMethod : uint8_t { MethodStored = 0, MethodSpb = 1, MethodLzss = 2 };

struct ArchiveEntry {
    std::string archive_path;   // the archive file as a script names it
    std::string name;           // as stored: lower case, `\` separators
    uint32_t prefix = 0;        // bytes before the count (kl2 / kl3 variants)
    uint64_t data_position = 0; // data start + offset, without the prefix
    uint8_t method = MethodStored;
    uint32_t stored_size = 0;
    uint32_t unpacked_size = 0;
};

// The byte offset of the entry's data in its archive file.
inline uint64_t entry_file_offset(const ArchiveEntry& entry) { return entry.prefix + entry.data_position; }

// The name as archives store it: ASCII letters lower-cased byte by byte, `/`
// turned into `\`.
std::string archive_name_key(std::string_view name);

// The directory without one trailing `\` (a trail byte 0x5C of a two-byte
// character is not one).
std::string without_trailing_backslash(const std::string& directory);

enum class ArchiveScan { Complete, Stopped, Broken };

// Reads an archive's directory from an open file of `file_size` bytes and
// hands each entry to `visit` in order until it returns false (Stopped).
// Broken: the header or an entry does not fit the file. An entry whose data
// would lie outside the file also makes the archive Broken when it is
// visited, so no caller ever sees one.
ArchiveScan scan_archive(FILE* file, uint64_t file_size, ArchiveForm form, uint32_t prefix,
                         const std::function<bool(const ArchiveEntry&)>& visit);

// The entry named `name` in the archives (archive directory first, then the
// additional archive directory), or nullopt. Reads the directories afresh.
std::optional<ArchiveEntry> find_archive_entry(ArchiveFloor& state, std::string_view name);

// The entry named `name` (compared with archive_name_key) in one archive file.
std::optional<ArchiveEntry> find_in_archive(std::string_view archive_path, ArchiveForm form, uint32_t prefix,
                                            std::string_view name);

// The entry's bytes as they lie in the archive (the stored size, or the
// unpacked size for a stored entry); nullopt when they cannot be read.
std::optional<std::vector<uint8_t>> read_entry_data(const ArchiveEntry& entry);
// The same from the entry's archive, already open.
std::optional<std::vector<uint8_t>> read_entry_data(FILE* archive, const ArchiveEntry& entry);

// The entry's bytes for its reader: stored bytes, LZSS decoded to at most its
// unpacked size, an SPB picture's stream as stored (only the picture code
// reads it: callers tell it by the entry's method); other methods give no
// bytes at all.
std::optional<std::vector<uint8_t>> decode_entry(const ArchiveEntry& entry);
std::optional<std::vector<uint8_t>> decode_entry(FILE* archive, const ArchiveEntry& entry);

// Longest entry name an archive may hold.
constexpr size_t MaxArchiveName = 1024;

}  // namespace kaleid
