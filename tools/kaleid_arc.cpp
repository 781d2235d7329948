// kaleid-arc: makes, lists, extracts and checks the engine's archives (the
// KLA form, and the plain form of the built-in unpacker). The encoders and the
// reader are the engine's own, so an archive this tool accepts is one the
// engine reads.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/lzss.h"
#include "graphics/resource_files.h"
#include "graphics/spb.h"
#include "graphics/surface.h"
#include "platform/files.h"
#include "platform/text_codec.h"

namespace fs = std::filesystem;

namespace {

using namespace kaleid;

const char* usage_text() {
    return
        "usage: kaleid-arc create  [OPTIONS] ARCHIVE DIR   pack every file below DIR\n"
        "       kaleid-arc list    [OPTIONS] ARCHIVE       show the entries\n"
        "       kaleid-arc extract [OPTIONS] ARCHIVE DIR   unpack into DIR\n"
        "       kaleid-arc verify  [OPTIONS] ARCHIVE       decode every entry and report problems\n"
        "\n"
        "options:\n"
        "  --method auto|stored|lzss|spb   create: how entries are packed (default auto:\n"
        "                  the smallest of stored and LZSS, and of LZSS and SPB for BMP\n"
        "                  pictures; PNG pictures are stored as they are). BMP pictures\n"
        "                  are never stored, since the engine refuses such entries;\n"
        "                  spb applies to 24-bit BMP pictures only.\n"
        "  --prefix N      N (0-3) bytes before the count: 1 for kl2, 2 for kl3, 3 for both\n"
        "  --plain         the plain form read by \"archive|kaleidunarc.dll\" (all stored)\n"
        "  --quiet         no progress lines on standard error\n"
        "  --force         extract: replace files that are already in DIR\n"
        "\n"
        "Entry names are the paths below DIR with \\ separators, in lower case and\n"
        "Shift_JIS, as scripts ask for them; arc.kla, arc1.kla ... arc9.kla are the\n"
        "names the engine looks for.\n";
}

// Asked for: the text on standard output, success.
int help() {
    std::fputs(usage_text(), stdout);
    return 0;
}

// A command line that cannot be used: what is wrong, then the usage.
int usage(const std::string& problem = "") {
    // The text goes to standard error, away from what "list" prints on standard output. Status 2
    // marks a bad command line, while the commands themselves return 1 when they fail.
    if (!problem.empty()) std::fprintf(stderr, "kaleid-arc: %s\n", problem.c_str());
    std::fputs(usage_text(), stderr);
    return 2;
}

struct Options {
    std::string method = "auto";
    // create writes these bytes only for the KLA form; with --plain it starts directly at the
    // count.
    uint32_t prefix = 0;
    bool plain = false;
    bool quiet = false;
    // Read by extract alone; the other commands accept it without effect.
    bool force = false;
};

// A copy of Options::quiet, so that progress() can be called without passing the options along.
// main sets it before it starts a command.
bool quiet = false;

// The index counts from 0 and is shown from 1: index 0 of 12 prints "[1/12]".
void progress(size_t index, size_t count, const std::string& line) {
    if (!quiet) std::fprintf(stderr, "[%zu/%zu] %s\n", index + 1, count, line.c_str());
}

// Names stay in Shift_JIS inside the tool, as they are in the archive, and are turned into UTF-8
// only for messages and for paths on disk.
std::string display_name(const std::string& sjis) { return cp932_to_utf8(sjis); }

// The method byte comes straight from the archive, so other values can occur; they get a word here
// so that a listing can still go on.
const char* method_name(uint8_t method) {
    switch (method) {
        case MethodStored: return "stored";
        case MethodSpb: return "spb";
        case MethodLzss: return "lzss";
        default: return "unknown";
    }
}

// An empty file is a success with no bytes; nullopt means that the file could not be read.
std::optional<std::vector<uint8_t>> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// The comparison is case-sensitive. create passes keys that have been through archive_name_key,
// while verify and extract pass the name just as the archive holds it.
bool is_bmp_name(const std::string& key) {
    return key.size() >= 4 && key.compare(key.size() - 4, 4, ".bmp") == 0;
}

bool is_png_name(const std::string& key) {
    return key.size() >= 4 && key.compare(key.size() - 4, 4, ".png") == 0;
}

// Reads n bytes, at most 4, with the lowest byte first. The loop starts at the highest byte and
// shifts it up: 36 00 00 00 in hex gives 0x36, or 54. The caller must have checked that the bytes
// are there.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

// An uncompressed 24-bit BMP file as a picture; nullopt for any other kind,
// which then goes into the archive as LZSS so that nothing of it is lost.
std::optional<Surface> read_bmp24(const std::vector<uint8_t>& file) {
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the reads below, the
    // last of which ends at byte 34, stay inside the file.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    uint32_t offset = le(file, 10, 4), header = le(file, 14, 4);
    int32_t width = static_cast<int32_t>(le(file, 18, 4)), height = static_cast<int32_t>(le(file, 22, 4));
    // Shorter headers have their fields in other places, so they are turned down, as are other
    // depths and any compression.
    if (header < 40 || le(file, 28, 2) != 24 || le(file, 30, 4) != 0) return std::nullopt;
    bool top_down = height < 0;
    // The height is widened before its sign is changed, because the lowest 32-bit value has no
    // positive counterpart in 32 bits.
    int64_t rows = top_down ? -int64_t{height} : height;
    if (width <= 0 || width > 65535 || rows <= 0 || rows > 65535) return std::nullopt;
    // This comes before the surface is created, so the memory asked for is backed by a file of
    // that size. The product is taken in 64 bits: 65535 rows of 65535 pixels come to more than 12
    // thousand million bytes.
    if (uint64_t{offset} + uint64_t(surface_stride(width)) * uint64_t(rows) > file.size()) return std::nullopt;
    Surface picture;
    create_surface(picture, width, static_cast<int32_t>(rows));
    // The surface keeps its bottom row first, like an ordinary BMP file. Row y of such a file is
    // copied to row y; in a top-down file of 3 rows, y = 0 takes file row 2.
    for (int32_t y = 0; y < picture.height; ++y) {
        // File rows are bottom-up unless the height is negative.
        int32_t file_row = top_down ? picture.height - 1 - y : y;
        // Whole rows are copied, padding included, which relies on the surface having the same
        // stride as the rows in the file.
        std::memcpy(picture.pixels.data() + static_cast<size_t>(y) * picture.stride,
                    file.data() + offset + static_cast<size_t>(file_row) * picture.stride,
                    static_cast<size_t>(picture.stride));
    }
    return picture;
}

struct Packed {
    std::string key;  // the entry name, Shift_JIS
    uint8_t method = MethodStored;
    std::vector<uint8_t> data;
    // The size of the input file, whichever method is chosen. For a stored entry it must equal
    // data.size(), and check_entry reports an entry where the two differ.
    uint32_t unpacked = 0;
};

// Chooses how one file is held. The result starts out as a stored copy, so an early return already
// gives a complete entry, and the compressed forms replace only the method and the data.
Packed pack(const std::string& key, const std::vector<uint8_t>& bytes, const Options& options) {
    Packed p{key, MethodStored, bytes, static_cast<uint32_t>(bytes.size())};
    // The plain directory has no method byte, so nothing could tell a reader that an entry was
    // compressed.
    if (options.plain) return p;
    bool bmp = is_bmp_name(key);
    std::string method = options.method;
    if (method == "stored" && bmp) method = "auto";  // the engine refuses stored pictures
    // Other files cannot become SPB, so they are handled as under auto and end up as LZSS or
    // stored.
    if (method == "spb" && !bmp) method = "auto";
    // PNG is compressed already: LZSS would only make the engine unpack it twice.
    if (method == "stored" || (method == "auto" && is_png_name(key))) return p;
    // This is needed even when SPB was asked for: it is the fallback for BMP files that read_bmp24
    // turns down, such as 8-bit ones.
    std::vector<uint8_t> lzss = lzss_encode(bytes.data(), bytes.size());
    std::vector<uint8_t> spb;
    if (bmp && method != "lzss") {
        if (std::optional<Surface> picture = read_bmp24(bytes)) spb = spb_encode(*picture);
    }
    // When SPB was asked for, its size does not matter. Under auto it has to be strictly smaller,
    // so a tie goes to LZSS.
    bool use_spb = !spb.empty() && (method == "spb" || spb.size() < lzss.size());
    if (use_spb) {
        p.method = MethodSpb;
        p.data = std::move(spb);
    } else if (bmp || method == "lzss" || lzss.size() < bytes.size()) {
        // A BMP gets here even if LZSS made it larger, since it may not be stored. Another file
        // under auto has to shrink: 10 bytes that encode to 12 stay stored.
        p.method = MethodLzss;
        p.data = std::move(lzss);
    }
    return p;
}

// Walks from one lead byte to the next and checks the byte pattern only. The lead byte gives the
// length: 0xE3 shifted right by 4 is 14, so three bytes. A stray continuation byte gives 0 and
// fails, as does a character cut off by the end of the string.
bool is_utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// The name as it goes into the archive: the path below DIR in Shift_JIS
// (names that are not UTF-8 are taken as Shift_JIS bytes already).
std::string entry_key(const fs::path& relative) {
    std::string generic = relative.generic_string();
    if (!is_utf8(generic)) return archive_name_key(generic);
    std::string sjis = utf8_to_cp932(generic);
    // Converting back shows whether a character was lost on the way to Shift_JIS. If so, the UTF-8
    // bytes become the name, and the file is still packed, with a warning.
    if (cp932_to_utf8(sjis) != generic) {
        sjis = generic;
        std::fprintf(stderr, "kaleid-arc: warning: %s is not Shift_JIS text; scripts cannot name it\n",
                     generic.c_str());
    }
    return archive_name_key(sjis);
}

// Writes the highest byte first: the value 6 in 4 bytes is 00 00 00 06. Higher bits that do not
// fit into n bytes are dropped, so create checks its limits before calling this.
void put_be(std::vector<uint8_t>& out, uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Works in three passes: collect the names, pack the files in memory while adding up the sizes,
// then write header, directory and data. Nothing is written to disk until the whole archive has
// been built.
int create(const std::string& archive, const std::string& dir, const Options& options) {
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        std::fprintf(stderr, "kaleid-arc: %s is not a directory\n", dir.c_str());
        return 1;
    }
    // The archive may lie inside DIR, left there by an earlier run, and must not be packed into
    // itself. The weak form is needed because the file need not exist yet.
    fs::path archive_path = fs::weakly_canonical(fs::absolute(archive), error);
    std::map<std::string, fs::path> files;  // by entry name: sorted, and duplicates show
    for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        // Directories get no entries of their own, so an empty one leaves no trace in the archive.
        if (!it->is_regular_file(error)) continue;
        if (fs::weakly_canonical(fs::absolute(it->path()), error) == archive_path) continue;
        fs::path relative = fs::relative(it->path(), dir, error);
        std::string key = entry_key(relative);
        if (key.size() > MaxArchiveName) {
            std::fprintf(stderr, "kaleid-arc: name too long: %s\n", relative.c_str());
            return 1;
        }
        // emplace keeps the first path, so files[key] names the earlier file in the message.
        // "A.txt" and "a.txt" clash here, because keys are in lower case.
        if (!files.emplace(key, it->path()).second) {
            std::fprintf(stderr, "kaleid-arc: %s and %s have the same entry name\n", files[key].c_str(),
                         it->path().c_str());
            return 1;
        }
    }
    if (error) {
        std::fprintf(stderr, "kaleid-arc: cannot read %s: %s\n", dir.c_str(), error.message().c_str());
        return 1;
    }
    // The count has two bytes in the header.
    if (files.size() > 0xFFFF) {
        std::fprintf(stderr, "kaleid-arc: %zu files; an archive holds at most 65535\n", files.size());
        return 1;
    }
    std::vector<Packed> entries;
    // The directory size starts at 6 for the header: two bytes of count and four for the start of
    // the data.
    uint64_t directory = 6, data_size = 0;
    size_t index = 0;
    for (const auto& [key, path] : files) {
        std::optional<std::vector<uint8_t>> bytes = read_file(path);
        // The size fields in the directory have four bytes, so a larger file could not be
        // described.
        if (!bytes || bytes->size() > 0xFFFFFFFFu) {
            std::fprintf(stderr, "kaleid-arc: cannot read %s\n", path.c_str());
            return 1;
        }
        entries.push_back(pack(key, *bytes, options));
        const Packed& p = entries.back();
        progress(index++, files.size(),
                 display_name(key) + "  " + method_name(p.method) + "  " + std::to_string(bytes->size()) + " -> " +
                     std::to_string(p.data.size()));
        // An entry takes its name, a zero byte, and then 13 bytes: method 1, offset 4, packed size
        // 4, unpacked size 4. The plain form has only offset and packed size, 8 bytes. "a.bmp" in
        // the KLA form takes 5 + 1 + 13 = 19, so an archive with that entry alone has its data at
        // 6 + 19 = 25.
        directory += key.size() + 1 + (options.plain ? 8 : 13);
        data_size += p.data.size();
    }
    uint64_t data_start = directory;
    // With the whole archive inside 32 bits, the offsets and sizes written below fit their
    // four-byte fields too. The start of the data does not count the prefix bytes, so they are
    // added here.
    if (options.prefix + data_start + data_size > 0xFFFFFFFFu) {
        std::fprintf(stderr, "kaleid-arc: the archive would pass 4 GiB; split it into arc1.kla ...\n");
        return 1;
    }
    std::vector<uint8_t> out(options.plain ? 0 : options.prefix, 0);
    put_be(out, entries.size(), 2);
    put_be(out, data_start, 4);
    // Offsets count from the start of the data, not of the file, so the first entry has 0.
    uint64_t offset = 0;
    for (const Packed& p : entries) {
        out.insert(out.end(), p.key.begin(), p.key.end());
        out.push_back(0);
        if (!options.plain) out.push_back(p.method);
        put_be(out, offset, 4);
        put_be(out, p.data.size(), 4);
        if (!options.plain) put_be(out, p.unpacked, 4);
        offset += p.data.size();
    }
    // The data must follow in the same order as the directory, because the offsets were added up
    // in that order.
    for (const Packed& p : entries) out.insert(out.end(), p.data.begin(), p.data.end());
    if (!write_file_atomic(archive, out.data(), out.size())) {
        std::fprintf(stderr, "kaleid-arc: cannot write %s\n", archive.c_str());
        return 1;
    }
    if (!quiet) std::fprintf(stderr, "%s: %zu entries, %zu bytes\n", archive.c_str(), entries.size(), out.size());
    return 0;
}

