// The menu bar drawn with Dear ImGui over the SDL renderer: the engine's
// menu model as the window shows it, with a Japanese font.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

#include "platform/menu_bar.h"

namespace kaleid {

class MenuBarView {
public:
    MenuBarView(SDL_Window* window, SDL_Renderer* renderer);
    ~MenuBarView();
    MenuBarView(const MenuBarView&) = delete;
    MenuBarView& operator=(const MenuBarView&) = delete;

    void set_bar(const MenuBar& bar) { bar_ = bar; }
    const MenuBar& bar() const { return bar_; }
    // The strip's height in window pixels; 0 without a bar.
    int32_t height() const;
    // Hands an event to the bar; true when the bar took it, so the game
    // must not see it.
    bool take_event(const SDL_Event& event);
    // A menu is open: the window must keep drawing frames.
    bool active() const { return open_; }
    // F10: the first menu opens.
    void open_first_menu() { open_first_ = true; }
    // Draws the bar over what the renderer holds; `chosen` gets the item used.
    void draw(const std::function<void(int32_t)>& chosen);

private:
    MenuBar bar_;
    bool open_ = false;
    bool open_first_ = false;
    bool wants_mouse_ = false;
};

}  // namespace kaleid
