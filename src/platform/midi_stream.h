// MIDI files played by FluidSynth with the General MIDI SoundFont, rendered
// straight into a mixer voice: the synthesiser has no audio driver of its
// own, the mixer's pull drives its sequencer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_stream.h"

namespace kaleid {

// The SoundFont every MIDI file plays with; empty when none is installed.
const std::string& general_midi_soundfont();

// The bytes hold a Standard MIDI File header followed by at least one track
// chunk, as far as their declared sizes reach.
bool looks_like_midi(const std::vector<uint8_t>& bytes);

// nullptr with `error` set when the bytes are no MIDI file or no synthesiser
// can be made. The stream ends when the sequencer has played the last event.
std::unique_ptr<AudioStream> open_midi_stream(std::vector<uint8_t> bytes, std::string* error);

}  // namespace kaleid
