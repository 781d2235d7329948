// Decoding sound files from memory: PCM waves of every common shape exactly,
// the compressed codecs closely enough, and damaged files as clear failures.
#include <gtest/gtest.h>

#include "platform/audio_decode.h"
#include "platform/audio_fixtures.h"
#include "support/flac_writer.h"

namespace kaleid::test {
namespace {

// Feeds sound files built in memory to decode_audio and compares the clip that comes back with the
// samples that went in. The fixtures make a tone and encode it, bytes_of turns the string into the
// byte vector the decoder takes, and the result is read as interleaved stereo, so a mono tone is
// doubled before comparing. PCM is compared sample by sample, lossy codecs by length and loudness.
// The budget test also relies on state shared between live clips: a count of decoded bytes that
// falls when a clip is released.
std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// The clip as stereo at its own rate, from the fixture's samples.
std::vector<int16_t> as_stereo(const std::vector<int16_t>& samples, int channels) {
    if (channels == 2) return samples;
    std::vector<int16_t> out;
    for (int16_t s : samples) {
        out.push_back(s);
        out.push_back(s);
    }
    return out;
}

struct PcmCase {
    int rate, channels, bits;
};

TEST(AudioDecode, PcmWavesDecodeExactly) {
    for (PcmCase c : {PcmCase{44100, 1, 16}, PcmCase{44100, 2, 16}, PcmCase{22050, 1, 8}, PcmCase{11025, 2, 8},
                      PcmCase{48000, 2, 16}}) {
        std::vector<int16_t> tone = test_tone(1000, c.channels);
        std::string error;
        auto clip = decode_audio(bytes_of(pcm_wave(c.rate, c.channels, c.bits, tone)), &error);
        ASSERT_TRUE(clip) << c.rate << "/" << c.channels << "/" << c.bits << ": " << error;
        EXPECT_EQ(clip->rate, c.rate);
        ASSERT_EQ(clip->frames(), 1000u);
        std::vector<int16_t> expected = as_stereo(tone, c.channels);
        // An 8-bit wave keeps just the high byte of a sample, so the expected tone loses its low
        // byte too: 12000 >> 8 is 46, which returns as 11776, and -12000 rounds down to -47, which
        // returns as -12032.
        if (c.bits == 8)
            for (int16_t& s : expected) s = static_cast<int16_t>((s >> 8) * 256);
        EXPECT_EQ(clip->samples, expected) << c.rate << "/" << c.channels << "/" << c.bits;
    }
}

TEST(AudioDecode, MuLawWave) {
    std::vector<int16_t> tone = test_tone(800, 1, 8000);
    auto clip = decode_audio(bytes_of(ulaw_wave(8000, 1, tone)), nullptr);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->rate, 8000);
    ASSERT_EQ(clip->frames(), 800u);
    // Index 2 * k picks the left channel of the doubled mono sound. The tolerance of 500 covers
    // the µ-law steps: 8000 is coded with a step of 256 and comes back as 7932.
    for (size_t k = 0; k < 800; ++k) ASSERT_NEAR(clip->samples[2 * k], tone[k], 8000 / 16) << k;
}

// Compressed formats need not come back sample for sample; their length and
// loudness must.
struct CodecCase {
    const char* what;
    std::string bytes;
    int rate;
    size_t frames_at_least;
    size_t frames_at_most;
};

TEST(AudioDecode, CompressedCodecs) {
    std::vector<int16_t> tone = test_tone(22050, 2, 12000, 100);
    // The length bounds leave room for whole-block padding in ADPCM and for encoder delay and
    // padding in MP3. Ogg Vorbis records its exact length, so its bounds are equal.
    std::vector<CodecCase> cases = {
        {"IMA ADPCM wave", encode_with_libsndfile(SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 22050, 2, tone), 22050,
         22050, 23100},
        {"MS ADPCM wave", encode_with_libsndfile(SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 22050, 2, tone), 22050,
         22050, 23100},
        {"Ogg Vorbis", encode_with_libsndfile(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2, tone), 22050, 22050,
         22050},
        {"MP3", encode_with_libsndfile(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, 2, tone), 22050, 22050,
         24000},
        {"MP3 in wave", mp3_in_wave(22050, 2, tone), 22050, 21000, 24000},
    };
    for (const CodecCase& c : cases) {
        std::string error;
        auto clip = decode_audio(bytes_of(c.bytes), &error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->rate, c.rate) << c.what;
        EXPECT_GE(clip->frames(), c.frames_at_least) << c.what;
        EXPECT_LE(clip->frames(), c.frames_at_most) << c.what;
        // Measured well inside the clip, away from padding at either end; 6000 is half the level
        // of the tone.
        EXPECT_GT(peak(clip->samples, 2000, 20000), 6000) << c.what;
    }
}

TEST(AudioDecode, DamagedFilesFailClearly) {
    std::vector<int16_t> tone = test_tone(100, 1);
    std::string good = pcm_wave(22050, 1, 16, tone);
    std::string bad_rate = good;
    // The rate sits little-endian at offset 24. 22050 is 0x5622, stored as 22 56 00 00, so these
    // two writes leave a rate of 1.
    bad_rate[24] = 1;  // 22050 → a rate in the tens of hertz
    bad_rate[25] = 0;
    // Cutting at 20 bytes ends the file right after the size of the fmt chunk, before its first
    // field.
    for (const std::string& bytes : {std::string(), std::string("not a sound at all, just some text"),
                                     good.substr(0, 20), bad_rate}) {
        std::string error;
        EXPECT_FALSE(decode_audio(bytes_of(bytes), &error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(AudioDecode, PcmWithADamagedRiffHeaderIsFoundByItsChunks) {
    std::vector<int16_t> tone = test_tone(300, 2);
    for (int bits : {8, 16}) {
        std::string wave = "garbage" + pcm_wave(11025, 2, bits, tone);
        // The junk is 7 bytes long, so offset 7 is where the RIFF tag begins. The chunks behind it
        // stay intact and little-endian.
        wave.replace(7, 4, "RIFX");
        auto clip = decode_audio(bytes_of(wave), nullptr);
        ASSERT_TRUE(clip) << bits;
        EXPECT_EQ(clip->rate, 11025);
        ASSERT_EQ(clip->frames(), 300u);
        std::vector<int16_t> expected = tone;
        if (bits == 8)
            for (int16_t& s : expected) s = static_cast<int16_t>((s >> 8) * 256);
        EXPECT_EQ(clip->samples, expected) << bits;
    }
}

TEST(AudioDecode, DataChunkLongerThanTheFileKeepsWhatIsThere) {
    // The header takes 44 bytes with the data size in its last four. 500 mono frames give a size
    // of 1000; the patch turns it into 0x0F4240, and byte 43 is already zero.
    std::string wave = pcm_wave(44100, 1, 16, test_tone(500, 1));
    // Claim a million bytes of data.
    wave[40] = 0x40;
    wave[41] = 0x42;
    wave[42] = 0x0F;
    auto clip = decode_audio(bytes_of(wave), nullptr);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 500u);
}

}  // namespace
}  // namespace kaleid::test

namespace kaleid::test {
namespace {

TEST(AudioDecode, LiveClipsAreHeldToTheDecodedSoundBudget) {
    // 512 blocks of 65535 frames: 128 MiB decoded from 9 KB.
    std::vector<uint8_t> bomb = bytes_of(silent_flac(512));
    // The counter is shared beyond this test, so the final check compares with this starting
    // value, not with zero.
    const int64_t before = decoded_sound_bytes();
    std::vector<std::shared_ptr<AudioClip>> live;
    bool over = false;
    // The cap of 8 stops the loop, and its memory use, even if the budget is not enforced.
    while (!over && live.size() < 8) {
        std::string error;
        std::shared_ptr<AudioClip> clip = decode_audio(bomb, &error, &over);
        if (!clip) {
            EXPECT_TRUE(over) << error;
            break;
        }
        EXPECT_EQ(clip->frames(), size_t{512} * 65535);
        live.push_back(std::move(clip));
    }
    EXPECT_TRUE(over);
    EXPECT_EQ(live.size(), 4u);  // four of 128 MiB fill the budget
    EXPECT_LE(decoded_sound_bytes(), DecodedSoundBudget);
    live.pop_back();
    // The loop left this true, so it is cleared to make the check below speak for the next call.
    over = false;
    EXPECT_TRUE(decode_audio(bomb, nullptr, &over));  // a released clip makes room again
    EXPECT_FALSE(over);
    live.clear();
    EXPECT_EQ(decoded_sound_bytes(), before);
}

}  // namespace
}  // namespace kaleid::test
