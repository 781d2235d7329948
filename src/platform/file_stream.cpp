/*
 * Decodes a sound through libsndfile a block at a time and hands it on as 16-bit stereo at the
 * file's own rate. Both openers end in checked(), which either refuses the handle or gives it to a
 * SndfileStream that closes it. When the sound comes from memory, the stream also holds the bytes
 * and the MemoryFile that libsndfile reads them through.
 */
#include "platform/file_stream.h"

#include <sndfile.h>

#include <algorithm>

#include "platform/sndfile_memory.h"

namespace kaleid {
namespace {

class SndfileStream final : public AudioStream {
public:
    // The bytes must stay where they are while the file is open: they are
    // owned here, behind a pointer that moving the stream does not change.
    SndfileStream(SNDFILE* file, const SF_INFO& info, std::unique_ptr<MemoryFile> memory,
                  std::unique_ptr<std::vector<uint8_t>> bytes)
        : file_(file), channels_(static_cast<size_t>(info.channels)), rate_(info.samplerate),
          memory_(std::move(memory)), bytes_(std::move(bytes)) {}
    // Runs before the members are destroyed, so the bytes and the MemoryFile outlive the handle
    // that reads them.
    ~SndfileStream() override { sf_close(file_); }
    SndfileStream(const SndfileStream&) = delete;
    SndfileStream& operator=(const SndfileStream&) = delete;

    int32_t rate() const override { return rate_; }

    size_t read(int16_t* out, size_t frames) override {
        size_t done = 0;
        // Mono repeats channel 0 on both sides; beyond stereo just the first two channels are
        // kept, so frame 2 of a 6-channel block gives samples 12 and 13.
        const size_t second = channels_ > 1 ? 1 : 0;
        while (done < frames) {
            const size_t want = std::min<size_t>(frames - done, 4096);
            block_.resize(want * channels_);
            sf_count_t got = sf_readf_short(file_, block_.data(), static_cast<sf_count_t>(want));
            if (got <= 0) break;
            for (size_t f = 0; f < static_cast<size_t>(got); ++f, ++done) {
                out[2 * done] = block_[f * channels_];
                out[2 * done + 1] = block_[f * channels_ + second];
            }
            // A short block is the end of the sound.
            if (static_cast<size_t>(got) < want) break;
        }
        return done;
    }

    // sf_seek gives the new frame position, or -1 on failure, so 0 means success.
    bool rewind() override { return sf_seek(file_, 0, SEEK_SET) == 0; }

private:
    SNDFILE* file_;
    size_t channels_;
    int32_t rate_;
    std::unique_ptr<MemoryFile> memory_;
    std::unique_ptr<std::vector<uint8_t>> bytes_;
    std::vector<int16_t> block_;
};

std::unique_ptr<AudioStream> checked(SNDFILE* file, const SF_INFO& info, std::unique_ptr<MemoryFile> memory,
                                     std::unique_ptr<std::vector<uint8_t>> bytes, std::string* error) {
    if (!file) {
        if (error) *error = sf_strerror(nullptr);
        return nullptr;
    }
    // Rates far outside what any sound card plays are a damaged header.
    if (info.channels < 1 || info.channels > 64 || info.samplerate < 1000 || info.samplerate > 384000) {
        // No stream takes this handle over, so it is closed here, before the memory it reads is
        // freed on return.
        sf_close(file);
        if (error) *error = "unsupported channel count or sample rate";
        return nullptr;
    }
    return std::make_unique<SndfileStream>(file, info, std::move(memory), std::move(bytes));
}

}  // namespace

std::unique_ptr<AudioStream> open_file_stream(const std::string& path, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    return checked(file, info, nullptr, nullptr, error);
}

std::unique_ptr<AudioStream> open_memory_stream(std::vector<uint8_t> bytes, std::string* error) {
    auto owned = std::make_unique<std::vector<uint8_t>>(std::move(bytes));
    auto memory = std::make_unique<MemoryFile>();
    memory->bytes = owned.get();
    SF_VIRTUAL_IO io = memory_file_io();
    SF_INFO info{};
    // Empty input is kept from libsndfile, which then has no error text to offer; the message is
    // set below.
    SNDFILE* file = owned->empty() ? nullptr : sf_open_virtual(&io, SFM_READ, &info, memory.get());
    if (!file && owned->empty()) {
        if (error) *error = "empty file";
        return nullptr;
    }
    return checked(file, info, std::move(memory), std::move(owned), error);
}

}  // namespace kaleid