// An archive opened for reading, with what the scan found. The file has to stay open as long as
// entries are decoded, since they hold only places and sizes.
struct Opened {
    UniqueFile file;
    std::vector<ArchiveEntry> entries;
    // Broken until a scan says otherwise, so a file whose size cannot be found also ends in a
    // failure status.
    ArchiveScan scan = ArchiveScan::Broken;
};

// On failure the message is printed here. Callers only test the file pointer and the scan result.
Opened open_archive(const std::string& archive, const Options& options) {
    Opened opened;
    opened.file.reset(std::fopen(archive.c_str(), "rb"));
    std::optional<uint64_t> size = opened.file ? open_file_size(opened.file.get()) : std::nullopt;
    if (!size) {
        std::fprintf(stderr, "kaleid-arc: cannot open %s\n", archive.c_str());
        return opened;
    }
    // The callback collects the entries as they are found, so those read before a broken place are
    // kept and can still be listed or extracted.
    opened.scan = scan_archive(opened.file.get(), *size, options.plain ? ArchiveForm::Plain : ArchiveForm::Kla,
                               options.prefix, [&](const ArchiveEntry& entry) {
                                   opened.entries.push_back(entry);
                                   return true;
                               });
    if (opened.scan == ArchiveScan::Broken)
        std::fprintf(stderr, "kaleid-arc: %s is broken after %zu entries (wrong --prefix or --plain?)\n",
                     archive.c_str(), opened.entries.size());
    return opened;
}

