/*
 * Plays one MIDI file at a time as a synthesised stream in the mixer. `midi_play` clears the
 * previous file, reads the new one, converts it through a plug-in where needed and starts a voice.
 * The name is recorded before any of that can fail, so a save names the file even if it never
 * sounded. Looping is done by `midi_housekeeping`, which rewinds the same voice instead of loading
 * again.
 */
#include "sound/midi_player.h"

#include <optional>
#include <vector>

#include "graphics/resource_files.h"
#include "platform/midi_stream.h"
#include "platform/platform.h"
#include "sound/floor.h"
#include "sound/sound_files.h"

namespace kaleid {

void midi_stop(SoundFloor& state) {
    MidiPlayer& midi = state.sound.music.midi;
    if (midi.voice) state.backend->audio().remove_voice(midi.voice);
    midi.voice = 0;
    midi.name.clear();
}

void midi_play(SoundFloor& state, std::string_view name, bool loop) {
    MidiPlayer& midi = state.sound.music.midi;
    midi_stop(state);
    // Cleared up front and set only once a voice exists, so each early return below leaves it
    // false.
    midi.looping = false;
    if (name.empty()) return;
    midi.name.assign(name);
    std::optional<std::vector<uint8_t>> bytes = read_resource(state, name);
    if (!bytes) return missing_sound_file(state, name);
    // Other formats go through the sound plug-in for their extension.
    if (sound_extension(name) != "mid") {
        ExpandedSound expanded = expand_sound(state, name, *bytes, "Kaleidtmp.mid");
        // No plug-in for the extension counts as a missing file, while a plug-in that yields no
        // data ends the command without a report.
        if (!expanded.has_plugin) return missing_sound_file(state, name);
        if (!expanded.bytes) return;
        bytes = std::move(expanded.bytes);
    }
    // A file the synthesiser cannot play ends the command quietly.
    std::unique_ptr<AudioStream> stream = open_midi_stream(std::move(*bytes), nullptr);
    if (!stream) return;
    AudioMixer& mixer = state.backend->audio();
    midi.voice = mixer.add_stream_voice(std::move(stream));
    midi.looping = loop;
    // Played once even when looping, so that the voice ends and the housekeeping can see it.
    mixer.play_voice(midi.voice, false);
}

void midi_restart(SoundFloor& state) {
    MidiPlayer& midi = state.sound.music.midi;
    AudioMixer& mixer = state.backend->audio();
    // A voice that cannot be rewound is left as it is, not replaced.
    if (midi.voice && mixer.rewind_voice(midi.voice)) mixer.play_voice(midi.voice, false);
}

void midi_housekeeping(SoundFloor& state) {
    MidiPlayer& midi = state.sound.music.midi;
    if (midi.voice && midi.looping && state.backend->audio().take_voice_ended(midi.voice)) midi_restart(state);
}

}  // namespace kaleid
