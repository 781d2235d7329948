#include "platform/midi_stream.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <mutex>

#include "platform/audio_mixer.h"

namespace kaleid {
namespace {

uint32_t big_endian(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// FluidSynth talks on standard error about every preset a file asks for and
// the font lacks; a game's music is no reason to.
void quiet_fluidsynth() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
    });
}

class MidiStream final : public AudioStream {
public:
    explicit MidiStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    ~MidiStream() override {
        if (player_) delete_fluid_player(player_);
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
    }
    MidiStream(const MidiStream&) = delete;
    MidiStream& operator=(const MidiStream&) = delete;

    bool open(std::string* error) {
        settings_ = new_fluid_settings();
        if (!settings_) return fail(error, "cannot create the synthesiser's settings");
        fluid_settings_setnum(settings_, "synth.sample-rate", MixerRate);
        fluid_settings_setint(settings_, "synth.lock-memory", 0);
        fluid_settings_setint(settings_, "synth.cpu-cores", 1);
        // Samples load when a preset first asks for them, not all at start.
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
        // The sequencer advances with the samples rendered, not with a timer.
        fluid_settings_setstr(settings_, "player.timing-source", "sample");
        synth_ = new_fluid_synth(settings_);
        if (!synth_) return fail(error, "cannot create the synthesiser");
        const std::string& font = general_midi_soundfont();
        if (font.empty() || fluid_synth_sfload(synth_, font.c_str(), 1) == FLUID_FAILED)
            return fail(error, "no General MIDI SoundFont");
        return start_player(error);
    }

    int32_t rate() const override { return MixerRate; }

    size_t read(int16_t* out, size_t frames) override {
        size_t done = 0;
        while (done < frames && playing()) {
            // Small steps, so that the end is seen within a few milliseconds.
            const int n = static_cast<int>(std::min<size_t>(frames - done, 64));
            int16_t* at = out + 2 * done;
            if (fluid_synth_write_s16(synth_, n, at, 0, 2, at, 1, 2) != FLUID_OK) break;
            done += static_cast<size_t>(n);
        }
        return done;
    }

    bool rewind() override {
        if (player_) delete_fluid_player(player_);
        player_ = nullptr;
        fluid_synth_system_reset(synth_);
        return start_player(nullptr);
    }

private:
    // The player lets notes ring for a while after the last event; the file
    // ends with its last tick.
    bool playing() {
        if (!player_ || fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING) return false;
        const int total = fluid_player_get_total_ticks(player_);
        return total <= 0 || fluid_player_get_current_tick(player_) < total;
    }

    bool fail(std::string* error, const char* why) {
        if (error) *error = why;
        return false;
    }

    bool start_player(std::string* error) {
        player_ = new_fluid_player(synth_);
        if (!player_) return fail(error, "cannot create the MIDI player");
        if (fluid_player_add_mem(player_, bytes_.data(), bytes_.size()) != FLUID_OK ||
            fluid_player_play(player_) != FLUID_OK)
            return fail(error, "the MIDI file cannot be played");
        return true;
    }

    std::vector<uint8_t> bytes_;  // kept for rewinding, which loads them again
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
};

}  // namespace

const std::string& general_midi_soundfont() {
    static const std::string font = [] {
        for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                 "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
            if (::access(path, R_OK) == 0) return std::string(path);
        return std::string();
    }();
    return font;
}

bool looks_like_midi(const std::vector<uint8_t>& b) {
    if (b.size() < 14 || big_endian(b, 0) != 0x4D546864u || big_endian(b, 4) < 6) return false;  // "MThd"
    const size_t tracks = (size_t{b[10]} << 8) | b[11];
    if (tracks == 0 || ((b[8] << 8) | b[9]) > 2) return false;
    // Chunks follow one another by their sizes; a track must be among them.
    size_t at = 8 + size_t{big_endian(b, 4)};
    while (at + 8 <= b.size()) {
        if (big_endian(b, at) == 0x4D54726Bu) return true;  // "MTrk"
        at += 8 + size_t{big_endian(b, at + 4)};
    }
    return false;
}

std::unique_ptr<AudioStream> open_midi_stream(std::vector<uint8_t> bytes, std::string* error) {
    if (!looks_like_midi(bytes)) {
        if (error) *error = "not a MIDI file";
        return nullptr;
    }
    quiet_fluidsynth();
    auto stream = std::make_unique<MidiStream>(std::move(bytes));
    if (!stream->open(error)) return nullptr;
    return stream;
}

}  // namespace kaleid
