// The engine inside a plug-in. While a call runs, the exported functions
// work on this game; what they could not throw through the plug-in's C
// frames (an error, a stop) is thrown once the plug-in has returned.
#pragma once

#include <string>
#include <vector>

namespace kaleid {

struct PluginFloor;

class PluginCall {
public:
    explicit PluginCall(PluginFloor& state);
    ~PluginCall();
    PluginCall(const PluginCall&) = delete;
    PluginCall& operator=(const PluginCall&) = delete;
    // After the plug-in returned: throws what an export kept back.
    void finish();

private:
    PluginFloor& state_;
    PluginFloor* outer_;
    bool had_pending_;
};

// The game the exports work on, or null outside every plug-in call.
PluginFloor* bound_plugin_floor();
// Keeps the exception being handled for the end of the plug-in call (the
// first one wins).
void keep_pending(PluginFloor& state);

// A result text buffer handed to a plug-in. The text it may write is 256
// bytes; the buffer is far larger so that one that writes past its end
// lands in memory of ours, and the engine reads at most 255 bytes of it.
struct ResultText {
    std::vector<char> bytes = std::vector<char>(65536, '\0');
    char* data() { return bytes.data(); }
    std::string text() const;
};

}  // namespace kaleid
