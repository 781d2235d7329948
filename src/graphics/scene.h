// The scene: background, standing pictures and sprites composed, with the text
// window, into ComposeSurface over the dirty area.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "graphics/surface.h"
#include "platform/platform.h"

namespace kaleid {

struct GraphicsFloor;

// Slots of the standing pictures.
enum StandSlot : int32_t { StandLeft = 0, StandCentre = 1, StandRight = 2 };

struct StandingPicture {
    Surface surface;
    std::string name;  // the tag it was loaded from; empty: the slot is empty
    int32_t x = 0, y = 0;
};

// A layer that a subsystem above the scene lays into the composition: the
// text window now, plug-in layers later. An empty slot draws nothing.
struct SceneOverlay {
    // Draws over an area of ComposeSurface.
    void (*compose)(GraphicsFloor& state, const PixelRect& area) = nullptr;
    // Lies behind the front sprites instead of over them.
    bool (*behind_sprites)(const GraphicsFloor& state) = nullptr;
    // A scene command is about to change the background, or (`for_pictures`)
    // the standing pictures.
    void (*before_scene_change)(GraphicsFloor& state, bool for_pictures) = nullptr;
};

// The layer plug-ins that sprite slots tagged "*n" show, lent by the layer
// above that loads them. Empty: such a slot draws and ticks nothing.
struct LayerOverlay {
    // The animation tick's turn for layer n; true when its picture changed
    // (the whole screen is marked dirty then).
    bool (*tick)(GraphicsFloor& state, int32_t layer) = nullptr;
    // Draws layer n over an area of ComposeSurface.
    void (*draw)(GraphicsFloor& state, int32_t layer, const PixelRect& area) = nullptr;
};

// Registered once when the game is assembled; resets of the scene keep them.
struct SceneOverlays {
    SceneOverlay text_window;
    LayerOverlay layers;
};

struct SceneState {
    std::string bg_name;  // what bg was given: a colour, "black", "white" or a tag
    // bgalia: the background drawn at an offset with its own size; -1: not offset.
    int32_t bg_offset_x = -1, bg_offset_y = 0, bg_width = 0, bg_height = 0;
    std::array<StandingPicture, 3> stand;
    std::array<int32_t, 3> stand_centre_x{};  // humanpos
    int32_t stand_base_y = 0;                 // underline
    std::string stand_order;                  // humanorder; empty: left, centre, right
    int32_t sprite_split = 499;               // humanz: sprites above it lie behind the pictures
    bool all_sprites_hidden = false;
    bool keep_standing_when_hidden = false;
};

// Recomposes ComposeSurface over the rectangle (one pixel more to the right
// and below); null is the whole screen. Does not touch the window.
void refresh(GraphicsFloor& state, const PixelRect* rect);
// Tells the overlays that a scene command is about to change the background,
// or (`for_pictures`) the standing pictures.
void before_scene_change(GraphicsFloor& state, bool for_pictures);
// Paints the background surface from a `bg` name: a colour, "black", "white"
// or a picture tag.
void load_background(GraphicsFloor& state, const std::string& name);
// The per-game reset of the scene layers.
void reset_scene(GraphicsFloor& state);
// The values every start begins from once the screen size is known: the
// standing pictures' places and the define-time settings of the scene.
void scene_startup_defaults(GraphicsFloor& state, int32_t screen_width, int32_t screen_height);

// True when an opaque layer that the refresh draws covers the whole screen,
// so that the background need not be drawn.
bool background_hidden(const GraphicsFloor& state);
// Marks a standing picture's box dirty (nothing for an empty slot).
void mark_standing(GraphicsFloor& state, int32_t slot);
// The slots in drawing order, back to front; -1 entries draw nothing.
std::array<int32_t, 3> standing_draw_order(const std::string& order);

}  // namespace kaleid

namespace kaleid {
struct CommandDecl;
std::span<const CommandDecl> scene_commands();
}  // namespace kaleid
