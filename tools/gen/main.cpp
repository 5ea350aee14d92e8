// skarngen: the asset generator the build runs to make the game's data files.
//   skarngen <run dir> [font dir]            writes skarn2.dat, graphics.dat, sounds.dat
//   skarngen --preview <out dir> [font dir]  writes PNG sheets of the art
//   skarngen --icons <out dir>               writes the icon PNGs, the window
//                                            icon's XPM source and the Windows
//                                            icon file skarn.ico (icon.h)
// The font dir holds the DejaVu TTFs (Debian's fonts-dejavu-core).
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "art/icon.h"
#include "assets.h"
#include "preview.h"

namespace {

const char *DEFAULT_FONT_DIR = "/usr/share/fonts/truetype/dejavu";

int usage() {
  fprintf(stderr,
          "usage: skarngen <run dir> [font dir]\n       skarngen --preview <out dir> [font dir]\n"
          "       skarngen --icons <out dir>\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1 && strcmp(argv[1], "--icons") == 0) {
    if (argc != 3) return usage();
    return write_icons(argv[2]) ? 0 : 1;
  }
  const bool preview = argc > 1 && strcmp(argv[1], "--preview") == 0;
  const int first = preview ? 2 : 1;
  if (argc <= first || argc > first + 2) return usage();
  const std::string out_dir = argv[first];
  const std::string font_dir = argc > first + 1 ? argv[first + 1] : DEFAULT_FONT_DIR;

  if (access(out_dir.c_str(), W_OK) != 0) {
    fprintf(stderr, "skarngen: cannot write into %s\n", out_dir.c_str());
    return 1;
  }
  // Only the packfile routines and memory bitmaps are needed: no display.
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    fprintf(stderr, "skarngen: cannot start Allegro\n");
    return 1;
  }
  set_color_depth(8);
  FontSource fonts(font_dir);
  const bool ok = preview ? write_previews(out_dir, fonts) : write_assets(out_dir, fonts);
  return ok ? 0 : 1;
}
