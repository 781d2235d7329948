/* A command library: exec_dll "picinfo.dll/TAG" loads the picture TAG names
 * and leaves its width in the result and "WIDTHxHEIGHT" in the result text
 * (0 and "none" when it cannot be loaded). */
#include <stdio.h>

#include <kaleid/plugin.h>

int KaleidPlugInMain(KaleidHandle instance, KaleidHandle window, const char* options, int* result,
                     char* result_text) {
    PluginDib dib;
    (void)instance;
    (void)window;
    AllocDIB(&dib, options);
    *result = dib.width;
    if (dib.pixels)
        snprintf(result_text, KALEID_PLUGIN_TEXT_SIZE, "%dx%d", dib.width, dib.height);
    else
        snprintf(result_text, KALEID_PLUGIN_TEXT_SIZE, "none");
    FreeDIB(&dib);
    return 0;
}
