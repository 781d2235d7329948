// Test support: game directories written from UTF-8 text in the tests (turned
// into Shift_JIS by the tests' own converter, not the engine's), runs of the
// real binary, and an in-process engine for unit tests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/engine_state.h"

namespace kaleid::test {

std::string to_sjis(const std::string& utf8);
std::string to_utf8(const std::string& sjis);

// A fresh directory under the system's temporary directory, removed at the end.
class GameDir {
public:
    GameDir();
    ~GameDir();
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes UTF-8 text as Shift_JIS.
    void write_script(const std::string& name, const std::string& utf8) const;
    void write_bytes(const std::string& name, const std::string& bytes) const;
    std::string read_bytes(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
};

struct RunResult {
    int exit_code = -1;
    std::string out;
    std::string err;
    std::string dump;  // the --dump-state JSON, "" when none was written
};

// Runs the kaleid binary headless in `dir` with extra arguments; always asks for
// a state dump.
RunResult run_kaleid(const GameDir& dir, const std::vector<std::string>& args = {});
RunResult run_program(const std::vector<std::string>& argv);

// A minimal JSON reader for the state dump.
struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    double number = 0;
    bool boolean = false;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    const Json& operator[](const std::string& key) const;
    const Json& operator[](size_t index) const { return items.at(index); }
    bool has(const std::string& key) const { return fields.count(key) != 0; }
};
Json parse_json(const std::string& text);

// An engine in this process on the headless backend, in its own game directory.
class TestEngine {
public:
    explicit TestEngine(BackendOptions options = {});
    ~TestEngine();

    GameDir& dir() { return dir_; }
    EngineState& state() { return *state_; }
    // Writes 0.txt (UTF-8 → Shift_JIS), loads it and scans the labels.
    void load(const std::string& script_utf8);
    // Loads the directory as it is.
    void load_files();
    // Runs start-up to the end; returns what stopped it.
    struct Outcome {
        bool error = false;
        std::string title;  // UTF-8
        std::string text;
        std::optional<StopReason> stop;
    };
    Outcome run();
    // Points ScriptPos at the start of `text_utf8` inside the loaded script.
    void seek(const std::string& text_utf8);

private:
    GameDir dir_;
    std::string old_cwd_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<EngineState> state_;
};

}  // namespace kaleid::test
