#include "plugin/plugin_call.h"

#include <cstring>

#include "plugin/floor.h"

namespace kaleid {
namespace {

// The exports are plain C functions without a context argument: they reach
// the game through this binding, which a PluginCall sets for its length.
PluginFloor* bound = nullptr;

constexpr size_t ResultTextLimit = 255;

}  // namespace

PluginCall::PluginCall(PluginFloor& state)
    : state_(state), outer_(bound), had_pending_(static_cast<bool>(state.plugins.pending)) {
    bound = &state;
}

PluginCall::~PluginCall() { bound = outer_; }

void PluginCall::finish() {
    bound = outer_;
    if (had_pending_ || !state_.plugins.pending) return;
    std::exception_ptr pending = state_.plugins.pending;
    state_.plugins.pending = nullptr;
    std::rethrow_exception(pending);
}

PluginFloor* bound_plugin_floor() { return bound; }

void keep_pending(PluginFloor& state) {
    if (!state.plugins.pending) state.plugins.pending = std::current_exception();
}

std::string ResultText::text() const {
    const void* end = std::memchr(bytes.data(), '\0', ResultTextLimit);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - bytes.data()) : ResultTextLimit;
    return std::string(bytes.data(), length);
}

}  // namespace kaleid
