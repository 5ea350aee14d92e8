// The game's window at any size: an X capture of the whole window taken
// apart into the 640 x 480 picture it must show (every game pixel a square
// block of one colour, black around it), and the events a Wayland
// compositor's X server takes only from XSendEvent (keys, focus).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_tool.h"

namespace {

constexpr int W = 640, H = 480;

bool parse(const char *s, long &v) {
  char *end = nullptr;
  v = strtol(s, &end, 0);
  return end && end != s && *end == '\0';
}

struct Ppm {
  int w = 0, h = 0, bytes = 1;
  std::vector<unsigned char> px;
  // The pixel's colour, 8 bits a channel.
  unsigned colour(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * w + x) * 3 * bytes;
    return px[at] << 16 | px[at + bytes] << 8 | px[at + 2 * bytes];
  }
};

bool read_ppm(const char *path, Ppm &p) {
  FILE *f = fopen(path, "rb");
  if (!f) {
    printf("FAIL: cannot open %s\n", path);
    return false;
  }
  int maxval = 0;
  bool ok = fscanf(f, "P6 %d %d %d", &p.w, &p.h, &maxval) == 3 && fgetc(f) != EOF && p.w > 0 &&
            p.h > 0 && (maxval == 255 || maxval == 65535);
  if (ok) {
    p.bytes = maxval > 255 ? 2 : 1;
    p.px.resize(static_cast<size_t>(p.w) * p.h * 3 * p.bytes);
    ok = fread(p.px.data(), 1, p.px.size(), f) == p.px.size();
  }
  fclose(f);
  if (!ok) printf("FAIL: %s is not a whole binary PPM\n", path);
  return ok;
}

}  // namespace

int cmd_x_unscale(int argc, char **argv) {
  long s = 0, ox = 0, oy = 0;
  if (argc != 5 || !parse(argv[2], s) || !parse(argv[3], ox) || !parse(argv[4], oy) || s < 1)
    return 2;
  Ppm in;
  if (!read_ppm(argv[0], in)) return 1;
  const int scale = static_cast<int>(s), x0 = static_cast<int>(ox), y0 = static_cast<int>(oy);
  if (x0 < 0 || y0 < 0 || x0 + W * scale > in.w || y0 + H * scale > in.h) {
    printf("FAIL: a %d x %d window cannot hold the picture at %dx from %d,%d\n", in.w, in.h, scale,
           x0, y0);
    return 1;
  }
  long border = 0, split = 0;
  for (int y = 0; y < in.h; y++)
    for (int x = 0; x < in.w; x++) {
      const bool inside = x >= x0 && x < x0 + W * scale && y >= y0 && y < y0 + H * scale;
      if (!inside) {
        if (in.colour(x, y) != 0 && border++ == 0) printf("border pixel %d,%d is not black\n", x, y);
        continue;
      }
      // Each pixel against its block's top-left one.
      const int bx = x0 + (x - x0) / scale * scale, by = y0 + (y - y0) / scale * scale;
      if (in.colour(x, y) != in.colour(bx, by) && split++ == 0)
        printf("pixel %d,%d differs from its block at %d,%d\n", x, y, bx, by);
    }
  if (border || split) {
    printf("FAIL: %ld border pixels not black, %ld pixels unlike their block\n", border, split);
    return 1;
  }
  FILE *out = fopen(argv[1], "wb");
  if (!out) {
    printf("FAIL: cannot write %s\n", argv[1]);
    return 1;
  }
  fprintf(out, "P6\n%d %d\n255\n", W, H);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      const unsigned c = in.colour(x0 + x * scale, y0 + y * scale);
      const unsigned char rgb[3] = {static_cast<unsigned char>(c >> 16),
                                    static_cast<unsigned char>(c >> 8),
                                    static_cast<unsigned char>(c)};
      fwrite(rgb, 1, 3, out);
    }
  const bool written = fclose(out) == 0;
  if (!written) printf("FAIL: cannot write %s\n", argv[1]);
  return written ? 0 : 1;
}

