#include "archive/resources.h"

#include <algorithm>
#include <utility>

#include "archive/archive.h"
#include "archive/floor.h"
#include "archive/lzss.h"
#include "engine/errors.h"
#include "engine/game_files.h"
#include "platform/files.h"
#include "platform/text_codec.h"

namespace kaleid {
namespace {

std::string with_backslashes(std::string_view name) {
    std::string converted(name);
    for (char& c : converted)
        if (c == '/') c = '\\';
    return converted;
}

// The file an extracted entry becomes: its base name inside the temporary
// directory. An entry whose base name could not stay inside it (empty, ".",
// "..", or one that still holds a separator) has no such file.
std::optional<std::string> extraction_path(const ArchiveFloor& state, std::string_view name) {
    std::string base = cp932_to_utf8(script_base_name(name));
    if (state.app.temp_dir.empty() || base.empty() || base == "." || base == "..") return std::nullopt;
    if (base.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return std::nullopt;
    return state.app.temp_dir + "/" + base;
}

bool write_all(FILE* out, const uint8_t* data, size_t size) {
    return std::fwrite(data, 1, size, out) == size;
}

// Copies `length` bytes from `offset` of the archive into `out` in pieces,
// so that a large stored movie never has to fit in memory.
bool copy_range(FILE* archive, uint64_t offset, uint64_t length, FILE* out) {
    if (std::fseek(archive, static_cast<long>(offset), SEEK_SET) != 0) return false;
    std::vector<uint8_t> buffer(65536);
    while (length > 0) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(length, buffer.size()));
        if (std::fread(buffer.data(), 1, n, archive) != n || !write_all(out, buffer.data(), n)) return false;
        length -= n;
    }
    return true;
}

// Writes one entry's file. False when the archive cannot be read to the end
// of the entry or the file cannot be written.
bool extract_entry(const ArchiveEntry& entry, FILE* archive, FILE* out) {
    switch (entry.method) {
        case MethodStored: return copy_range(archive, entry_file_offset(entry), entry.unpacked_size, out);
        case MethodLzss: {
            std::optional<std::vector<uint8_t>> data = read_entry_data(archive, entry);
            if (!data) return false;
            std::vector<uint8_t> bytes = lzss_decode(data->data(), data->size(), entry.unpacked_size);
            return write_all(out, bytes.data(), bytes.size());
        }
        default: return true;  // an unknown method writes nothing
    }
}

// Creates the file and writes the entry into it; a file that could not be
// written completely is removed rather than left behind as the resource.
bool extract_to_file(const ArchiveEntry& entry, const std::string& path) {
    UniqueFile archive(open_for_reading(entry.archive_path));
    UniqueFile out(archive ? create_new_file(path, true) : nullptr);
    if (!archive || !out) return false;
    // Only the picture loader can turn an SPB entry into something useful.
    bool written = entry.method != MethodSpb && extract_entry(entry, archive.get(), out.get());
    if (std::fclose(out.release()) != 0) written = false;
    if (!written) remove_path(path);
    return written;
}

bool fetch_from_archives(ArchiveFloor& state, const std::string& converted, std::string& name) {
    std::optional<ArchiveEntry> entry = find_archive_entry(state, converted);
    if (!entry) return false;
    std::optional<std::string> path = extraction_path(state, converted);
    if (!path) return false;
    if (!extract_to_file(*entry, *path))
        report_error(state, "エラー", msg("%sが開けませんでした。", {std::string_view(converted)}));
    name = *path;
    return true;
}

// The archives of the registered unpackers that the engine reads itself:
// "archive|…\kaleidunarc.dll" names one in the plain form. Other unpacker
// libraries are Windows code that cannot run here, so their entries are
// passed over as the lookup passes over a library that cannot be loaded.
std::vector<std::string_view> plain_archives(const ArchiveFloor& state) {
    std::vector<std::string_view> archives;
    for (const std::string& registered : state.resources.archives.unpackers) {
        size_t bar = registered.find('|');
        if (bar == std::string::npos) continue;
        std::string_view entry = registered;
        if (script_base_name(entry.substr(bar + 1)) == "kaleidunarc.dll") archives.push_back(entry.substr(0, bar));
    }
    return archives;
}

// The bytes read where a resource was found; a read that failed finds nothing.
std::optional<ResourceBytes> found_bytes(std::optional<std::vector<uint8_t>> bytes, bool spb = false) {
    if (!bytes) return std::nullopt;
    return ResourceBytes{std::move(*bytes), spb};
}

bool fetch_from_plain_archive(ArchiveFloor& state, std::string_view archive_path, const std::string& converted,
                              std::string& name) {
    std::optional<ArchiveEntry> entry = find_in_archive(archive_path, ArchiveForm::Plain, 0, converted);
    if (!entry) return false;
    std::optional<std::string> path = extraction_path(state, converted);
    if (!path || !extract_to_file(*entry, *path)) return false;
    name = *path;
    return true;
}

}  // namespace

bool archives_enabled(const ArchiveFloor& state) { return state.resources.archives.enabled; }

uint32_t archive_prefix(const ArchiveFloor& state) {
    const ArchiveSettings& a = state.resources.archives;
    return (a.kl2 ? 1u : 0u) + (a.kl3 ? 2u : 0u);
}

const std::vector<std::string>& image_plugin_table(const ArchiveFloor& state) {
    return state.resources.archives.image_plugins;
}

void reset_archive_tables(ArchiveFloor& state) {
    state.resources.archives.unpackers.clear();
    state.resources.archives.image_plugins.clear();
}

bool fetch_resource(ArchiveFloor& state, std::string& name) {
    std::string converted = with_backslashes(name);
    if (archives_enabled(state) && fetch_from_archives(state, converted, name)) return true;
    for (std::string_view archive : plain_archives(state))
        if (fetch_from_plain_archive(state, archive, converted, name)) return true;
    return false;
}

// An archive entry's name never reaches the file system, whatever it holds;
// a loose file is looked for only inside the game directory, and a name that
// would leave it and is in no archive either is refused.
std::optional<ResourceBytes> read_resource_bytes(ArchiveFloor& state, std::string_view name) {
    bool inside = components_inside(name).has_value();
    if (inside)
        if (std::optional<std::vector<uint8_t>> loose = read_whole_file(name)) return found_bytes(std::move(loose));
    if (archives_enabled(state)) {
        if (std::optional<ArchiveEntry> entry = find_archive_entry(state, name))
            return found_bytes(decode_entry(*entry), entry->method == MethodSpb);
    }
    for (std::string_view archive : plain_archives(state))
        if (std::optional<ArchiveEntry> entry = find_in_archive(archive, ArchiveForm::Plain, 0, name))
            return found_bytes(read_entry_data(*entry));
    if (!inside) check_game_file_name(state, name);
    return std::nullopt;
}

bool resource_exists(ArchiveFloor& state, std::string_view name) {
    bool inside = components_inside(name).has_value();
    if (inside && file_exists(name)) return true;
    if (archives_enabled(state) && find_archive_entry(state, name)) return true;
    if (!inside) check_game_file_name(state, name);
    return false;
}

}  // namespace kaleid
