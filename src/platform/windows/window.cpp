// The window on Windows: the library's DirectDraw window at the game's
// 640 x 480. Its icon is the executable's icon resource named
// "allegro_icon", which the library looks for when it makes the window; it
// is not scaled (fit_window and unfit_window have nothing to do).
#include <allegro.h>

#include "platform/platform.h"

int windowed_gfx_driver() { return GFX_DIRECTX_WIN; }

void name_the_window() {}

void fit_window() {}

void unfit_window() {}