namespace {

// Writes an X image of the window's visual as a binary PPM, 8 bits a
// channel; false when the file cannot be written (the caller says so).
bool write_ppm(XImage *img, const Visual *v, int w, int h, const char *path) {
  FILE *out = fopen(path, "wb");
  if (!out) return false;
  fprintf(out, "P6\n%d %d\n255\n", w, h);
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      shift++;
    }
    return static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
  };
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      const unsigned long p = XGetPixel(img, x, y);
      row[static_cast<size_t>(x) * 3] = channel(p, v->red_mask);
      row[static_cast<size_t>(x) * 3 + 1] = channel(p, v->green_mask);
      row[static_cast<size_t>(x) * 3 + 2] = channel(p, v->blue_mask);
    }
    fwrite(row.data(), 1, row.size(), out);
  }
  return fclose(out) == 0;
}

// A request that fails (GetImage of a window partly off the screen, say)
// is noted here instead of ending the program, as Xlib's default handler does.
bool x_request_failed = false;
int note_x_error(Display *, XErrorEvent *) {
  x_request_failed = true;
  return 0;
}

// The window a capture's arguments (WINDOW OUT.ppm) name, and the display
// opened; nullptr, with the status to end with, when either fails.
Display *open_capture(int argc, char **argv, Window &w, int &status) {
  long win = 0;
  if (argc != 2 || !parse(argv[0], win) || win == 0) {
    status = 2;
    return nullptr;
  }
  Display *d = XOpenDisplay(nullptr);
  if (!d) {
    printf("FAIL: cannot open the display\n");
    status = 1;
    return nullptr;
  }
  w = static_cast<Window>(win);
  return d;
}

}  // namespace

int cmd_x_capture(int argc, char **argv) {
  Window w = 0;
  int status = 0;
  Display *d = open_capture(argc, argv, w, status);
  if (!d) return status;
  int event_base, error_base;
  if (!XCompositeQueryExtension(d, &event_base, &error_base)) {
    printf("FAIL: the X server has no Composite\n");
    XCloseDisplay(d);
    return 1;
  }
  XWindowAttributes a;
  XGetWindowAttributes(d, w, &a);
  // The window's own pixmap holds all of it and its children, wherever the
  // compositor shows it (a Wayland compositor's X server keeps stale
  // positions, some of them past the root's edge, where GetImage on the
  // window itself fails).
  XCompositeRedirectWindow(d, w, CompositeRedirectAutomatic);
  XSync(d, False);
  const Pixmap pixmap = XCompositeNameWindowPixmap(d, w);
  XImage *img = XGetImage(d, pixmap, 0, 0, static_cast<unsigned>(a.width),
                          static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  const int rc = img && write_ppm(img, a.visual, a.width, a.height, argv[1]) ? 0 : 1;
  if (rc != 0) printf("FAIL: cannot capture window %lu into %s\n", w, argv[1]);
  if (img) XDestroyImage(img);
  XFreePixmap(d, pixmap);
  XCompositeUnredirectWindow(d, w, CompositeRedirectAutomatic);
  XCloseDisplay(d);
  return rc;
}

int cmd_x_get(int argc, char **argv) {
  // A server that stops answering ends the tool (SIGALRM) rather than the
  // test's wait for it.
  alarm(10);
  Window w = 0;
  int status = 0;
  Display *d = open_capture(argc, argv, w, status);
  if (!d) return status == 2 ? 2 : 3;
  XSetErrorHandler(note_x_error);
  XWindowAttributes a;
  XImage *img = nullptr;
  // What the screen shows of the window and its children (another window
  // over it included), as a screenshot of it would.
  if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && a.width > 0 && a.height > 0)
    img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                    AllPlanes, ZPixmap);
  XSync(d, False);
  const int rc = img && !x_request_failed && write_ppm(img, a.visual, a.width, a.height, argv[1])
                     ? 0
                     : 3;
  if (rc != 0) printf("FAIL: cannot read window %lu into %s\n", w, argv[1]);
  if (img) XDestroyImage(img);
  XCloseDisplay(d);
  alarm(0);
  return rc;
}

