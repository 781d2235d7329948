/*
 * Maps names as the script spells them onto paths on disk, and reads, replaces and removes files
 * there. A name is split into components, and each is matched inside the directory found so far;
 * the readers then accept regular files only. Functions that take a `path` use it as it stands, so
 * the caller resolves it first. Whole-file writes go to a temporary file in the same directory
 * that is renamed into place once its data is on disk. The instance lock is an flock on a file
 * named after the game directory.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/text_codec.h"

namespace kaleid {
namespace {

// Folds A to Z only; bytes from 0x80 up have to be equal.
bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> split_components(std::string_view name) {
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        // A lead byte that ends the name has no trail byte to take along, so it falls through and
        // is kept as an ordinary byte.
        if (lead && i + 1 < name.size()) {
            // A trail byte may be 0x5C; it is part of the character, not a separator.
            current += name[i];
            current += name[++i];
            continue;
        }
        if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(std::move(current));
            // A moved-from string has no specified content, so it is emptied before the next
            // component.
            current.clear();
        } else {
            current += static_cast<char>(c);
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

// Works on a stack of kept components: `a\..\b` goes {a}, {}, {b} and gives {b}, while `a\..\..\b`
// meets the second `..` with nothing kept and is refused. An empty name gives an empty list, not
// nullopt.
std::optional<std::vector<std::string>> components_inside(std::string_view name) {
    // Tested on the raw name, because split_components drops the empty component that a leading
    // separator makes.
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return std::nullopt;
    unsigned char first = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
    bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    if (letter && name.size() >= 2 && name[1] == ':') return std::nullopt;
    std::vector<std::string> kept;
    for (std::string& part : split_components(name)) {
        if (part == ".") continue;
        if (part == "..") {
            if (kept.empty()) return std::nullopt;
            kept.pop_back();
            continue;
        }
        kept.push_back(std::move(part));
    }
    return kept;
}

namespace {

// Follows links and accepts a directory as well as a file.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Finds one component inside `dir` ("" for the current directory).
std::optional<std::string> match_component(const std::string& dir, const std::string& raw) {
    // These are passed on without a look at the disk; `..` is not folded away here.
    if (raw == "." || raw == "..") return raw;
    std::string utf8 = cp932_to_utf8(raw);
    std::string prefix = dir.empty() ? "" : dir + "/";
    // The exact spellings are tried first: they spare the directory scan, and they win over a
    // neighbour that differs only in letter case.
    if (exists(prefix + raw)) return raw;
    if (utf8 != raw && exists(prefix + utf8)) return utf8;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    // With several names that differ only in case, the first that readdir returns is taken, and
    // that order is not specified.
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (ascii_iequal(name, raw) || ascii_iequal(name, utf8)) {
            // Copied, because the entry belongs to the directory stream and does not outlast it.
            found = std::string(name);
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

// Walks down from the start, so each component is looked for in the real spelling of its parent:
// `DATA\Bg.BMP` with data/bg.bmp on disk becomes `data`, then `data/bg.bmp`. One component without
// a match ends the search. A name of separators alone has no components and gives nullopt.
std::optional<std::string> resolve_path(std::string_view script_name) {
    std::vector<std::string> parts = split_components(script_name);
    if (parts.empty()) return std::nullopt;
    bool absolute = !script_name.empty() && (script_name[0] == '/' || script_name[0] == '\\');
    std::string path = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string dir = path == "/" ? "/" : path;
        std::optional<std::string> component = match_component(dir, parts[i]);
        if (!component) return std::nullopt;
        if (!path.empty() && path != "/") path += '/';
        path += *component;
    }
    return path;
}

// Unlike resolve_path, a component that is not found does not fail; its UTF-8 form is used and no
// directory is created. A leading separator is dropped, so the result stays relative:
// `\save\a.dat` becomes `save/a.dat`. Empty when the name has no components.
std::string path_for_new_file(std::string_view script_name) {
    std::vector<std::string> parts = split_components(script_name);
    if (parts.empty()) return std::string();
    std::string path;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        std::optional<std::string> component = match_component(path, parts[i]);
        if (!path.empty()) path += '/';
        path += component ? *component : cp932_to_utf8(parts[i]);
    }
    // An existing file in another letter case is reused, so saving `SAVE.DAT` over save.dat does
    // not leave two files.
    std::optional<std::string> last = match_component(path, parts.back());
    if (!path.empty()) path += '/';
    path += last ? *last : cp932_to_utf8(parts.back());
    return path;
}

namespace {

std::string ascii_lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

}  // namespace

std::unordered_set<std::string> lowered_names_here() {
    std::unordered_set<std::string> names;
    DIR* d = ::opendir(".");
    // An unreadable directory gives an empty set, for which listed_here answers false to every
    // name.
    if (!d) return names;
    while (dirent* e = ::readdir(d)) names.insert(ascii_lowered(e->d_name));
    ::closedir(d);
    return names;
}

bool listed_here(const std::unordered_set<std::string>& lowered, std::string_view name) {
    return lowered.count(ascii_lowered(name)) != 0;
}

// resolve_path also finds directories, so the type is checked here.
bool file_exists(std::string_view script_name) {
    std::optional<std::string> path = resolve_path(script_name);
    if (!path) return false;
    struct stat st;
    return ::stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<int64_t> file_size(std::string_view script_name) {
    std::optional<std::string> path = resolve_path(script_name);
    if (!path) return std::nullopt;
    struct stat st;
    if (::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<int64_t>(st.st_size);
}

FILE* open_for_reading(std::string_view script_name) {
    std::optional<std::string> path = resolve_path(script_name);
    if (!path) return nullptr;
    struct stat st;
    // Checked before opening, because fopen would accept a directory for reading and would block
    // on a pipe without a writer.
    if (::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    return std::fopen(path->c_str(), "rb");
}

std::optional<uint64_t> open_file_size(FILE* file) {
    struct stat st;
    // Asks the descriptor, not a name, so the answer holds for the file that is open even if its
    // name has been replaced since.
    if (::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

// Returns a view into the argument, which must outlive it. For `bg\a.bmp` the separator at 2 sets
// start to 3; a separator at the end sets it to the size, which substr answers with an empty view.
std::string_view script_base_name(std::string_view script_name) {
    size_t start = 0;
    for (size_t i = 0; i < script_name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(script_name[i]);
        bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (lead && i + 1 < script_name.size()) ++i;
        else if (c == '\\' || c == '/') start = i + 1;
    }
    return script_name.substr(start);
}

int create_new_fd(const std::string& path, bool replace, unsigned mode) {
    if (replace) {
        struct stat st;
        // lstat looks at a link itself, so the link is removed and its target stays. If the
        // removal fails, O_EXCL makes the open below fail too.
        if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
    }
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
}

FILE* create_new_file(const std::string& path, bool replace, unsigned mode) {
    int fd = create_new_fd(path, replace, mode);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "wb");
    // Until fdopen succeeds nothing else owns the descriptor; afterwards closing the stream closes
    // it.
    if (!file) ::close(fd);
    return file;
}

void remove_path(const std::string& path) { ::unlink(path.c_str()); }

bool remove_file(std::string_view script_name) {
    std::optional<std::string> path = resolve_path(script_name);
    if (!path) return false;
    struct stat st;
    // Judged without following links: a link to a directory is removed, the directory it points to
    // is not.
    if (::lstat(path->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(path->c_str()) == 0;
}

namespace {

// The body behind the three append_whole_file overloads. `limit` counts the bytes of this file,
// not what `out` held before. When the limit stops it, `out` is left with its earlier contents.
template <typename Byte, typename Allocator>
bool append_file_bytes(std::string_view script_name, std::vector<Byte, Allocator>& out, uint64_t limit) {
    UniqueFile f(open_for_reading(script_name));
    if (!f) return false;
    // One read of the size the file has now; a file that grows meanwhile is
    // read on to its end, one that shrinks leaves no stale bytes.
    struct stat st;
    uint64_t expected = ::fstat(::fileno(f.get()), &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    if (expected > limit) throw FileTooLarge{std::string(script_name)};
    size_t start = out.size();
    // One byte more than expected is asked for, so the end shows without a second read: a 100-byte
    // file is read with 101, and getting 100 means it is complete. Getting 101 means there may be
    // more, which also covers files that report size 0 but have content.
    out.resize(start + static_cast<size_t>(expected) + 1);
    size_t got = std::fread(out.data() + start, 1, static_cast<size_t>(expected) + 1, f.get());
    out.resize(start + got);
    if (got == expected + 1) {
        Byte buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
            // The total is checked before the block is added, so `out` does not grow past the
            // limit here.
            if (out.size() - start + n > limit) {
                out.resize(start);
                throw FileTooLarge{std::string(script_name)};
            }
            out.insert(out.end(), buffer, buffer + n);
        }
    }
    return true;
}

}  // namespace

bool append_whole_file(std::string_view script_name, std::vector<uint8_t>& out, uint64_t limit) {
    return append_file_bytes(script_name, out, limit);
}

bool append_whole_file(std::string_view script_name, std::vector<char>& out, uint64_t limit) {
    return append_file_bytes(script_name, out, limit);
}

bool append_whole_file(std::string_view script_name, ByteBuffer& out, uint64_t limit) {
    return append_file_bytes(script_name, out, limit);
}

std::optional<std::vector<uint8_t>> read_whole_file(std::string_view script_name, uint64_t limit) {
    std::vector<uint8_t> data;
    if (!append_whole_file(script_name, data, limit)) return std::nullopt;
    return data;
}

namespace {

// The process's umask, read once: reading it means setting it, so it is done
// before any other thread could be creating files.
mode_t process_umask() {
    static const mode_t mask = [] {
        // umask returns the old mask while setting a new one; the next call puts the old one back.
        mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

// A write may take fewer bytes than asked or be interrupted by a signal, so it goes on from where
// the last one stopped.
bool write_all_fd(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t w = ::write(fd, p, size);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        size -= static_cast<size_t>(w);
    }
    return true;
}

// The rename is in the directory's own data: without this a crash soon after
// may bring back the old file, or none.
void sync_directory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Not reported: the rename has already taken place by then.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// `save/a.dat` gives `save`, `a.dat` gives `.` and `/a.dat` gives `/`.
std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside `path` with the mode the finished file is to have: a
// replaced file keeps its permissions, a new one gets what a plain create
// would give it.
int create_temp_beside(const std::string& path, std::string& temp_path) {
    std::string dir = directory_of(path);
    // In the same directory, because rename cannot move a file between file systems.
    std::string tmp = (dir == "/" ? std::string() : dir) + "/.kaleid-write-XXXXXX";
    // mkstemp writes the chosen letters over the X's, so it needs a writable, terminated copy.
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return -1;
    struct stat old;
    // mkstemp creates the file with mode 0600, and fchmod ignores the umask, so the mask is
    // applied by hand: 0644 under a umask of 027 gives 0640.
    mode_t mode = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & 07777
                                                                            : 0644 & ~process_umask();
    ::fchmod(fd, mode);
    temp_path = name.data();
    return fd;
}

}  // namespace

int create_file_beside(const std::string& path, std::string& temp_path) {
    int fd = create_temp_beside(path, temp_path);
    if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

FILE* create_stream_beside(const std::string& path, std::string& temp_path) {
    int fd = create_file_beside(path, temp_path);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "wb");
    // On failure neither the descriptor nor the temporary file is left behind.
    if (!file) {
        ::close(fd);
        ::unlink(temp_path.c_str());
    }
    return file;
}

// Neither flushes nor closes the file: its data must be written out before this call, as
// write_file_atomic does with fsync and close.
bool commit_file_beside(const std::string& temp_path, const std::string& path) {
    if (::rename(temp_path.c_str(), path.c_str()) != 0) {
        ::unlink(temp_path.c_str());
        return false;
    }
    sync_directory(directory_of(path));
    return true;
}

bool write_file_atomic(const std::string& path, const void* data, size_t size) {
    std::string temp;
    int fd = create_temp_beside(path, temp);
    if (fd < 0) return false;
    bool ok = write_all_fd(fd, data, size);
    // Before the rename, or after a crash the final name could stand for data that never reached
    // the disk.
    if (ok) ok = ::fsync(fd) == 0;
    // Closed on every path; an error reported only at close also counts as a failed write.
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    return commit_file_beside(temp, path);
}

std::string make_private_temp_dir() {
    // A TMPDIR that is set but empty counts as unset.
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kaleid-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) return std::string();
    return std::string(name.data());
}

// Children go first, because rmdir removes only an empty directory. Errors are passed over, so
// what cannot be deleted stays.
void remove_tree(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = ::opendir(path.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string_view name = e->d_name;
                // Following these would lead the recursion back into the directory or up to its
                // parent.
                if (name == "." || name == "..") continue;
                remove_tree(path + "/" + std::string(name));
            }
            ::closedir(d);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

bool acquire_instance_lock(InstanceLock& lock, const std::string& game_dir) {
    char resolved[4096];
    // Resolved, so that different spellings of one directory, or a link to it, give the same lock
    // file. If that fails the name is used as given.
    std::string key = ::realpath(game_dir.c_str(), resolved) ? resolved : game_dir;
    size_t hash = std::hash<std::string>{}(key);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = runtime && *runtime ? runtime : "/tmp";
    char name[64];
    std::snprintf(name, sizeof name, "/kaleid-%u-%016zx.lock", static_cast<unsigned>(::getuid()), hash);
    int fd = ::open((dir + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;  // no lock can be made: do not keep the player out
    // LOCK_NB returns at once instead of waiting for the other instance. The kernel drops the lock
    // when the process ends, so a file left from an earlier run does not block a new one.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lock.fd = fd;
    return true;
}

// Does nothing when no lock was taken, including when acquire_instance_lock returned true without
// one, and may be called twice. The lock file itself stays.
void release_instance_lock(InstanceLock& lock) {
    if (lock.fd >= 0) {
        ::flock(lock.fd, LOCK_UN);
        ::close(lock.fd);
        lock.fd = -1;
    }
}

}  // namespace kaleid