int list(const std::string& archive, const Options& options) {
    Opened a = open_archive(archive, options);
    if (!a.file) return 1;
    std::printf("%-7s %10s %10s  %s\n", "method", "stored", "unpacked", "name");
    for (const ArchiveEntry& e : a.entries)
        std::printf("%-7s %10u %10u  %s\n", method_name(e.method), e.stored_size, e.unpacked_size,
                    display_name(e.name).c_str());
    // The entries that could be read are printed first; the status then tells that the archive is
    // broken.
    return a.scan == ArchiveScan::Broken ? 1 : 0;
}

// What an LZSS entry decodes to without the bound of its declared size.
uint64_t lzss_length(FILE* file, const ArchiveEntry& e) {
    // The normal decoding may stop at the declared size, which would hide an entry that runs on
    // past it. Data that cannot be read counts as length 0.
    std::optional<std::vector<uint8_t>> data = read_entry_data(file, e);
    return data ? lzss_decode(data->data(), data->size(), SIZE_MAX).size() : 0;
}

// The entry's file with the problems that make it wrong for the engine; an
// SPB picture comes back as a BMP file.
std::optional<std::vector<uint8_t>> check_entry(FILE* file, const ArchiveEntry& e, bool plain,
                                                std::string& problem) {
    // The bytes are returned even when a problem is noted, so extract can still write a file that
    // the engine would refuse. No bytes means that there is nothing to write.
    std::optional<std::vector<uint8_t>> bytes;
    try {
        bytes = decode_entry_file(file, e);
    } catch (const FileTooLarge&) {
        problem = "is larger than the engine reads whole";
        return std::nullopt;
    }
    // Only the first problem found is reported. The LZSS length comes late in the chain because it
    // reads and decodes the entry a second time.
    if (!bytes) problem = "cannot be decoded";
    else if (e.method > MethodLzss) problem = "has an unknown method";
    else if (e.method == MethodStored && e.stored_size != e.unpacked_size) problem = "has two different sizes";
    else if (e.method == MethodLzss && lzss_length(file, e) != e.unpacked_size) problem = "decodes to the wrong size";
    else if (!plain && e.method == MethodStored && is_bmp_name(e.name))
        problem = "is a stored BMP picture, which the engine refuses";
    else if (archive_name_key(e.name) != e.name) problem = "has a name with upper case or '/', never found";
    return bytes;
}

