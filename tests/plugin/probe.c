/* A test plug-in that does what its options say, one step after another
 * (steps separated by ';'), and writes what it saw into the result text, the
 * outputs separated by ','. As a layer and an effect library it logs every
 * call into "probe.log" in the game directory. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <kaleid/plugin.h>

/* Runs a small step language from the options and reports through two channels: the result text
   for the main entry, the log file for the layer and effect calls. The main entry splits its
   options at ';' and hands the steps to run_step, which calls the engine's exports and collects
   their outputs here through say. Initialize must come before Draw, since it picks the sprite that
   Draw renders. */
static char out[KALEID_PLUGIN_TEXT_SIZE];
/* Set by Initialize and read by Draw; a negative value makes Draw paint the red square. */
static int render_sprite = -1;

/* Appends to the shared buffer with a comma between outputs. Text that does not fit is cut, since
   strncat gets the room left minus the NUL. */
static void say(const char* text) {
    size_t used = strlen(out);
    if (used && used + 1 < sizeof out) strcat(out, ",");
    strncat(out, text, sizeof out - strlen(out) - 1);
}

/* Opens and closes the file for every line, so each one is written out before the engine goes on,
   and calls append in the order they came. If the file can't be opened the line is dropped. */
static void log_line(const char* text) {
    FILE* f = fopen("probe.log", "a");
    if (!f) return;
    fprintf(f, "%s\n", text);
    fclose(f);
}

/* Returns 1 for "repaint" and 0 for everything else. A step with an unknown word or too few
   numbers matches no branch and is silently skipped, so a typo in a test's options shows up as
   missing output. */
static int run_step(char* step, int* result) {
    /* The scan widths 31 and 199 below leave room for the NUL in these arrays; change them
       together. */
    char word[32] = "", arg[200] = "", line[256];
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, h = 0;
    if (sscanf(step, "%31s", word) != 1) return 0;
    if (!strcmp(word, "alloc") && sscanf(step, "%*s %199s", arg) == 1) {
        PluginDib dib;
        AllocDIB(&dib, arg);
        snprintf(line, sizeof line, "%d %d %d %d", dib.width, dib.height, dib.palette_count, dib.pixels != NULL);
        say(line);
        FreeDIB(&dib);
        /* Frees the same record a second time, which works only if FreeDIB leaves it in a state it
           accepts again. */
        FreeDIB(&dib);
    } else if (!strcmp(word, "drawsp") && sscanf(step, "%*s %d %d %d %d %d", &a, &b, &c, &d, &e) == 5) {
        DrawSP(a, b, c, d, e);
    } else if (!strcmp(word, "drawsp2") && sscanf(step, "%*s %d %d %d %d %d %d %d %d", &a, &b, &c, &d, &e, &f, &g, &h) == 8) {
        DrawSP2(a, b, c, d, e, f, g, h);
    } else if (!strcmp(word, "fill") && sscanf(step, "%*s %d %d %d", &a, &b, &c) == 3) {
        DrawFill(a, b, c);
    } else if (!strcmp(word, "clear")) {
        DrawClear();
    } else if (!strcmp(word, "bg")) {
        DrawBG();
    } else if (!strcmp(word, "bg2") && sscanf(step, "%*s %d %d %d %d %d", &a, &b, &c, &d, &e) == 5) {
        DrawBG2(a, b, c, d, e);
    } else if (!strcmp(word, "bltbg")) {
        BltBGTo(KaleidGetDestDC());
    } else if (!strcmp(word, "bltsp") && sscanf(step, "%*s %d", &a) == 1) {
        BltSpriteTo(KaleidGetDestDC(), a);
    } else if (!strcmp(word, "refresh")) {
        KaleidRefreshWindow();
    } else if (!strcmp(word, "spritedata") && sscanf(step, "%*s %d", &a) == 1) {
        /* The outputs start at -1, so a value the engine left alone can be told from a real 0. */
        int w = -1, hh = -1, cells = -1, r = GetSpriteData(a, &w, &hh, &cells);
        snprintf(line, sizeof line, "%d %d %d %d", w, hh, cells, r);
        say(line);
    } else if (!strcmp(word, "size")) {
        KaleidGetWindowSize(&a, &b);
        snprintf(line, sizeof line, "%d %d", a, b);
        say(line);
    } else if (!strcmp(word, "font")) {
        char name[KALEID_PLUGIN_TEXT_SIZE];
        int index = -7;
        KaleidGetFontType(name, &index);
        snprintf(line, sizeof line, "%d %d", (int)strlen(name), index);
        say(line);
    } else if (!strcmp(word, "kla") && sscanf(step, "%*s %199s", arg) == 1) {
        char path[KALEID_PLUGIN_TEXT_SIZE] = "";
        int offset = -1, size = -1, found = KLAGetFile(arg, path, &offset, &size);
        const char* base = strrchr(path, '/');
        /* Reports just the first character and the base name of the path, so the text does not
           depend on where the game directory lies: /tmp/g/a.bmp gives "/ a.bmp", an empty path "-
           -". */
        snprintf(line, sizeof line, "%d %d %d %c %s", found, offset, size, path[0] ? path[0] : '-', base ? base + 1 : "-");
        say(line);
    } else if (!strcmp(word, "handles")) {
        snprintf(line, sizeof line, "%d %d %d", KaleidGetWindow() != NULL, KaleidGetDestDC() != NULL,
                 KaleidGetDestDC() != KaleidGetSrcDC());
        say(line);
    } else if (!strcmp(word, "events") && sscanf(step, "%*s %d", &a) == 1) {
        int quit = 0;
        /* Pumps at most the given number of times and stops at the first nonzero return, which is
           reported as "quit". */
        while (a-- > 0 && !(quit = KaleidDoEvents())) {}
        say(quit ? "quit" : "ok");
    } else if (!strcmp(word, "result") && sscanf(step, "%*s %d", &a) == 1) {
        *result = a;
    } else if (!strcmp(word, "repaint")) {
        return 1;
    }
    return 0;
}

