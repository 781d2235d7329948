// Standard MIDI Files the tests write themselves: one track of notes, a
// division of 500 ticks a quarter at 120 beats a minute, so a tick is a
// millisecond.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace kaleid::test {

struct MidiNote {
    uint32_t start_ms;
    uint32_t length_ms;
    uint8_t key = 60;
    uint8_t velocity = 110;
};

inline void put_be(std::string& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void put_varlen(std::string& out, uint32_t v) {
    std::string bytes(1, static_cast<char>(v & 0x7F));
    while (v >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    out += bytes;
}

// The track ends `end_ms` after the start (at the last note's end when 0).
inline std::string midi_file(const std::vector<MidiNote>& notes, uint32_t end_ms = 0, uint8_t program = 0) {
    // (time, order, bytes): note-offs before note-ons at the same time.
    std::vector<std::tuple<uint32_t, int, std::string>> events;
    for (const MidiNote& n : notes) {
        events.emplace_back(n.start_ms, 1, std::string{'\x90', static_cast<char>(n.key), static_cast<char>(n.velocity)});
        events.emplace_back(n.start_ms + n.length_ms, 0, std::string{'\x80', static_cast<char>(n.key), '\0'});
        end_ms = std::max(end_ms, n.start_ms + n.length_ms);
    }
    std::sort(events.begin(), events.end());
    std::string track;
    put_varlen(track, 0);
    track += std::string{'\xFF', '\x51', '\x03', '\x07', '\xA1', '\x20'};  // 500000 µs a quarter
    put_varlen(track, 0);
    track += std::string{'\xC0', static_cast<char>(program)};
    uint32_t now = 0;
    for (const auto& [time, order, bytes] : events) {
        put_varlen(track, time - now);
        track += bytes;
        now = time;
    }
    put_varlen(track, end_ms - now);
    track += std::string{'\xFF', '\x2F', '\0'};
    std::string out = "MThd";
    put_be(out, 6, 4);
    put_be(out, 0, 2);  // format 0
    put_be(out, 1, 2);
    put_be(out, 500, 2);
    out += "MTrk";
    put_be(out, static_cast<uint32_t>(track.size()), 4);
    return out + track;
}

}  // namespace kaleid::test
