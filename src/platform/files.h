// Files as the script names them (Windows separators, any letter case, Shift_JIS
// bytes) mapped onto the POSIX file system, plus the engine's private temporary
// directory, atomic writes and the single-instance lock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/byte_buffer.h"

namespace kaleid {

// Finds an existing file or directory named the Windows way, relative to the
// current directory (the game directory): `\` and `/` both separate, every
// component matches case-insensitively (ASCII letters only), and a name stored
// on disk as raw Shift_JIS bytes or as UTF-8 both match.
std::optional<std::string> resolve_path(std::string_view script_name);

// The path to create a new file under: separators become `/`, existing
// directories are matched as by resolve_path, the new last component is UTF-8.
std::string path_for_new_file(std::string_view script_name);

bool file_exists(std::string_view script_name);
// The names in the current directory, ASCII letters lower-cased: one listing
// answers many "is it there?" questions about names that are mostly missing.
std::unordered_set<std::string> lowered_names_here();
// Whether the name (ASCII, no directory) is among them in any case.
bool listed_here(const std::unordered_set<std::string>& lowered, std::string_view name);
std::optional<int64_t> file_size(std::string_view script_name);

// The most a file read whole may hold. A game's own files (scripts, pictures,
// sounds) stay far below it; anything larger is a damaged or hostile file,
// refused before its bytes are read rather than read into exhausted memory.
constexpr uint64_t WholeFileLimit = uint64_t{256} << 20;
// Thrown when a file read whole is larger than its limit; the run ends with
// a load error that names the file as the script named it.
struct FileTooLarge {
    std::string name;
};

// Reads the whole file; nullopt when it cannot be opened. FileTooLarge when
// it holds more than `limit` bytes.
std::optional<std::vector<uint8_t>> read_whole_file(std::string_view script_name,
                                                    uint64_t limit = WholeFileLimit);
// Appends the whole file to `out`; false when it cannot be opened.
// FileTooLarge when it holds more than `limit` bytes.
bool append_whole_file(std::string_view script_name, std::vector<uint8_t>& out, uint64_t limit = WholeFileLimit);
bool append_whole_file(std::string_view script_name, std::vector<char>& out, uint64_t limit = WholeFileLimit);
bool append_whole_file(std::string_view script_name, ByteBuffer& out, uint64_t limit = WholeFileLimit);
FILE* open_for_reading(std::string_view script_name);
// Deletes a file (never a directory) named the Windows way; false when there
// is no such file or it cannot be deleted.
bool remove_file(std::string_view script_name);

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<FILE, FileCloser>;
// The size of an open file; nullopt when it is not a regular file.
std::optional<uint64_t> open_file_size(FILE* file);

// The components of a script's file name, split on both separators (a trail
// byte 0x5C of a two-byte character is not one); empty components (a doubled
// or leading separator) are dropped as Windows drops them.
std::vector<std::string> split_components(std::string_view script_name);

// The components of a script's file name with `.` dropped and each `..`
// taking back the component before it; nullopt when the name cannot stay
// inside the directory it is read from: an absolute path, a drive letter
// ("C:…") or a `..` that climbs above the start. Only the name is looked at.
std::optional<std::vector<std::string>> components_inside(std::string_view script_name);

// The part of a script's file name after its last `\` or `/` (a trail byte
// 0x5C of a two-byte character is not a separator); "" when it ends in one.
std::string_view script_base_name(std::string_view script_name);

// Creates a new file for writing with O_EXCL and O_NOFOLLOW, so that it is
// never opened through a link someone left in its place. With `replace`, a
// file or link already at `path` is removed first; a directory never is.
// nullptr when the file cannot be created.
FILE* create_new_file(const std::string& path, bool replace, unsigned mode = 0600);
// The same as a descriptor; -1 when the file cannot be created.
int create_new_fd(const std::string& path, bool replace, unsigned mode = 0600);
void remove_path(const std::string& path);

// Writes a file so that a crash mid-write leaves the previous version: a new
// file in the same directory, flushed, then renamed over the old one, and the
// directory flushed after the rename. A replaced file keeps its permissions;
// a new one gets 0644 less the umask.
bool write_file_atomic(const std::string& path, const void* data, size_t size);

// A file written over a run and put in place at its end: created new beside
// `path` (never opened through a link left at `path`), renamed over it by
// commit_file_beside. -1 when it cannot be created; `temp_path` is its name.
int create_file_beside(const std::string& path, std::string& temp_path);
// The same as a stream; nullptr when it cannot be created.
FILE* create_stream_beside(const std::string& path, std::string& temp_path);
// Renames the finished file over `path` (a link there is replaced, not
// followed) and flushes the directory; false, the file removed, on failure.
bool commit_file_beside(const std::string& temp_path, const std::string& path);

// A private directory (mode 0700) under $TMPDIR or /tmp; "" when none can be made.
std::string make_private_temp_dir();
// Removes the directory and everything below it without following links.
void remove_tree(const std::string& path);

// The single-instance lock of one game directory, kept outside it. Holds the
// lock until released or the process ends.
struct InstanceLock {
    int fd = -1;
};
// False when another process holds the lock for this directory.
bool acquire_instance_lock(InstanceLock& lock, const std::string& game_dir);
void release_instance_lock(InstanceLock& lock);

}  // namespace kaleid
