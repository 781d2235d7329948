/*
 * Kaleid plug-in interface.
 *
 * A plug-in is a shared library placed in the game directory beside the
 * script. A script names it the Windows way, "name.dll", optionally followed
 * by '/' and an option text; the engine loads "name.so" from the game
 * directory only (no directory part, no absolute path, no "..").
 *
 * The engine's executable exports the functions declared below. A plug-in
 * calls them only on the engine's thread, from within one of the engine's
 * calls into the plug-in (KaleidPlugInMain, a layer's entry points, an
 * effect library's Effect). Called at any other time they do nothing and
 * return 0 (KaleidDoEvents returns nonzero, so that a loop on it ends).
 *
 * Pictures are Windows device-independent bitmaps: 24-bit pixels stored blue,
 * green, red, rows bottom-up (the first row in memory is the bottom of the
 * picture), each row padded to a multiple of 4 bytes:
 *     stride = (width * 3 + 3) & ~3
 * The screen pictures are KaleidGetWindowSize()'s width × height.
 *
 * Handles: the window, the instance and every device context are opaque
 * handles to the engine's own records. A device context stands for one of
 * the engine's pictures; the exports that take one draw into that picture and
 * ignore any handle they did not hand out.
 */
#ifndef KALEID_PLUGIN_H
#define KALEID_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* KaleidHandle;

/* The size of every text buffer the engine and a plug-in pass each other,
 * the terminating NUL included: KLAGetFile's path, KaleidGetFontType's name
 * and the result text of KaleidPlugInMain and a layer's Message. */
#define KALEID_PLUGIN_TEXT_SIZE 256

/* A picture loaded by AllocDIB. The pixels are the engine's heap block; give
 * it back with FreeDIB. */
typedef struct PluginDib {
    int32_t width;
    int32_t height;
    int32_t palette_count; /* 0 for 24-bit pictures, 256 for 8-bit ones */
    uint8_t* pixels;       /* height rows bottom-up in the stride above */
} PluginDib;

/* ---- Window and engine ---- */

/* The main window. */
KaleidHandle KaleidGetWindow(void);
/* The logical screen size. */
void KaleidGetWindowSize(int* width, int* height);
/* The picture the window shows. */
KaleidHandle KaleidGetDestDC(void);
/* The picture the scene is composed into. */
KaleidHandle KaleidGetSrcDC(void);
/* Sleeps 2 ms and handles at most one waiting window message. Returns
 * nonzero once the engine is quitting: return to the engine promptly then. */
int KaleidDoEvents(void);
/* Shows the whole picture of KaleidGetDestDC() in the window at once. */
void KaleidRefreshWindow(void);
/* Copies the text window's font face name (Shift_JIS) into name, at most
 * KALEID_PLUGIN_TEXT_SIZE bytes with the NUL; writes the face's position in
 * the engine's font list to *index when it is there (else leaves it). */
void KaleidGetFontType(char* name, int* index);
/* Looks a resource name up in the engine's archives. Found: writes the
 * archive file's absolute path ('/' separators, at most
 * KALEID_PLUGIN_TEXT_SIZE bytes with the NUL), the byte offset of the entry's
 * data in it and the entry's unpacked size, and returns 1; otherwise 0. */
int KLAGetFile(const char* name, char* archive_path, int* offset, int* size);

/* ---- Pictures ---- */

/* Loads an image tag. On failure all four fields are 0. */
void AllocDIB(PluginDib* out, const char* tag);
/* Frees what AllocDIB put into dib (the record itself is the caller's). */
void FreeDIB(PluginDib* dib);
/* Writes the sprite's drawn width (one cell), height and cell count; returns
 * the cell count (0 for a sprite number outside 0-999). */
int GetSpriteData(int sprite, int* width, int* height, int* cells);
/* Copies the sprite's whole picture (all cells, untransformed) to dc at (0, 0). */
void BltSpriteTo(KaleidHandle dc, int sprite);
/* Copies the whole background picture to dc at (0, 0). */
void BltBGTo(KaleidHandle dc);

/* ---- Drawing into the engine ----
 * None of these updates the window; KaleidRefreshWindow or the engine's next
 * effect shows the result. */

/* Fills the displayed picture black. */
void DrawClear(void);
/* Fills the displayed picture with a colour (the low byte of each argument). */
void DrawFill(int red, int green, int blue);
/* Copies the background over the displayed picture. */
void DrawBG(void);
/* Draws the background onto the displayed picture centred at (x, y), scaled
 * by the percentages scale_x, scale_y and turned by angle degrees. */
void DrawBG2(int x, int y, int scale_x, int scale_y, int angle);
/* Draws a sprite's cell (kept within its cells) with alpha (kept within
 * 0-255) onto the displayed picture at (x, y); the sprite keeps both. */
void DrawSP(int sprite, int cell, int alpha, int x, int y);
/* DrawSP centred at (x, y), scaled and turned. */
void DrawSP2(int sprite, int cell, int alpha, int x, int y, int scale_x, int scale_y, int angle);
/* Draws a sprite onto the composed picture at (x, y), for a layer's Draw.
 * A sprite outside 0-999 or an alpha outside 0-255 draws nothing. */
void RenderSprite(int sprite, int cell, int x, int y, int alpha);

/* ---- Entry points a plug-in provides ----
 * Text buffers handed to a plug-in are KALEID_PLUGIN_TEXT_SIZE bytes; the
 * engine reads at most KALEID_PLUGIN_TEXT_SIZE - 1 bytes of a result text. */

/* A command library, run by exec_dll "name.dll/options". Return 1 to have
 * the whole window repainted from the displayed picture. */
typedef int (*KaleidPlugInMainFunction)(KaleidHandle instance, KaleidHandle window, const char* options,
                                        int* result, char* result_text);

/* A layer plug-in (setlayer), shown by a sprite whose tag is "*n". */
typedef void (*KaleidLayerInitializeFunction)(const char* options);
typedef void (*KaleidLayerFinalizeFunction)(void);
/* Nonzero: the layer's picture changed. */
typedef int (*KaleidLayerTimerFunction)(void);
/* Draws into the composed picture's bits within clip (left, top, right,
 * bottom, inclusive, y counted from the top of the screen). */
typedef void (*KaleidLayerDrawFunction)(uint8_t* bits, const int* clip);
/* layermessage; nonzero: the layer's picture changed. */
typedef int (*KaleidLayerMessageFunction)(const char* message, int* result, char* result_text);

/* An effect library, transition type 99: draws the transition from the
 * displayed picture to the composed one over rect (left, top, right, bottom,
 * inclusive) in duration ms, and returns when done. */
typedef void (*KaleidEffectFunction)(KaleidHandle window_dc, KaleidHandle display_dc, KaleidHandle compose_dc,
                                     uint8_t* display_bits, uint8_t* compose_bits, const int* rect,
                                     const char* options, int duration);

#ifdef __cplusplus
}
#endif

#endif /* KALEID_PLUGIN_H */
