#include "sound/voices.h"

#include "engine/engine_state.h"
#include "engine/errors.h"

namespace kaleid {

void play_voice_shortcut(EngineState& state, VoiceShortcut kind, std::string_view rest) {
    const char* format = kind == VoiceShortcut::Mp3 ? "voice\\%s.mp3" : "voice\\%s.wav";
    SjisText file = msg(format, {rest});
    report_error(state, "エラー", msg("ボイス\"%s\"を再生する機能はこのエンジンではまだ使えません。", {file.bytes}));
}

}  // namespace kaleid
