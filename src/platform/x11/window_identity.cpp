// The X11 window as the desktop knows it: its icon and its class. Apart from
// the rest of the window's room: only the game links the icon's data.
#include <allegro.h>
#include <xalleg.h>

#include "platform/platform.h"

// Allegro's X11 window icon, XPM data it reads when it makes the window (not
// in its headers). The build draws ours with the desktop icons: skarngen
// --icons writes skarn_icon_xpm, which only the game itself links.
extern "C" void *allegro_icon;
extern const char *skarn_icon_xpm[];

void name_the_window() {
  allegro_icon = skarn_icon_xpm;
  // The window's class, which desktops match with the menu entry's
  // StartupWMClass; the library reads it only while it starts.
  xwin_set_window_name("skarn", "Skarnovellarium");
}