int verify(const std::string& archive, const Options& options) {
    Opened a = open_archive(archive, options);
    if (!a.file) return 1;
    // A broken directory counts as one problem, so the status is 1 even if the entries before the
    // break are all good.
    int problems = a.scan == ArchiveScan::Broken ? 1 : 0;
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const ArchiveEntry& e = a.entries[i];
        std::string problem;
        check_entry(a.file.get(), e, options.plain, problem);
        // Only entries without another problem are remembered. If "a.txt" occurs twice and both
        // decode, the second is the one reported.
        if (problem.empty() && !seen.emplace(e.name, i).second) problem = "repeats an earlier name, never found";
        progress(i, a.entries.size(), display_name(e.name) + (problem.empty() ? "  ok" : "  " + problem));
        if (!problem.empty()) {
            // progress() prints nothing in quiet mode, so problems need a line of their own;
            // without --quiet they would appear twice.
            if (quiet) std::fprintf(stderr, "kaleid-arc: %s %s\n", display_name(e.name).c_str(), problem.c_str());
            ++problems;
        }
    }
    // The summary comes out in quiet mode as well.
    std::fprintf(stderr, "%s: %zu entries, %d problem%s\n", archive.c_str(), a.entries.size(), problems,
                 problems == 1 ? "" : "s");
    return problems ? 1 : 0;
}

