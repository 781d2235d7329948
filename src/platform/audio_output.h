// An output without a sound card: the mixer advanced by a clock instead of a
// device, exactly the frames that the elapsed time holds, optionally written
// to a 16-bit stereo 44100 Hz wave file. The headless backend runs it on its
// virtual clock; the sdl backend falls back to it on the real clock when not
// even SDL's dummy driver opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_mixer.h"

namespace kaleid {

// A wave file written as it grows, as a new file (never through a link). The
// header is rewritten with every flush, so the file is a valid wave of what
// was flushed even if the process dies.
class WavRecorder {
public:
    WavRecorder() = default;
    ~WavRecorder();
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;

    bool open(const std::string& path, std::string* error);
    bool is_open() const { return fd_ >= 0; }
    void append(const int16_t* samples, size_t frames);
    void append_silence(size_t frames);
    // Writes what is pending and the final header, and closes the file.
    void finish();

private:
    void flush();
    void write_header();

    int fd_ = -1;
    std::vector<uint8_t> pending_;
    uint64_t data_bytes_ = 0;  // flushed and pending
    bool full_ = false;
};

class ClockedAudio {
public:
    explicit ClockedAudio(AudioMixer& mixer) : mixer_(mixer) {}

    bool record_to(const std::string& path, std::string* error) { return recorder_.open(path, error); }
    // Mixes every frame that is due by `ms` milliseconds since the start.
    void advance_to(int64_t ms);
    void finish() { recorder_.finish(); }
    int64_t frames_done() const { return frames_done_; }

private:
    AudioMixer& mixer_;
    WavRecorder recorder_;
    int64_t frames_done_ = 0;
    std::vector<int16_t> block_;
};

}  // namespace kaleid
