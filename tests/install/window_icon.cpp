// skarn_window_icon WINDOW PNG: checks the icon a window hands to the window
// manager (the icon pixmap and mask of its WM_HINTS) against a PNG: the same
// size, the mask set exactly where the PNG is at least half covered, and the
// same colours there. Prints what differs; exits 0 when nothing does. The
// install test runs it on the game's window with the 256-pixel icon.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

#include "png_read.h"

namespace {

// The 8-bit level of one channel of a TrueColor pixel.
int channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) shift++;
  const unsigned long max = mask >> shift;
  return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: skarn_window_icon WINDOW PNG\n");
    return 2;
  }
  const PngImage png = read_png(read_whole_file(argv[2]));
  if (!png.error.empty() || png.channels != 4) {
    fprintf(stderr, "%s: %s\n", argv[2], png.error.empty() ? "not RGBA" : png.error.c_str());
    return 2;
  }
  Display *d = XOpenDisplay(nullptr);
  if (!d) {
    fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  const Window win = strtoul(argv[1], nullptr, 0);
  XWMHints *hints = XGetWMHints(d, win);
  if (!hints || !(hints->flags & IconPixmapHint) || !(hints->flags & IconMaskHint)) {
    printf("the window has no icon pixmap and mask in its WM_HINTS\n");
    return 1;
  }
  Window root;
  int x0, y0;
  unsigned w, h, border, depth;
  XGetGeometry(d, hints->icon_pixmap, &root, &x0, &y0, &w, &h, &border, &depth);
  if (static_cast<int>(w) != png.w || static_cast<int>(h) != png.h) {
    printf("the icon is %ux%u, the PNG %dx%d\n", w, h, png.w, png.h);
    return 1;
  }
  const Visual *visual = DefaultVisual(d, DefaultScreen(d));
  XImage *picture = XGetImage(d, hints->icon_pixmap, 0, 0, w, h, AllPlanes, ZPixmap);
  XImage *mask = XGetImage(d, hints->icon_mask, 0, 0, w, h, 1, XYPixmap);
  if (!picture || !mask) {
    printf("cannot read the icon pixmaps\n");
    return 1;
  }
  int shape = 0, colour = 0;
  for (int y = 0; y < png.h; y++)
    for (int x = 0; x < png.w; x++) {
      const uint8_t *p = png.at(x, y);
      const bool solid = p[3] >= 128;
      if (solid != (XGetPixel(mask, x, y) != 0)) {
        shape++;
        continue;
      }
      if (!solid) continue;
      const unsigned long pixel = XGetPixel(picture, x, y);
      if (channel(pixel, visual->red_mask) != p[0] || channel(pixel, visual->green_mask) != p[1] ||
          channel(pixel, visual->blue_mask) != p[2])
        colour++;
    }
  XDestroyImage(picture);
  XDestroyImage(mask);
  XFree(hints);
  XCloseDisplay(d);
  if (shape || colour) {
    printf("the icon differs from %s: %d pixels in the mask, %d in colour\n", argv[2], shape, colour);
    return 1;
  }
  printf("the window's icon is %s (%ux%u)\n", argv[2], w, h);
  return 0;
}