// The place below `target` for an entry, made of its components; nullopt when
// a component is "." or "..", so that nothing lands outside the target.
std::optional<fs::path> extraction_target(const fs::path& target, const std::string& name) {
    // An entry "bg\sky.bmp" extracted to "out" becomes out/bg/sky.bmp. The parts are converted to
    // UTF-8 one at a time, after the split, and a name without parts has no place at all.
    std::vector<std::string> parts = split_components(name);
    if (parts.empty()) return std::nullopt;
    fs::path out = target;
    for (const std::string& part : parts) {
        if (part == "." || part == "..") return std::nullopt;
        out /= cp932_to_utf8(part);
    }
    return out;
}

// Makes the directories between the target and the file, refusing to pass
// through anything that is not a real directory (a link could lead outside).
bool make_parents(const fs::path& target, const fs::path& file) {
    fs::path at = target;
    // For out/bg/day/sky.bmp below "out" this is "bg/day", and the directories are made one level
    // at a time. A file directly in the target gives ".", which the loop skips.
    fs::path relative = file.parent_path().lexically_relative(target);
    for (const fs::path& part : relative) {
        if (part == ".") continue;
        at /= part;
        struct stat st;
        // lstat looks at a link itself, where stat would follow it and report the directory behind
        // it.
        if (::lstat(at.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
        } else if (::mkdir(at.c_str(), 0755) != 0) {
            return false;
        }
    }
    return true;
}

int extract(const std::string& archive, const std::string& dir, const Options& options) {
    Opened a = open_archive(archive, options);
    if (!a.file) return 1;
    std::error_code error;
    // The result is not looked at here: without the directory, the writes below fail and are
    // counted one by one.
    fs::create_directories(dir, error);
    int failures = a.scan == ArchiveScan::Broken ? 1 : 0;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const ArchiveEntry& e = a.entries[i];
        // Problems that do not stop the file from being written are shown only.
        std::string note;
        // A note from here survives when the file is written, and also when there are no bytes at
        // all, where it explains the failure.
        std::optional<std::vector<uint8_t>> bytes = check_entry(a.file.get(), e, options.plain, note);
        std::optional<fs::path> path = extraction_target(dir, e.name);
        bool written = false;
        if (!path) {
            note = "would land outside " + dir + "; skipped";
        } else if (bytes) {
            // Without --force nothing already there is replaced: a second
            // extraction into the same place must not undo an author's edits.
            struct stat st;
            // lstat also sees a link whose target does not exist, so such a link counts as already
            // there.
            bool there = ::lstat(path->c_str(), &st) == 0;
            // The check for an existing file comes first, so no directories are made for a file
            // that will not be written.
            FILE* out = (there && !options.force) || !make_parents(dir, *path)
                            ? nullptr
                            : create_new_file(path->string(), true, 0644);
            written = out && std::fwrite(bytes->data(), 1, bytes->size(), out) == bytes->size();
            // fclose writes out what is still buffered, so a full disk may show only here.
            if (out && std::fclose(out) != 0) written = false;
            if (!written)
                note = there && !options.force ? path->string() + " exists; not replaced (--force replaces it)"
                                               : "cannot be written to " + path->string();
        }
        if (!written) ++failures;
        progress(i, a.entries.size(), display_name(e.name) + (note.empty() ? "" : "  " + note));
        if (quiet && !note.empty()) std::fprintf(stderr, "kaleid-arc: %s %s\n", display_name(e.name).c_str(), note.c_str());
    }
    // Notes alone do not count: an entry with a wrong size that was still written leaves the
    // status at 0.
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Help is looked for before anything else is checked, so it works after a wrong command or
    // option too.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return help();
    if (argc < 2) return usage();
    std::string command = argv[1];
    if (command != "create" && command != "list" && command != "extract" && command != "verify")
        return usage("unknown command \"" + command + "\"");
    Options options;
    std::vector<std::string> args;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // Both options take the next argument with ++i, so its presence has to be checked before
        // that.
        if ((a == "--method" || a == "--prefix") && i + 1 >= argc) return usage(a + " needs a value");
        if (a == "--method") {
            options.method = argv[++i];
            if (options.method != "auto" && options.method != "stored" && options.method != "lzss" &&
                options.method != "spb")
                return usage("--method takes auto, stored, lzss or spb, not \"" + options.method + "\"");
        } else if (a == "--prefix") {
            std::string n = argv[++i];
            // A single digit is required, so "03" and "1x" are refused and the subtraction below
            // gives 0 to 3.
            if (n.size() != 1 || n[0] < '0' || n[0] > '3')
                return usage("--prefix takes 0, 1, 2 or 3, not \"" + n + "\"");
            options.prefix = static_cast<uint32_t>(n[0] - '0');
        } else if (a == "--plain") {
            options.plain = true;
        } else if (a == "--quiet") {
            options.quiet = true;
        } else if (a == "--force") {
            options.force = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is not an option and is kept as an ordinary argument.
            return usage("unknown option " + a);
        } else {
            args.push_back(a);
        }
    }
    quiet = options.quiet;
    if (command == "create" && args.size() == 2) return create(args[0], args[1], options);
    if (command == "list" && args.size() == 1) return list(args[0], options);
    if (command == "extract" && args.size() == 2) return extract(args[0], args[1], options);
    if (command == "verify" && args.size() == 1) return verify(args[0], options);
    // The command was already checked, so arriving here means that the number of arguments is
    // wrong.
    return usage(command + (command == "create" || command == "extract" ? " takes ARCHIVE and DIR"
                                                                          : " takes ARCHIVE"));
}
