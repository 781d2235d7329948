#include "platform/writable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kaleid {

bool can_write_file(const std::string& path, std::string& why) {
    if (path.empty() || path.back() == '/') return why = "not a file name", false;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return why = "it is a directory", false;
        if (::access(path.c_str(), W_OK) != 0) return why = std::strerror(errno), false;
    } else if (errno != ENOENT && errno != ENOTDIR) {
        return why = std::strerror(errno), false;
    }
    // The file is made new beside the old one and renamed over it, so the
    // directory itself must take new files.
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::stat(dir.c_str(), &st) != 0) return why = "no directory " + dir, false;
    if (!S_ISDIR(st.st_mode)) return why = dir + " is not a directory", false;
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return why = "the directory " + dir + " cannot be written: " + std::strerror(errno), false;
    return true;
}

}  // namespace kaleid