int KaleidPlugInMain(KaleidHandle instance, KaleidHandle window, const char* options, int* result,
                     char* result_text) {
    char copy[1024], *step, *rest;
    int repaint = 0;
    /* The buffer is static and would otherwise still hold the outputs of the previous call. */
    out[0] = '\0';
    say(instance && window && instance != window ? "handles" : "nohandles");
    if (!options[0]) say("-");
    /* strtok_r writes NULs into the string it splits, and the options are const. Options beyond
       1023 bytes are cut. */
    snprintf(copy, sizeof copy, "%s", options);
    for (step = strtok_r(copy, ";", &rest); step; step = strtok_r(NULL, ";", &rest))
        repaint |= run_step(step, result);
    snprintf(result_text, KALEID_PLUGIN_TEXT_SIZE, "%s", out);
    return repaint;
}

void Initialize(const char* options) {
    char line[300];
    snprintf(line, sizeof line, "init %s", options);
    log_line(line);
    /* A failed scan leaves the variable as it was, so it is reset here; otherwise a sprite from an
       earlier Initialize would stay in force. */
    if (sscanf(options, "render %d", &render_sprite) != 1) render_sprite = -1;
}

void Finalize(void) { log_line("final"); }

int Timer(void) {
    log_line("timer");
    return 0;
}

/* Paints 100..149 × 100..149 red within the clip, or renders the sprite
 * the options named at (200, 200). */
void Draw(unsigned char* bits, const int* clip) {
    char line[100];
    int w = 0, h = 0, stride, x, y;
    snprintf(line, sizeof line, "draw %d %d %d %d", clip[0], clip[1], clip[2], clip[3]);
    log_line(line);
    if (render_sprite >= 0) {
        RenderSprite(render_sprite, 0, 200, 200, 255);
        return;
    }
    KaleidGetWindowSize(&w, &h);
    /* Rows are padded to a multiple of 4 bytes: 641 pixels take 1923 bytes and a stride of 1924. */
    stride = (w * 3 + 3) & ~3;
    for (y = 100; y < 150; ++y)
        for (x = 100; x < 150; ++x)
            if (x >= clip[0] && x <= clip[2] && y >= clip[1] && y <= clip[3]) {
                /* Rows are stored bottom-up with three bytes a pixel in the order blue, green,
                   red. With a height of 480, y = 100 is row 379 in memory. The clip's right and
                   bottom edges are inclusive. */
                unsigned char* p = bits + (size_t)(h - 1 - y) * (size_t)stride + 3 * (size_t)x;
                p[0] = 0;
                p[1] = 0;
                p[2] = 255;
            }
}

/* Returns 1 for the message "dirty" and 0 for others, so a test can choose the return value by
   what it sends. */
int Message(const char* message, int* result, char* result_text) {
    char line[300];
    snprintf(line, sizeof line, "message %s", message);
    log_line(line);
    *result = 42;
    snprintf(result_text, KALEID_PLUGIN_TEXT_SIZE, "reply:%s", message);
    return strcmp(message, "dirty") == 0;
}

void Effect(KaleidHandle window_dc, KaleidHandle display_dc, KaleidHandle compose_dc, unsigned char* display_bits,
            unsigned char* compose_bits, const int* rect, const char* options, int duration) {
    char line[300];
    /* The last number is 1 if the window handle and both bit pointers are set and the two other
       handles equal what the exports return during the call. */
    snprintf(line, sizeof line, "effect %d %d %d %d %s %d %d", rect[0], rect[1], rect[2], rect[3], options, duration,
             window_dc && display_dc == KaleidGetDestDC() && compose_dc == KaleidGetSrcDC() && display_bits &&
                 compose_bits);
    log_line(line);
}
