/* A test plug-in that hands the engine nonsense everywhere it can: result
 * texts far longer than their buffer and without an end, negative numbers,
 * handles the engine never gave out and records it never filled. */
#include <limits.h>
#include <stdint.h>
#include <string.h>

#include <kaleid/plugin.h>

/* Throws out-of-range numbers, null pointers and made-up handles at the engine's exports, and
   returns oversized results from its own entry points. The main entry, Initialize, Draw and Effect
   all run the same barrage, so the exports are hit from each of these calling contexts. The main
   entry and Message also flood the result text. No return value of an export is looked at: the
   plug-in checks nothing itself, and what counts is that the engine survives. */
static void abuse_exports(void) {
    /* A record AllocDIB never filled, with negative sizes and a pixel address that no allocation
       returned. */
    PluginDib fake = {-100, -100, -5, (uint8_t*)(uintptr_t)0xdeadbeef};
    PluginDib dib;
    int n = 0;
    KaleidGetWindowSize(NULL, NULL);
    GetSpriteData(-5, NULL, NULL, NULL);
    /* One variable serves as all three outputs, so the pointers alias each other. */
    GetSpriteData(5000, &n, &n, &n);
    GetSpriteData(0, NULL, NULL, NULL);
    DrawSP(-1, 0, 255, 0, 0);
    DrawSP(0, 99999, -500, INT_MIN, INT_MAX);
    DrawSP2(0, -9, 9999, 0, 0, INT_MAX, INT_MIN, INT_MIN);
    DrawSP2(1000, 0, 0, 0, 0, 0, 0, 0);
    RenderSprite(1000, 0, 0, 0, 255);
    RenderSprite(0, 0, 0, 0, 256);
    RenderSprite(0, -7, INT_MAX, INT_MIN, 0);
    RenderSprite(0, INT_MAX, INT_MIN, INT_MAX, 255);
    BltSpriteTo((KaleidHandle)(uintptr_t)0x1234, 0);
    BltSpriteTo(KaleidGetDestDC(), -1);
    BltBGTo(NULL);
    BltBGTo(KaleidGetWindow());
    DrawBG2(0, 0, 0, 0, 0);
    DrawBG2(INT_MAX, INT_MIN, INT_MAX, -INT_MAX, INT_MIN);
    DrawFill(-1, 1000, INT_MIN);
    FreeDIB(&fake);
    FreeDIB(NULL);
    AllocDIB(NULL, "x.bmp");
    /* The record is uninitialised up to here, so the FreeDIB below gets whatever AllocDIB left in
       it after a null name. */
    AllocDIB(&dib, NULL);
    FreeDIB(&dib);
    KLAGetFile(NULL, NULL, NULL, NULL);
    KLAGetFile("x.bmp", NULL, NULL, NULL);
    KaleidGetFontType(NULL, NULL);
}

/* The caller's buffer must really hold four times KALEID_PLUGIN_TEXT_SIZE, or this write runs over
   the engine's memory. */
static void flood(char* text) {
    /* Four times the stated size, without a NUL anywhere. */
    memset(text, 'A', 4 * KALEID_PLUGIN_TEXT_SIZE);
}

int KaleidPlugInMain(KaleidHandle instance, KaleidHandle window, const char* options, int* result,
                     char* result_text) {
    (void)instance;
    (void)window;
    (void)options;
    abuse_exports();
    *result = -123456;
    flood(result_text);
    return INT_MAX;
}

void Initialize(const char* options) {
    (void)options;
    abuse_exports();
}

int Timer(void) { return -77; }

void Draw(unsigned char* bits, const int* clip) {
    (void)bits;
    (void)clip;
    abuse_exports();
}

int Message(const char* message, int* result, char* result_text) {
    (void)message;
    *result = INT_MIN;
    flood(result_text);
    return -1;
}

void Effect(KaleidHandle window_dc, KaleidHandle display_dc, KaleidHandle compose_dc, unsigned char* display_bits,
            unsigned char* compose_bits, const int* rect, const char* options, int duration) {
    (void)window_dc;
    (void)display_dc;
    (void)compose_dc;
    (void)display_bits;
    (void)compose_bits;
    (void)rect;
    (void)options;
    (void)duration;
    abuse_exports();
}
