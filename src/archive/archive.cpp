/*
 * Finds named entries in the numbered archive files and turns them into bytes. A lookup makes one
 * normalised key and passes it down from directories to single archives, where scan_archive parses
 * the directory entry by entry and a visitor stops it at the first match. The ArchiveEntry that
 * comes back holds the path and position needed to reopen the archive later, so no file stays open
 * between lookup and reading. The reading functions check the entry against the file again, then
 * return the raw bytes or decode them by method.
 */
#include "archive/archive.h"

#include "archive/floor.h"
#include "archive/lzss.h"
#include "engine/labels.h"
#include "platform/files.h"

namespace kaleid {
namespace {

// A short read counts as failure; a request for 0 bytes succeeds, which entries without data rely
// on.
bool read_exact(FILE* file, uint8_t* out, size_t n) { return std::fread(out, 1, n, file) == n; }

// The first byte is the most significant: 01 02 with n = 2 gives 258. The result holds at most
// four bytes.
uint32_t big_endian(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// The NUL-terminated name at the file's position; false when the file ends
// first or the name is longer than any archive writes.
bool read_name(FILE* file, std::string& name) {
    name.clear();
    for (;;) {
        int c = std::getc(file);
        if (c == EOF) return false;
        if (c == 0) return true;
        // Tested after the NUL check, so a name of exactly MaxArchiveName bytes still passes.
        if (name.size() == MaxArchiveName) return false;
        name.push_back(static_cast<char>(c));
    }
}

// The bytes the engine reads for an entry: a stored entry is copied by its
// unpacked size, a compressed one is read up to its stored size.
uint64_t bytes_read_for(const ArchiveEntry& entry) {
    switch (entry.method) {
        case MethodStored: return entry.unpacked_size;
        case MethodSpb:
        case MethodLzss: return entry.stored_size;
        default: return 0;
    }
}

// Unopened is kept apart from Absent because a missing file ends the numbered series, while an
// archive without the name lets the search go on. Broken ends the whole lookup.
enum class Search { Found, Absent, Unopened, Broken };

// The key must already be normalised, since stored names are compared with it byte for byte. Of
// duplicate names the first wins.
Search search_archive(std::string_view path, ArchiveForm form, uint32_t prefix, const std::string& key,
                      ArchiveEntry& found) {
    UniqueFile file(open_for_reading(path));
    if (!file) return Search::Unopened;
    std::optional<uint64_t> size = open_file_size(file.get());
    if (!size) return Search::Unopened;
    bool hit = false;
    ArchiveScan scan = scan_archive(file.get(), *size, form, prefix, [&](const ArchiveEntry& entry) {
        if (entry.name != key) return true;
        // A copy, because the scan reuses one entry record for the whole directory.
        found = entry;
        found.archive_path = std::string(path);
        hit = true;
        return false;
    });
    // Tested before Broken: a match found ahead of a damaged entry still counts.
    if (hit) return Search::Found;
    return scan == ArchiveScan::Broken ? Search::Broken : Search::Absent;
}

// Number 0 has no digit: directory "data" gives "data\arc.kla" for 0 and "data\arc3.kla" for 3.
std::string archive_path_in(const std::string& directory, int number) {
    std::string file = number == 0 ? "arc.kla" : "arc" + std::to_string(number) + ".kla";
    return directory.empty() ? file : directory + "\\" + file;
}

// One directory's arc.kla … arc9.kla, up to the first that does not exist.
Search search_directory(const std::string& directory, uint32_t prefix, const std::string& key, ArchiveEntry& found) {
    for (int number = 0; number <= 9; ++number) {
        Search result = search_archive(archive_path_in(directory, number), ArchiveForm::Kla, prefix, key, found);
        // A gap hides what follows: without arc1.kla, arc2.kla is never tried. Reporting Absent
        // lets the caller go on to the additional directory.
        if (result == Search::Unopened) return Search::Absent;
        if (result != Search::Absent) return result;
    }
    return Search::Absent;
}

}  // namespace

std::string archive_name_key(std::string_view name) {
    std::string key = ascii_lower(name);
    for (char& c : key)
        if (c == '/') c = '\\';
    return key;
}

std::string without_trailing_backslash(const std::string& directory) {
    // A path ending in a real separator has no base name after it, which tells that separator from
    // a trail byte. archive_path_in puts the separator back.
    if (!directory.empty() && directory.back() == '\\' && script_base_name(directory).empty())
        return directory.substr(0, directory.size() - 1);
    return directory;
}

// Entries are read sequentially from the file's current position, so visit must not move it.
// Checking is lazy too: once visit stops the scan, later entries are never examined.
ArchiveScan scan_archive(FILE* file, uint64_t file_size, ArchiveForm form, uint32_t prefix,
                         const std::function<bool(const ArchiveEntry&)>& visit) {
    if (form == ArchiveForm::Plain) prefix = 0;
    uint8_t header[6];
    if (file_size < uint64_t{prefix} + sizeof header) return ArchiveScan::Broken;
    if (std::fseek(file, static_cast<long>(prefix), SEEK_SET) != 0 || !read_exact(file, header, sizeof header))
        return ArchiveScan::Broken;
    uint32_t count = big_endian(header, 2);
    uint64_t data_start = big_endian(header + 2, 4);
    // The data start counts from the prefix in the KLA form, from the start of
    // the file in the plain form (whose prefix is always 0).
    if (prefix + data_start > file_size) return ArchiveScan::Broken;
    size_t fields = form == ArchiveForm::Kla ? 13 : 8;
    uint64_t directory_room = file_size - prefix - sizeof header;
    // An entry takes at least its name's NUL plus the fixed fields, so 100 KLA entries need 1400
    // bytes after the header. An impossible count is refused before any entry is visited.
    if (uint64_t{count} * (1 + fields) > directory_room) return ArchiveScan::Broken;
    ArchiveEntry entry;
    entry.prefix = prefix;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t f[13];
        if (!read_name(file, entry.name) || !read_exact(file, f, fields)) return ArchiveScan::Broken;
        const uint8_t* p = f;
        if (form == ArchiveForm::Kla) {
            entry.method = *p++;
        } else {
            entry.method = MethodStored;
        }
        // With a data start of 48 and an offset of 16 this is 64; a prefix of 4 puts the data at
        // file offset 68.
        entry.data_position = data_start + big_endian(p, 4);
        entry.stored_size = big_endian(p + 4, 4);
        entry.unpacked_size = form == ArchiveForm::Kla ? big_endian(p + 8, 4) : entry.stored_size;
        // The sum is 64-bit, so large 32-bit fields cannot wrap past the check. For an unknown
        // method only the start position has to fit.
        if (prefix + entry.data_position + bytes_read_for(entry) > file_size) return ArchiveScan::Broken;
        if (!visit(entry)) return ArchiveScan::Stopped;
    }
    return ArchiveScan::Complete;
}

std::optional<ArchiveEntry> find_in_archive(std::string_view archive_path, ArchiveForm form, uint32_t prefix,
                                            std::string_view name) {
    ArchiveEntry found;
    if (search_archive(archive_path, form, prefix, archive_name_key(name), found) != Search::Found)
        return std::nullopt;
    return found;
}

std::optional<ArchiveEntry> find_archive_entry(ArchiveFloor& state, std::string_view name) {
    const ArchiveSettings& settings = state.resources.archives;
    std::string key = archive_name_key(name);
    uint32_t prefix = archive_prefix(state);
    ArchiveEntry found;
    Search result = search_directory(archive_name_key(settings.directory), prefix, key, found);
    // Only Absent leads on to the additional directory; a broken archive in the first one ends the
    // lookup with nothing found.
    if (result == Search::Absent && !settings.additional_directory.empty())
        result = search_directory(without_trailing_backslash(settings.additional_directory), prefix, key, found);
    if (result != Search::Found) return std::nullopt;
    return found;
}

std::optional<std::vector<uint8_t>> read_entry_data(FILE* archive, const ArchiveEntry& entry) {
    std::optional<uint64_t> size = open_file_size(archive);
    uint64_t length = bytes_read_for(entry);
    // The archive may have changed since its directory was read.
    if (!size || entry_file_offset(entry) + length > *size) return std::nullopt;
    // Comes after the range check, so an entry that no longer fits its file gives nullopt, not an
    // exception, and before the allocation it limits.
    if (length > WholeFileLimit) throw FileTooLarge{entry.name};
    std::vector<uint8_t> data(static_cast<size_t>(length));
    if (std::fseek(archive, static_cast<long>(entry_file_offset(entry)), SEEK_SET) != 0 ||
        !read_exact(archive, data.data(), data.size()))
        return std::nullopt;
    return data;
}

std::optional<std::vector<uint8_t>> read_entry_data(const ArchiveEntry& entry) {
    UniqueFile file(open_for_reading(entry.archive_path));
    if (!file) return std::nullopt;
    return read_entry_data(file.get(), entry);
}

std::optional<std::vector<uint8_t>> decode_entry(const ArchiveEntry& entry) {
    UniqueFile file(open_for_reading(entry.archive_path));
    if (!file) return std::nullopt;
    return decode_entry(file.get(), entry);
}

std::optional<std::vector<uint8_t>> decode_entry(FILE* archive, const ArchiveEntry& entry) {
    // The size an entry claims is checked before a byte of it is decoded.
    if (entry.method == MethodLzss && entry.unpacked_size > WholeFileLimit) throw FileTooLarge{entry.name};
    std::optional<std::vector<uint8_t>> data = read_entry_data(archive, entry);
    if (!data) return std::nullopt;
    switch (entry.method) {
        case MethodStored:
        case MethodSpb: return data;
        case MethodLzss: return lzss_decode(data->data(), data->size(), entry.unpacked_size);
        // An empty vector, not nullopt: the caller sees an entry that exists but holds nothing.
        default: return std::vector<uint8_t>();
    }
}

}  // namespace kaleid