int cmd_x_send(int argc, char **argv) {
  long win = 0;
  if (argc < 2 || !parse(argv[0], win) || win == 0) return 2;
  Display *d = XOpenDisplay(nullptr);
  if (!d) {
    fprintf(stderr, "x-send: cannot open the display\n");
    return 2;
  }
  const Window w = static_cast<Window>(win);
  const Window root = DefaultRootWindow(d);
  auto send = [&](XEvent &ev, long mask) {
    const bool sent = XSendEvent(d, w, True, mask, &ev) != 0;
    XSync(d, False);
    return sent;
  };
  int rc = 0;
  for (int i = 1; i < argc && rc == 0; i++) {
    XEvent ev = {};
    const std::string what = argv[i];
    if (what == "focus-out" || what == "focus-in") {
      ev.xfocus.type = what == "focus-out" ? FocusOut : FocusIn;
      ev.xfocus.window = w;
      ev.xfocus.mode = NotifyNormal;
      ev.xfocus.detail = NotifyNonlinear;
      rc = send(ev, FocusChangeMask) ? 0 : 1;
      continue;
    }
    if (what.rfind("click:", 0) == 0) {
      // The pointer there, button 1 held long enough for a polling screen.
      int x = 0, y = 0;
      if (sscanf(what.c_str() + 6, "%d,%d", &x, &y) != 2) {
        rc = 2;
        break;
      }
      ev.xmotion.type = MotionNotify;
      ev.xmotion.window = w;
      ev.xmotion.root = root;
      ev.xmotion.x = x;
      ev.xmotion.y = y;
      ev.xmotion.same_screen = True;
      if (!send(ev, PointerMotionMask)) rc = 1;
      usleep(100000);
      ev = {};
      ev.xbutton.window = w;
      ev.xbutton.root = root;
      ev.xbutton.x = x;
      ev.xbutton.y = y;
      ev.xbutton.button = Button1;
      ev.xbutton.same_screen = True;
      ev.xbutton.type = ButtonPress;
      if (!send(ev, ButtonPressMask)) rc = 1;
      usleep(150000);
      ev.xbutton.type = ButtonRelease;
      ev.xbutton.state = Button1Mask;
      if (!send(ev, ButtonReleaseMask)) rc = 1;
      continue;
    }
    // A key: [alt+]KEYSYM[@MS], pressed and released (after MS ms), or
    // only pressed or only released (press:..., release:...).
    const bool press_only = what.rfind("press:", 0) == 0;
    const bool release_only = what.rfind("release:", 0) == 0;
    std::string name = what.substr(press_only ? 6 : release_only ? 8 : 0);
    int hold_ms = 0;
    const size_t at = name.find('@');
    if (at != std::string::npos) {
      hold_ms = atoi(name.c_str() + at + 1);
      name.resize(at);
    }
    const bool alt = name.rfind("alt+", 0) == 0;
    const KeySym sym = XStringToKeysym(name.c_str() + (alt ? 4 : 0));
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (code == 0) {
      fprintf(stderr, "x-send: no key %s\n", argv[i]);
      rc = 2;
      break;
    }
    ev.xkey.window = w;
    ev.xkey.root = root;
    ev.xkey.subwindow = None;
    ev.xkey.time = CurrentTime;
    ev.xkey.same_screen = True;
    ev.xkey.keycode = code;
    ev.xkey.state = alt ? Mod1Mask : 0;
    ev.xkey.type = KeyPress;
    if (!release_only && !send(ev, KeyPressMask)) rc = 1;
    if (hold_ms > 0) usleep(static_cast<useconds_t>(hold_ms) * 1000);
    ev.xkey.type = KeyRelease;
    if (!press_only && !send(ev, KeyReleaseMask)) rc = 1;
  }
  XCloseDisplay(d);
  return rc;
}
