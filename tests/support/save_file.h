// The tests' own save-file reader and writer, independent of the engine's:
// a plain walk over the fields in their order, so that the engine's files
// are checked against the format and damaged files can be made on purpose.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kaleid::test {

// Reads fields from the front of a save file; throws at the end of the bytes.
class SaveReader {
public:
    explicit SaveReader(std::string bytes) : bytes_(std::move(bytes)) {}
    int32_t num() {
        if (bytes_.size() - at_ < 4) throw std::runtime_error("cut int at " + std::to_string(at_));
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= uint32_t{static_cast<uint8_t>(bytes_[at_ + i])} << (8 * i);
        at_ += 4;
        return static_cast<int32_t>(u);
    }
    std::string str() {
        size_t nul = bytes_.find('\0', at_);
        if (nul == std::string::npos) throw std::runtime_error("cut string at " + std::to_string(at_));
        std::string s = bytes_.substr(at_, nul - at_);
        at_ = nul + 1;
        return s;
    }
    std::vector<int32_t> nums(int n) {
        std::vector<int32_t> v;
        for (int i = 0; i < n; ++i) v.push_back(num());
        return v;
    }
    size_t at() const { return at_; }
    bool done() const { return at_ == bytes_.size(); }

private:
    std::string bytes_;
    size_t at_ = 0;
};

// Appends fields and remembers where each began, so that a test can cut a
// file at every field or overwrite one.
class SaveWriter {
public:
    void num(int32_t v) {
        starts.push_back(bytes.size());
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    void str(const std::string& s) {
        starts.push_back(bytes.size());
        bytes += s;
        bytes.push_back('\0');
    }
    void nums(int n, int32_t v) {
        for (int i = 0; i < n; ++i) num(v);
    }
    std::string bytes;
    std::vector<size_t> starts;
};

// The snapshot of a game that changed nothing, with `variables` non-global
// variables, the given call stack and array elements, then the tail.
struct PlainSave {
    int32_t variables = 200;
    std::vector<int32_t> call_stack;
    int32_t array_elements = 0;
    int32_t speed_index = 1;
    int32_t cd_track = -1;
    int32_t columns = 23;
    std::vector<std::string> page_lines;
    int32_t line_index = 0, colon_count = 0;
};

// Field offsets a test may overwrite.
struct PlainSaveFields {
    size_t columns = 0, call_depth = 0, cd_track = 0, speed_index = 0, page_count = 0, line_index = 0;
};

inline SaveWriter write_plain_save(const PlainSave& s, PlainSaveFields* fields = nullptr) {
    SaveWriter w;
    w.num(1);                       // version
    w.num(1), w.num(1), w.num(0), w.num(1);  // bold, shadow, log fill, right click
    w.nums(3, 255);                 // text colour
    w.str(""), w.str("");           // cursors
    w.num(1), w.num(0), w.str("");  // window effect
    w.num(21), w.num(16);
    if (fields) fields->columns = w.bytes.size();
    w.num(s.columns), w.num(16), w.num(26), w.num(26), w.num(26), w.num(28);
    w.num(0x999999), w.num(20);     // window colour, text speed
    w.num(0), w.num(0), w.num(639), w.num(479);
    w.str("");                      // window image
    w.num(1), w.num(1), w.nums(4, 0);
    w.str("black");
    for (int i = 0; i < 3; ++i) w.str("");
    w.nums(9, 0);
    for (int i = 0; i < 1000; ++i) {
        w.str("");
        w.nums(4, 0);
    }
    for (int i = 0; i < s.variables; ++i) {
        w.num(0);
        w.str("");
    }
    if (fields) fields->call_depth = w.bytes.size();
    w.num(static_cast<int32_t>(s.call_stack.size()));
    for (int32_t word : s.call_stack) w.num(word);
    w.nums(4, 0), w.num(0);          // monochrome, negative
    w.str(""), w.str("");            // MIDI, wave
    if (fields) fields->cd_track = w.bytes.size();
    w.num(s.cd_track);
    w.nums(4, 0), w.num(0), w.str("");  // looping, resume, music
    w.num(1), w.num(1);              // erase window, text mode
    for (int i = 0; i < 100; ++i) w.num(0), w.num(-1), w.nums(5, 0);
    for (int i = 0; i < 100; ++i) w.num(0), w.num(-1), w.nums(4, 0);
    if (fields) fields->speed_index = w.bytes.size();
    w.num(s.speed_index);
    w.num(0), w.num(1), w.str("");   // sprites hidden, lookback, button image
    w.nums(s.array_elements, 0);
    w.num(0), w.num(0);              // effect speed, erase window 2
    w.str(""), w.str("");            // loop music
    w.num(0), w.num(0), w.num(0), w.str("");  // ruby
    if (fields) fields->page_count = w.bytes.size();
    w.num(static_cast<int32_t>(s.page_lines.size()));
    for (const std::string& line : s.page_lines) w.str(line);
    if (fields) fields->line_index = w.bytes.size();
    w.num(s.line_index), w.num(s.colon_count);
    return w;
}

inline void overwrite_num(std::string& bytes, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

}  // namespace kaleid::test
