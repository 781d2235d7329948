/*
 * Gives tests a temporary game directory, runs programs with their output captured, parses the
 * JSON state they dump, and drives an engine inside the test process. Tests write script text in
 * UTF-8; it is stored as CP932, and error texts are converted back. A child's output and dump go
 * to a second temporary directory, so the harness adds nothing to the game's own. The in-process
 * engine moves the whole process into its game directory until it is destroyed; a script is loaded
 * first, then run turns a stop or a script error into an outcome.
 */
#include "support/game_dir.h"

#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/script.h"
#include "platform/files.h"
#include "shell/lifecycle.h"

extern char** environ;

namespace kaleid::test {
namespace {

std::string iconv_convert(const std::string& in, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    // Sized for growth in either direction: a half-width kana is one byte in CP932 and three in
    // UTF-8, within the four allowed per input byte.
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    // Closed before the result is checked, so the throw below does not leak the descriptor.
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) throw std::runtime_error("test text does not convert");
    out.resize(out.size() - dst_left);
    return out;
}

// A file that cannot be opened reads as an empty string rather than an error, so a program that
// wrote no dump gives an empty one.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string to_sjis(const std::string& utf8) { return iconv_convert(utf8, "UTF-8", "CP932"); }
std::string to_utf8(const std::string& sjis) { return iconv_convert(sjis, "CP932", "UTF-8"); }

GameDir::GameDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kaleid-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    path_ = name.data();
}

GameDir::~GameDir() { remove_tree(path_); }

void GameDir::write_script(const std::string& name, const std::string& utf8) const {
    write_bytes(name, to_sjis(utf8));
}

