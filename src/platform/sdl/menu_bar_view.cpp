/*
 * Shows the menu model as a Dear ImGui bar and reports the id of the item used. Events and drawing
 * meet in two flags: take_event feeds ImGui but answers from open_ and wants_mouse_ as the last
 * draw left them, so a frame must be drawn before the answer follows the pointer. While the bar is
 * not shown, no event is taken and nothing is drawn.
 */
#include "platform/sdl/menu_bar_view.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <unistd.h>

#include <array>

namespace kaleid {
namespace {

constexpr float FontPixels = 14.0f;

// IPAGothic is what the engine draws its own Japanese text with; ImGui's
// built-in font has no Japanese at all.
void load_japanese_font(ImGuiIO& io) {
    static constexpr std::array<const char*, 3> candidates{
        "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
        "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
        "/usr/share/fonts/truetype/ipafont-gothic/ipag.ttf",
    };
    for (const char* path : candidates) {
        // ImGui asserts on a font file it cannot open, so unreadable paths are passed over first.
        if (::access(path, R_OK) != 0) continue;
        if (io.Fonts->AddFontFromFileTTF(path, FontPixels, nullptr, io.Fonts->GetGlyphRangesJapanese())) return;
    }
    io.Fonts->AddFontDefault();
}

void draw_items(const std::vector<MenuBarItem>& items, const std::function<void(int32_t)>& chosen) {
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuBarItem& item = items[i];
        // The index keeps items with equal labels apart, and draw relies on it to open the first
        // menu.
        ImGui::PushID(static_cast<int>(i));
        // A negative id marks a submenu, whose children are drawn only while it is open.
        if (item.id < 0) {
            if (ImGui::BeginMenu(item.label_utf8.c_str())) {
                draw_items(item.children, chosen);
                ImGui::EndMenu();
            }
        } else if (ImGui::MenuItem(item.label_utf8.c_str(), nullptr, item.checked)) {
            // Runs in mid-frame while the items are being walked, so the callback must not replace
            // the bar or draw again; posting a message is fine.
            chosen(item.id);
        }
        ImGui::PopID();
    }
}

}  // namespace

MenuBarView::MenuBarView(SDL_Window* window, SDL_Renderer* renderer) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the bar is kept between runs
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    // The cursor is the game's (mousecursor, hidden during effects), not the bar's.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsLight();
    // Ten items fit in a 640-pixel window.
    ImGui::GetStyle().ItemSpacing.x = 6.0f;
    load_japanese_font(io);
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
}

MenuBarView::~MenuBarView() {
    // The backends keep their state in the ImGui context, so it goes last.
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

int32_t MenuBarView::height() const {
    if (!bar_.shown) return 0;
    const ImGuiStyle& style = ImGui::GetStyle();
    // Rounded to whole pixels: with ImGui's default padding of 3, 14 + 6 + 0.5 is cut to 20.
    return static_cast<int32_t>(FontPixels + style.FramePadding.y * 2.0f + 0.5f);
}

bool MenuBarView::take_event(const SDL_Event& event) {
    if (!bar_.shown) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: return wants_mouse_ || open_;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return open_;
        default: return false;
    }
}

void MenuBarView::draw(const std::function<void(int32_t)>& chosen) {
    if (!bar_.shown) {
        open_ = wants_mouse_ = false;
        return;
    }
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (ImGui::BeginMainMenuBar()) {
        if (open_first_ && !bar_.items.empty()) {
            // A popup's id hashes the window, the id stack and the label, so this must match what
            // draw_items pushes for item 0.
            ImGui::PushID(0);
            ImGui::OpenPopup(bar_.items[0].label_utf8.c_str());
            ImGui::PopID();
        }
        open_first_ = false;
        draw_items(bar_.items, chosen);
        ImGui::EndMainMenuBar();
    }
    open_ = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    wants_mouse_ = ImGui::GetIO().WantCaptureMouse;
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace kaleid
