// A backend that records every rectangle presented to the window, with the
// engine time, and can hold Ctrl down; tests of the scene and the effects
// watch the window through it.
#pragma once

#include <functional>
#include <vector>

#include "platform/keys.h"
#include "support/forwarding_backend.h"

namespace kaleid::test {

class PresentRecorder : public ForwardingBackend {
public:
    struct Frame {
        PixelRect rect;
        int64_t time = 0;
    };

    explicit PresentRecorder(Backend& inner) : ForwardingBackend(inner) {}

    void present(const PixelView& view, const PixelRect& changed) override {
        frames.push_back({changed, now_ms()});
        if (on_present) on_present(frames.size());
        ForwardingBackend::present(view, changed);
    }
    bool key_down(int32_t vk) override {
        if (vk == vk::Control && ctrl) return true;
        return ForwardingBackend::key_down(vk);
    }
    bool has_focus() override { return true; }

    std::vector<Frame> frames;
    std::function<void(size_t)> on_present;  // called with the number of frames so far
    bool ctrl = false;
};

}  // namespace kaleid::test
