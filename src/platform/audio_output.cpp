/*
 * Records the mix as a wave file and drives the mixer from a millisecond clock. ClockedAudio turns
 * the time reached into frames due, which it mixes into the recorder, or merely skips when no
 * recording is open. WavRecorder gathers samples in pending_ and writes them about a second at a
 * time, renewing the header after each write; data_bytes_ counts written and pending bytes
 * together.
 */
#include "platform/audio_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace kaleid {
namespace {

constexpr size_t kFlushBytes = MixerRate * 4;  // one second
// The RIFF size also counts 36 header bytes; taking off 3 more leaves a multiple of 4, the bytes
// in a stereo frame.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36 - 3;  // what a RIFF size can count, whole frames

// Wave fields are little-endian; shifting the bytes out gives that order on any host.
void put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void put_u16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

bool write_all(int fd, const uint8_t* p, size_t n, off_t at) {
    while (n > 0) {
        // May write less than asked, so pointer, count and offset move on together. The explicit
        // offset lets the header be rewritten without a seek.
        ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
        at += w;
    }
    return true;
}

}  // namespace

WavRecorder::~WavRecorder() { finish(); }

bool WavRecorder::open(const std::string& path, std::string* error) {
    finish();
    // A new file in place of whatever is at the path, so that a link left
    // there is replaced rather than written through; the file is at its
    // path from the start, a valid wave of what was flushed at any time.
    fd_ = create_new_fd(path, true, 0644);
    if (fd_ < 0) {
        if (error) *error = "cannot write the audio recording " + path + ": " + std::strerror(errno);
        return false;
    }
    data_bytes_ = 0;
    full_ = false;
    pending_.clear();
    write_header();
    return true;
}

void WavRecorder::write_header() {
    uint8_t h[44];
    // Only bytes already in the file are counted, so the header does not promise samples still
    // pending.
    uint32_t flushed = static_cast<uint32_t>(data_bytes_ - pending_.size());
    std::memcpy(h, "RIFF", 4);
    put_u32(h + 4, 36 + flushed);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_u32(h + 16, 16);
    put_u16(h + 20, 1);  // PCM
    put_u16(h + 22, 2);
    put_u32(h + 24, MixerRate);
    put_u32(h + 28, MixerRate * 4);
    put_u16(h + 32, 4);
    put_u16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put_u32(h + 40, flushed);
    write_all(fd_, h, sizeof h, 0);
}

void WavRecorder::flush() {
    if (fd_ < 0 || pending_.empty()) return;
    uint64_t flushed = data_bytes_ - pending_.size();
    // Samples start behind the 44-byte header: after one second written, the next go to 44 +
    // 176400.
    if (!write_all(fd_, pending_.data(), pending_.size(), static_cast<off_t>(44 + flushed))) {
        std::fprintf(stderr, "kaleid: writing the audio recording failed: %s\n", std::strerror(errno));
        data_bytes_ = flushed;
        pending_.clear();
        full_ = true;  // a half-written file stays valid up to what was flushed
        return;
    }
    // Must be emptied before write_header, which would otherwise count this lot as unwritten.
    pending_.clear();
    write_header();
}

void WavRecorder::append(const int16_t* samples, size_t frames) {
    if (fd_ < 0 || full_) return;
    uint64_t room = (kMaxDataBytes - data_bytes_) / 4;
    if (frames > room) {
        std::fprintf(stderr, "kaleid: the audio recording is full; the rest of the run is not recorded\n");
        frames = static_cast<size_t>(room);
        // Later calls return at the top, so the message appears once.
        full_ = true;
    }
    size_t at = pending_.size();
    pending_.resize(at + frames * 4);
    for (size_t i = 0; i < frames * 2; ++i) put_u16(&pending_[at + 2 * i], static_cast<uint16_t>(samples[i]));
    data_bytes_ += frames * 4;
    if (pending_.size() >= kFlushBytes) flush();
}

void WavRecorder::append_silence(size_t frames) {
    static const int16_t zeros[2048] = {};
    while (frames > 0 && !full_ && fd_ >= 0) {
        size_t n = std::min<size_t>(frames, 1024);
        append(zeros, n);
        frames -= n;
    }
}

// Does nothing without an open file, so open and the destructor can both call it.
void WavRecorder::finish() {
    if (fd_ < 0) return;
    flush();
    write_header();
    if (::close(fd_) != 0)
        std::fprintf(stderr, "kaleid: closing the audio recording failed: %s\n", std::strerror(errno));
    fd_ = -1;
}

void ClockedAudio::advance_to(int64_t ms) {
    // Worked out from the total time, so rounding does not add up: ten calls 1 ms apart give 441
    // frames, not ten times 44.
    int64_t due = ms * MixerRate / 1000 - frames_done_;
    if (due <= 0) return;
    frames_done_ += due;
    if (!recorder_.is_open()) {
        mixer_.skip(static_cast<size_t>(due));
        return;
    }
    // Idle stretches (most of any wait) cost no mixing.
    if (mixer_.playing_voices() == 0) {
        // Silence is still written, or the recording would fall behind the clock.
        recorder_.append_silence(static_cast<size_t>(due));
        return;
    }
    constexpr size_t kBlock = 4096;
    block_.resize(kBlock * 2);
    while (due > 0) {
        size_t n = static_cast<size_t>(std::min<int64_t>(due, kBlock));
        mixer_.mix(block_.data(), n);
        recorder_.append(block_.data(), n);
        due -= static_cast<int64_t>(n);
    }
}

}  // namespace kaleid