void GameDir::write_bytes(const std::string& name, const std::string& bytes) const {
    std::string full = file(name);
    // Creates each parent directory in turn, starting past the game directory's own path:
    // "voice/a01.wav" first makes "voice". The result of mkdir is ignored because the directory
    // may already exist.
    for (size_t slash = full.find('/', path_.size() + 1); slash != std::string::npos; slash = full.find('/', slash + 1))
        ::mkdir(full.substr(0, slash).c_str(), 0755);
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string GameDir::read_bytes(const std::string& name) const { return slurp(file(name)); }

bool GameDir::exists(const std::string& name) const {
    struct stat st;
    return ::stat(file(name).c_str(), &st) == 0;
}

RunResult run_program(const std::vector<std::string>& argv) {
    // Output goes to files rather than pipes, so a child that prints a lot cannot block on a full
    // pipe. The directory goes away on return, so both files are read into the result before that.
    GameDir io;
    std::string out_path = io.file("stdout"), err_path = io.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads its standard input meets end of file at once instead of waiting.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    RunResult result;
    // args[0] is taken as a path, with no search through PATH.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        result.err = "spawn failed";
        return result;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // Death by a signal is reported the way shells do it: signal 11 gives 139.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = slurp(out_path);
    result.err = slurp(err_path);
    return result;
}

RunResult run_kaleid(const GameDir& dir, const std::vector<std::string>& args) {
    GameDir io;
    std::string dump = io.file("dump.json");
    std::vector<std::string> argv = {KALEID_BINARY_PATH, "--headless", "--dump-state", dump};
    // The caller's options go before the game directory, which is the last argument.
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(dir.path());
    RunResult result = run_program(argv);
    result.dump = slurp(dump);
    return result;
}

// ---- JSON -------------------------------------------------------------------

namespace {

// A recursive descent parser over borrowed text, which must outlive it. Each method leaves i just
// past what it consumed, and value calls itself for members and elements.
struct JsonParser {
    const std::string& s;
    size_t i = 0;
    void ws() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    Json value() {
        ws();
        Json j;
        if (i >= s.size()) throw std::runtime_error("json: unexpected end");
        char c = s[i];
        if (c == '{') {
            j.kind = Json::Kind::Object;
            ++i;
            ws();
            if (s[i] == '}') return ++i, j;
            for (;;) {
                ws();
                std::string key = string();
                ws();
                if (s[i++] != ':') throw std::runtime_error("json: ':' expected");
                // A repeated key overwrites the earlier value.
                j.fields[key] = value();
                ws();
                if (s[i] == ',') { ++i; continue; }
                if (s[i++] != '}') throw std::runtime_error("json: '}' expected");
                return j;
            }
        }
        if (c == '[') {
            j.kind = Json::Kind::Array;
            ++i;
            ws();
            if (s[i] == ']') return ++i, j;
            for (;;) {
                j.items.push_back(value());
                ws();
                if (s[i] == ',') { ++i; continue; }
                if (s[i++] != ']') throw std::runtime_error("json: ']' expected");
                return j;
            }
        }
        if (c == '"') {
            j.kind = Json::Kind::String;
            j.text = string();
            return j;
        }
        if (s.compare(i, 4, "true") == 0) return i += 4, j.kind = Json::Kind::Bool, j.boolean = true, j;
        if (s.compare(i, 5, "false") == 0) return i += 5, j.kind = Json::Kind::Bool, j;
        // null leaves j as it was default-constructed, the same value that a lookup of an absent
        // key gives.
        if (s.compare(i, 4, "null") == 0) return i += 4, j;
        j.kind = Json::Kind::Number;
        size_t used = 0;
        // stod stops at the first character that is not part of the number, and used says how far
        // to move: for "12,3]" it reads 12 and used is 2. Text that starts no number makes it
        // throw.
        j.number = std::stod(s.substr(i), &used);
        i += used;
        return j;
    }
    std::string string() {
        if (s[i++] != '"') throw std::runtime_error("json: string expected");
        std::string out;
        while (s[i] != '"') {
            if (s[i] == '\\') {
                ++i;
                char e = s[i++];
                if (e == 'n') out += '\n';
                else if (e == 'r') out += '\r';
                else if (e == 't') out += '\t';
                else if (e == 'u') {
                    out += static_cast<char>(std::stoi(s.substr(i, 4), nullptr, 16));
                    i += 4;
                } else out += e;
            } else {
                out += s[i++];
            }
        }
        ++i;
        return out;
    }
};

}  // namespace

// An absent key gives a shared empty value, not an exception, so chained lookups such as
// j["a"]["b"] work even when "a" is missing.
const Json& Json::operator[](const std::string& key) const {
    static const Json null_json;
    auto it = fields.find(key);
    return it == fields.end() ? null_json : it->second;
}

Json parse_json(const std::string& text) {
    JsonParser p{text};
    return p.value();
}

// ---- in-process engine ----------------------------------------------------------

TestEngine::TestEngine(BackendOptions options) {
    char buffer[4096];
    old_cwd_ = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
    if (::chdir(dir_.path().c_str()) != 0) throw std::runtime_error("chdir failed");
    std::string error;
    backend_ = make_headless_backend(options, &error);
    if (!backend_) throw std::runtime_error(error);
    state_ = std::make_unique<EngineState>();
    // The state holds a plain pointer; the backend itself is owned by this object.
    state_->backend = backend_.get();
    state_->app.fixed_seed = 0;
    create_screen_surfaces(*state_, 640, 480);
}

TestEngine::~TestEngine() {
    // The result is tested but ignored, since a destructor must not throw.
    if (::chdir(old_cwd_.c_str()) != 0) {}
}

void TestEngine::load(const std::string& script_utf8) {
    dir_.write_script("0.txt", script_utf8);
    load_files();
}

// Can be called on its own when a test has already put its script files in the directory.
void TestEngine::load_files() {
    load_script(*state_);
    scan_labels(*state_);
}

TestEngine::Outcome TestEngine::run() {
    Outcome outcome;
    try {
        initialise_engine(*state_);
    } catch (const StopRequest& stop) {
        // Only these two exception types become an outcome; others pass through to the test.
        outcome.stop = stop.reason;
    } catch (const ScriptError& e) {
        outcome.error = true;
        outcome.title = to_utf8(e.title);
        outcome.text = to_utf8(e.text);
    }
    return outcome;
}

void TestEngine::seek(const std::string& text_utf8) {
    // The buffer is searched as CP932 bytes, so the text is converted first; the position set is
    // the byte offset of its first occurrence.
    std::string needle = to_sjis(text_utf8);
    std::string_view buffer(state_->script.buffer.data(), static_cast<size_t>(state_->script.length));
    size_t at = buffer.find(needle);
    if (at == std::string_view::npos) throw std::runtime_error("seek: text not in script");
    state_->script_pos = static_cast<int32_t>(at);
}

}  // namespace kaleid::test
