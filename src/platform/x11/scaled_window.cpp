// The game's 640 x 480 picture in a window of any size, and fullscreen on F11
// or Alt+Enter. The library goes on drawing into its own 640 x 480 screen, so
// SCREEN_W and SCREEN_H, the rules, the dialogs and the screenshot never
// learn the scale; only the two hooks of its X11 driver are taken over here:
// the one that puts a changed rectangle of that screen into the window
// (shown at a whole multiple, scaled by the X server with XRender where it
// can, else here), and the one that reads the window's events (pointer
// positions mapped back to the picture, the window's size followed, the
// fullscreen keys taken before the game or a dialog sees them).
//
// Start-up calls fit_window once the window is open; shutdown and Error call
// unfit_window before the library closes it. The hooks run on the library's
// input thread and under its X lock, as its own do; the game's pass reads
// the events and sends its frame under the same lock (read_window_input,
// send_frame). Everything here is touched only with that lock held.
#include <allegro.h>
#include <xalleg.h>

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>

#include <cstdlib>
#include <cstring>

#include "shell/picture_fit.h"
#include "shell/shell.h"

// The parts of the library's X11 driver that xalleg.h leaves undeclared;
// liballeg.so.4.4 exports them, and its own event loop calls them the same way.
extern "C" {
void _xwin_keyboard_handler(XKeyEvent *event, int dga2_hack);
void _xwin_keyboard_focus_handler(XFocusChangeEvent *event);
void _xwin_get_keyboard_mapping(void);
void _xwin_mouse_enter_notify(void);
void _xwin_mouse_leave_notify(void);
void _xwin_lock(BITMAP *bmp);
void _xwin_unlock(BITMAP *bmp);
extern int _xwin_mouse_extended_range;
}

namespace {

// As the library's event loop: events read in one batch, and the passes
// after which a pointer unused in mickey mode is let go again.
constexpr int EVENT_BATCH = 50;
constexpr int WARP_PASSES = 200;
// How far inside its picture pixel the server's transform keeps each sample,
// in 1/65536ths of a pixel: room for the server's own rounding.
constexpr int SAMPLE_MARGIN = 16;
// How long start-up waits for a window manager to say how wide its frame is.
constexpr int FRAME_WAIT_MS = 250;

struct Atoms {
  Atom wm_delete, net_supported, net_wm_check, net_workarea, net_current_desktop,
      net_frame_extents, net_wm_state, net_wm_state_fullscreen;
};

struct Scaled {
  bool hooked = false;
  void (*library_redrawer)(int, int, int, int) = nullptr;
  void (*library_input)() = nullptr;
  Atoms atom{};

  int pw = 0, ph = 0;      // the picture: the library's screen
  int ww = 0, wh = 0;      // the drawing window, which fills the managed one
  Placement at{1, 0, 0};   // the picture in it
  GC black = nullptr;

  // The X server scales: a copy of the picture kept in a pixmap, drawn into
  // the window through a nearest-neighbour transform made for from_scale.
  bool render = false;
  Pixmap copy = 0;
  Picture from = 0, to = 0;
  int from_scale = 1;
  // Without XRender (or at a scale past its exact transforms) the picture is
  // scaled here into this image.
  XImage *big = nullptr;
  int big_scale = 0;

  // The desktop.
  bool wm = false;             // a window manager says it is there
  bool wm_fullscreen = false;  // and that it does fullscreen
  bool wm_frames = false;      // and that it tells its frame's extents
  bool fullscreen = false;     // as the manager shows it, or as made here
  Box before{0, 0, 0, 0};  // the window before fullscreen, where we place it
  unsigned held_key = 0;   // the fullscreen key while it is down

  // The pointer, as the library's own event loop keeps it.
  int buttons = 0, saved_x = 0, saved_y = 0, warp_now = 0, was_warped = 0;
  int rest_x = 0, rest_y = 0;  // mickey-mode movement short of a picture pixel
  bool pointer_in = false;     // the pointer has come into the window, not left
};
Scaled st;

Display *dpy() { return _xwin.display; }
Window root() { return RootWindow(_xwin.display, _xwin.screen); }

// ---- What the desktop says -------------------------------------------------

// What the desktop says may be stale (a window it names gone, a list shorter
// than another says), and Xlib's default error handler ends the program on
// the first error: asking runs with a handler that only notes it.
bool x_error_seen = false;
int note_x_error(Display *, XErrorEvent *) {
  x_error_seen = true;
  return 0;
}

// Runs `ask`; false when the server answered any of it with an error.
template <typename Ask>
bool without_x_errors(Ask ask) {
  XSync(dpy(), False);
  x_error_seen = false;
  const XErrorHandler before = XSetErrorHandler(note_x_error);
  ask();
  XSync(dpy(), False);
  XSetErrorHandler(before);
  return !x_error_seen;
}

// Up to n 32-bit items of a property of the given type; the count read.
int read_longs(Window w, Atom property, Atom type, long *out, int n) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(dpy(), w, property, 0, n, False, type, &actual, &format, &count, &after,
                         &data) != Success)
    return 0;
  int got = 0;
  if (data && actual == type && format == 32) {
    const long *v = reinterpret_cast<const long *>(data);
    for (; got < n && static_cast<unsigned long>(got) < count; got++) out[got] = v[got];
  }
  if (data) XFree(data);
  return got;
}

// A window manager is there while the root names a check window that
// exists and names itself; a manager that has gone may leave the root's
// word behind.
bool manager_present() {
  long check = 0, self = 0;
  const bool answered = without_x_errors([&] {
    if (read_longs(root(), st.atom.net_wm_check, XA_WINDOW, &check, 1) == 1 && check != 0)
      read_longs(static_cast<Window>(check), st.atom.net_wm_check, XA_WINDOW, &self, 1);
  });
  return answered && check != 0 && self == check;
}

// Whether a window manager is there and what it does.
void learn_manager() {
  st.wm = manager_present();
  st.wm_fullscreen = st.wm_frames = false;
  if (!st.wm) return;
  constexpr int MAX_SUPPORTED = 512;
  static long supported[MAX_SUPPORTED];
  const int n = read_longs(root(), st.atom.net_supported, XA_ATOM, supported, MAX_SUPPORTED);
  for (int i = 0; i < n; i++) {
    if (static_cast<Atom>(supported[i]) == st.atom.net_wm_state_fullscreen) st.wm_fullscreen = true;
    if (static_cast<Atom>(supported[i]) == st.atom.net_frame_extents) st.wm_frames = true;
  }
}

void learn_desktop() {
  Atoms &a = st.atom;
  a.wm_delete = XInternAtom(dpy(), "WM_DELETE_WINDOW", False);
  a.net_supported = XInternAtom(dpy(), "_NET_SUPPORTED", False);
  a.net_wm_check = XInternAtom(dpy(), "_NET_SUPPORTING_WM_CHECK", False);
  a.net_workarea = XInternAtom(dpy(), "_NET_WORKAREA", False);
  a.net_current_desktop = XInternAtom(dpy(), "_NET_CURRENT_DESKTOP", False);
  a.net_frame_extents = XInternAtom(dpy(), "_NET_FRAME_EXTENTS", False);
  a.net_wm_state = XInternAtom(dpy(), "_NET_WM_STATE", False);
  a.net_wm_state_fullscreen = XInternAtom(dpy(), "_NET_WM_STATE_FULLSCREEN", False);
  learn_manager();
}

// The managed window's own rectangle on the root (frame not included).
Box window_on_root() {
  Window child;
  int x = 0, y = 0;
  XTranslateCoordinates(dpy(), _xwin.wm_window, root(), 0, 0, &x, &y, &child);
  XWindowAttributes a;
  XGetWindowAttributes(dpy(), _xwin.wm_window, &a);
  return {x, y, a.width, a.height};
}

// The monitor that holds most of `win` (RandR's monitors; the whole screen
// where the server has none to tell).
Box monitor_of(const Box &win) {
  const Box whole{0, 0, DisplayWidth(dpy(), _xwin.screen), DisplayHeight(dpy(), _xwin.screen)};
  int event_base, error_base, major = 0, minor = 0;
  if (!XRRQueryExtension(dpy(), &event_base, &error_base) ||
      !XRRQueryVersion(dpy(), &major, &minor) || major * 100 + minor < 105)
    return whole;
  int n = 0;
  XRRMonitorInfo *m = XRRGetMonitors(dpy(), root(), True, &n);
  Box best = whole;
  long best_area = -1;
  for (int i = 0; i < n; i++) {
    const Box mon{m[i].x, m[i].y, m[i].width, m[i].height};
    const Box common = intersect(mon, win);
    const long area = static_cast<long>(common.w) * common.h;
    if (area > best_area) {
      best = mon;
      best_area = area;
    }
  }
  if (m) XRRFreeMonitors(m);
  return best;
}

// The part of the screen the window manager leaves to windows, if it says.
// Its list may be shorter than the desktops (a manager that keeps one area,
// one left by an earlier manager, a desktop being added): then none.
bool work_area(Box *area) {
  if (!st.wm) return false;
  constexpr int MAX_DESKTOPS = 64;
  static long areas[4 * MAX_DESKTOPS];
  long desktop = 0;
  int got = 0;
  const bool answered = without_x_errors([&] {
    read_longs(root(), st.atom.net_current_desktop, XA_CARDINAL, &desktop, 1);
    if (desktop >= 0 && desktop < MAX_DESKTOPS)
      got = read_longs(root(), st.atom.net_workarea, XA_CARDINAL, areas,
                       4 * (static_cast<int>(desktop) + 1));
  });
  if (!answered || got < 4 * (desktop + 1)) return false;
  const long *v = areas + 4 * desktop;
  *area = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
           static_cast<int>(v[3])};
  return area->w > 0 && area->h > 0;
}

bool frame_extents(FrameExtents *f) {
  long v[4];
  if (read_longs(_xwin.wm_window, st.atom.net_frame_extents, XA_CARDINAL, v, 4) != 4) return false;
  *f = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
        static_cast<int>(v[3])};
  return true;
}

bool wm_shows_fullscreen() {
  constexpr int MAX_STATES = 32;
  long states[MAX_STATES];
  const int n = read_longs(_xwin.wm_window, st.atom.net_wm_state, XA_ATOM, states, MAX_STATES);
  for (int i = 0; i < n; i++)
    if (static_cast<Atom>(states[i]) == st.atom.net_wm_state_fullscreen) return true;
  return false;
}

// The player may make the window any size from the picture's up.
void allow_resizing() {
  XSizeHints *hints = XAllocSizeHints();
  if (!hints) return;
  hints->flags = PMinSize;
  hints->min_width = st.pw;
  hints->min_height = st.ph;
  XSetWMNormalHints(dpy(), _xwin.wm_window, hints);
  XFree(hints);
}

// ---- Drawing ---------------------------------------------------------------

void put_image(Drawable to, int sx, int sy, int dx, int dy, int w, int h) {
#ifdef ALLEGRO_XWINDOWS_WITH_SHM
  if (_xwin.use_shm) {
    XShmPutImage(dpy(), to, _xwin.gc, _xwin.ximage, sx, sy, dx, dy, static_cast<unsigned>(w),
                 static_cast<unsigned>(h), False);
    return;
  }
#endif
  XPutImage(dpy(), to, _xwin.gc, _xwin.ximage, sx, sy, dx, dy, static_cast<unsigned>(w),
            static_cast<unsigned>(h));
}

// Copies picture rectangle b (at sx, sy in the library's image) into the
// big image, each pixel an s x s block.
void scale_into_big(int sx, int sy, const Box &b) {
  const XImage *from = _xwin.ximage;
  XImage *to = st.big;
  const int s = st.at.scale, bpp = from->bits_per_pixel / 8;
  const size_t row_bytes = static_cast<size_t>(b.w) * static_cast<size_t>(s * bpp);
  const size_t line = static_cast<size_t>(to->bytes_per_line);
  for (int row = 0; row < b.h; row++) {
    const char *in = from->data + block_start(sx, sy + row, 1, from->bytes_per_line, bpp);
    char *first = to->data + block_start(b.x, b.y + row, s, to->bytes_per_line, bpp);
    char *out = first;
    for (int i = 0; i < b.w; i++, in += bpp)
      for (int k = 0; k < s; k++, out += bpp) std::memcpy(out, in, static_cast<size_t>(bpp));
    for (int k = 1; k < s; k++)
      std::memcpy(first + static_cast<size_t>(k) * line, first, row_bytes);
  }
}

// The redrawer: picture rectangle (x, y, w, h), already in the library's
// image in the display's format, onto the window at the current scale.
void show_picture(int x, int y, int w, int h) {
  if (_xwin.window == None || !_xwin.ximage) return;
  const Box b = intersect({x, y, w, h}, {0, 0, st.pw, st.ph});
  if (b.w <= 0 || b.h <= 0) return;
  const int sx = b.x + _xwin.scroll_x, sy = b.y + _xwin.scroll_y;
  const int s = st.at.scale, dx = st.at.x + b.x * s, dy = st.at.y + b.y * s;
  if (s == 1) {
    put_image(_xwin.window, sx, sy, dx, dy, b.w, b.h);
  } else if (st.render && st.from_scale == s) {
    put_image(st.copy, sx, sy, b.x, b.y, b.w, b.h);
    XRenderComposite(dpy(), PictOpSrc, st.from, None, st.to, b.x * s, b.y * s, 0, 0, dx, dy,
                     static_cast<unsigned>(b.w * s), static_cast<unsigned>(b.h * s));
  } else {
    scale_into_big(sx, sy, b);
    XPutImage(dpy(), _xwin.window, _xwin.gc, st.big, b.x * s, b.y * s, dx, dy,
              static_cast<unsigned>(b.w * s), static_cast<unsigned>(b.h * s));
  }
}

// Black around the picture.
void paint_border() {
  const int s = st.at.scale, x = st.at.x, y = st.at.y, w = st.pw * s, h = st.ph * s;
  const Box parts[] = {{0, 0, st.ww, y},
                       {0, y + h, st.ww, st.wh - (y + h)},
                       {0, y, x, h},
                       {x + w, y, st.ww - (x + w), h}};
  for (const Box &p : parts)
    if (p.w > 0 && p.h > 0)
      XFillRectangle(dpy(), _xwin.window, st.black, p.x, p.y, static_cast<unsigned>(p.w),
                     static_cast<unsigned>(p.h));
}

// The server's transform made for scale s; false where 16.16 fixed point
// has no exact one. Affine, to keep the server on its quick path: a
// projective one, exact too, cost Xvfb 2.5 to 3 times as much.
bool server_scale(int s) {
  if (st.from_scale == s) return true;
  FixedMap mx{}, my{};
  if (!exact_fixed_map(s, st.pw, SAMPLE_MARGIN, &mx) ||
      !exact_fixed_map(s, st.ph, SAMPLE_MARGIN, &my))
    return false;
  XTransform t = {{{mx.step, 0, mx.offset}, {0, my.step, my.offset}, {0, 0, XDoubleToFixed(1.0)}}};
  XRenderSetPictureTransform(dpy(), st.from, &t);
  st.from_scale = s;
  return true;
}

// Made ready for a new scale: the transform, or the image scaled into.
bool prepare_scale(int s) {
  if (s == 1 || (st.render && server_scale(s))) return true;
  if (st.big_scale == s) return true;
  if (st.big) XDestroyImage(st.big);
  st.big = nullptr;
  st.big_scale = 0;
  const XImage *model = _xwin.ximage;
  if (model->bits_per_pixel % 8 != 0) return false;
  XImage *img = XCreateImage(dpy(), _xwin.visual, static_cast<unsigned>(model->depth), ZPixmap, 0,
                             nullptr, static_cast<unsigned>(st.pw * s),
                             static_cast<unsigned>(st.ph * s), 32, 0);
  if (!img) return false;
  img->data = static_cast<char *>(std::malloc(static_cast<size_t>(img->bytes_per_line) *
                                              static_cast<size_t>(img->height)));
  if (!img->data || img->bits_per_pixel != model->bits_per_pixel) {
    XDestroyImage(img);
    return false;
  }
  st.big = img;
  st.big_scale = s;
  return true;
}

void pointer_to(int x, int y);

// The window has a new size: the drawing window follows it, the picture
// takes the largest whole scale that fits, centred, and is drawn anew.
void follow_size(int w, int h) {
  if (!st.wm && (w < st.pw || h < st.ph)) {
    // Without a window manager nothing holds the minimum size for us.
    XResizeWindow(dpy(), _xwin.wm_window, static_cast<unsigned>(w < st.pw ? st.pw : w),
                  static_cast<unsigned>(h < st.ph ? st.ph : h));
  }
  if (w == st.ww && h == st.wh) return;
  st.ww = w;
  st.wh = h;
  XResizeWindow(dpy(), _xwin.window, static_cast<unsigned>(w), static_cast<unsigned>(h));
  st.at = place_picture(w, h, st.pw, st.ph);
  if (!_xwin.ximage || !prepare_scale(st.at.scale))
    st.at = {1, (w - st.pw) / 2, (h - st.ph) / 2};
  paint_border();
  show_picture(0, 0, st.pw, st.ph);
  // A pointer that has not moved now stands over another picture pixel.
  // (Only one seen in the window: a server with no pointer to show, as a
  // compositor's with no seat, answers with a place nobody pointed at.)
  Window over_root, over_child;
  int rx, ry, x, y;
  unsigned mask;
  if (!_xwin.mouse_warped && st.pointer_in &&
      XQueryPointer(dpy(), _xwin.window, &over_root, &over_child, &rx, &ry, &x, &y, &mask))
    pointer_to(x, y);
}

// ---- Fullscreen ------------------------------------------------------------

void toggle_fullscreen() {
  // The manager may have gone, or come, since the last toggle.
  learn_manager();
  if (st.wm && st.wm_fullscreen) {
    // The window manager's own fullscreen state: borderless, over panels,
    // and it brings the window back to its size and place. Asked to toggle
    // its state, not to set ours: a request it ignored, or one still on its
    // way, leaves the two never out of step.
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = _xwin.wm_window;
    e.xclient.message_type = st.atom.net_wm_state;
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // toggle
    e.xclient.data.l[1] = static_cast<long>(st.atom.net_wm_state_fullscreen);
    e.xclient.data.l[3] = 1;  // asked by an application
    XSendEvent(dpy(), root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    return;
  }
  // Nobody manages the window: it covers its monitor itself, and goes back.
  st.fullscreen = !st.fullscreen;
  if (st.fullscreen) {
    st.before = window_on_root();
    const Box m = monitor_of(st.before);
    XMoveResizeWindow(dpy(), _xwin.wm_window, m.x, m.y, static_cast<unsigned>(m.w),
                      static_cast<unsigned>(m.h));
    XRaiseWindow(dpy(), _xwin.wm_window);
  } else {
    // A window that a manager now gone made fullscreen has no place of its
    // own to go back to: the picture's size at its scale, where it is.
    if (st.before.w <= 0 || st.before.h <= 0) {
      const Box now = window_on_root();
      st.before = {now.x, now.y, st.pw * st.at.scale, st.ph * st.at.scale};
    }
    XMoveResizeWindow(dpy(), _xwin.wm_window, st.before.x, st.before.y,
                      static_cast<unsigned>(st.before.w), static_cast<unsigned>(st.before.h));
  }
}

// F11 and Alt+Enter toggle fullscreen on any screen, in a dialog too, and
// never reach the game: true when the event was one of theirs.
bool take_fullscreen_key(XKeyEvent &e) {
  if (e.type == KeyRelease) {
    // Every release reaches the game: a key it saw go down before the
    // toggle (Enter, then Alt) must come up there, and a spare one is
    // harmless.
    if (e.keycode == st.held_key) st.held_key = 0;
    return false;
  }
  if (e.keycode == st.held_key) return true;  // held down: the key repeats
  const KeySym sym = XLookupKeysym(&e, 0);
  const bool toggle =
      sym == XK_F11 || ((sym == XK_Return || sym == XK_KP_Enter) && (e.state & Mod1Mask));
  if (!toggle) return false;
  st.held_key = e.keycode;
  toggle_fullscreen();
  return true;
}

// ---- Events ----------------------------------------------------------------

int picture_x(int x) { return to_picture(x, st.at.x, st.at.scale); }
int picture_y(int y) { return to_picture(y, st.at.y, st.at.scale); }

int button_bit(unsigned button) {
  switch (button) {
    case Button1: return 1;
    case Button3: return 2;
    case Button2: return 4;
    case 8: return 8;
    case 9: return 16;
    default: return 0;
  }
}

// Moves the library's pointer to window point (x, y), as its own loop does
// with unscaled coordinates.
void pointer_to(int x, int y) {
  const int rx = _xwin_mouse_extended_range ? _xwin.scroll_x : 0;
  const int ry = _xwin_mouse_extended_range ? _xwin.scroll_y : 0;
  const int dx = picture_x(x) - (_mouse_x - rx), dy = picture_y(y) - (_mouse_y - ry);
  if ((dx != 0 || dy != 0) && _xwin_mouse_interrupt) (*_xwin_mouse_interrupt)(dx, dy, 0, 0, st.buttons);
}

void on_button(const XButtonEvent &e) {
  const int bit = button_bit(e.button);
  if (e.type == ButtonRelease) {
    st.buttons &= ~bit;
    if (_xwin_mouse_interrupt) (*_xwin_mouse_interrupt)(0, 0, 0, 0, st.buttons);
    return;
  }
  // A press on the black border is outside every button: it is no click.
  if (!shows_picture(e.x, e.y, st.at, st.pw, st.ph)) return;
  // The press's own place: the picture may have moved under a still pointer.
  if (!_xwin.mouse_warped) pointer_to(e.x, e.y);
  int dz = 0, dw = 0;
  if (e.button == Button4) dz = 1;
  if (e.button == Button5) dz = -1;
  if (e.button == 6) dw = -1;
  if (e.button == 7) dw = 1;
  st.buttons |= bit;
  if (_xwin_mouse_interrupt) (*_xwin_mouse_interrupt)(0, 0, dz, dw, st.buttons);
}

void on_motion(const XMotionEvent &e) {
  int dx = e.x - st.saved_x, dy = e.y - st.saved_y;
  // Some events after a warp are the warp itself.
  if (st.was_warped && (dx != 0 || dy != 0) && (st.was_warped++ < 16)) return;
  st.saved_x = e.x;
  st.saved_y = e.y;
  st.was_warped = 0;
  if (!_xwin.mouse_warped) {
    pointer_to(e.x, e.y);
    return;
  }
  // Mickey mode: the pointer is held at the window's centre and only its
  // movements count, in picture pixels.
  dx = picture_steps(dx, st.at.scale, &st.rest_x);
  dy = picture_steps(dy, st.at.scale, &st.rest_y);
  if ((dx != 0 || dy != 0) && _xwin_mouse_interrupt) {
    if (st.warp_now++ & 4) {
      st.saved_x = st.ww / 2;
      st.saved_y = st.wh / 2;
      st.was_warped = 1;
      XWarpPointer(dpy(), _xwin.window, _xwin.window, 0, 0, static_cast<unsigned>(st.ww),
                   static_cast<unsigned>(st.wh), st.saved_x, st.saved_y);
    }
    (*_xwin_mouse_interrupt)(dx, dy, 0, 0, st.buttons);
  }
}

void on_event(XEvent &e) {
  switch (e.type) {
    case KeyPress:
    case KeyRelease:
      if (!take_fullscreen_key(e.xkey)) _xwin_keyboard_handler(&e.xkey, FALSE);
      break;
    case FocusIn:
      _switch_in();
      _xwin_keyboard_focus_handler(&e.xfocus);
      break;
    case FocusOut:
      // The fullscreen key may come up in another window.
      st.held_key = 0;
      _switch_out();
      _xwin_keyboard_focus_handler(&e.xfocus);
      break;
    case ButtonPress:
    case ButtonRelease:
      on_button(e.xbutton);
      break;
    case MotionNotify:
      st.pointer_in = true;
      on_motion(e.xmotion);
      break;
    case EnterNotify:
      st.pointer_in = true;
      _mouse_on = TRUE;
      _xwin_mouse_enter_notify();
      st.saved_x = e.xcrossing.x;
      st.saved_y = e.xcrossing.y;
      st.was_warped = 0;
      if (!_xwin.mouse_warped)
        pointer_to(e.xcrossing.x, e.xcrossing.y);
      else if (_xwin_mouse_interrupt)
        (*_xwin_mouse_interrupt)(0, 0, 0, 0, st.buttons);
      break;
    case LeaveNotify:
      st.pointer_in = false;
      _mouse_on = FALSE;
      if (_xwin_mouse_interrupt) (*_xwin_mouse_interrupt)(0, 0, 0, 0, st.buttons);
      _xwin_mouse_leave_notify();
      break;
    case Expose: {
      // The server has painted the exposed part black already.
      const Box b = picture_under({e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height},
                                  st.at, st.pw, st.ph);
      show_picture(b.x, b.y, b.w, b.h);
      break;
    }
    case ConfigureNotify:
      if (e.xconfigure.window == _xwin.wm_window)
        follow_size(e.xconfigure.width, e.xconfigure.height);
      break;
    case PropertyNotify:
      // What the window manager shows (after its own key or menu too): the
      // game's own toggle starts from it should the manager go.
      if (e.xproperty.window == _xwin.wm_window && e.xproperty.atom == st.atom.net_wm_state)
        st.fullscreen = wm_shows_fullscreen();
      break;
    case MappingNotify:
      if (e.xmapping.request == MappingKeyboard) _xwin_get_keyboard_mapping();
      break;
    case ClientMessage:
      if (static_cast<Atom>(e.xclient.data.l[0]) == st.atom.wm_delete &&
          _xwin.close_button_callback)
        _xwin.close_button_callback();
      break;
  }
}

// The events the X server has sent, `how` as XEventsQueued counts them, in
// batches as the library's loop takes them.
void take_events(int how) {
  const int queued = XEventsQueued(dpy(), how);
  if (queued <= 0) return;
  static XEvent events[EVENT_BATCH + 1];
  int n = queued > EVENT_BATCH ? EVENT_BATCH : queued;
  for (int i = 0; i < n; i++) XNextEvent(dpy(), &events[i]);
  // A key release last in the batch may be half of a repeat: take its pair.
  if (queued > n && events[n - 1].type == KeyRelease) XNextEvent(dpy(), &events[n++]);
  for (int i = 0; i < n; i++) {
    // A release and a press of one key at one time are the server's key
    // repeat: the key stays down.
    if (events[i].type == KeyRelease && i + 1 < n && events[i + 1].type == KeyPress &&
        events[i].xkey.keycode == events[i + 1].xkey.keycode &&
        events[i].xkey.time == events[i + 1].xkey.time)
      continue;
    on_event(events[i]);
  }
}

// The input hook: the library's event loop, with every window coordinate
// mapped to the picture and the window's size and fullscreen keys taken here.
void read_events() {
  if (!dpy()) return;
  if (_xwin.mouse_warped && (_xwin.mouse_warped++ > WARP_PASSES)) {
    _xwin.mouse_warped = 0;
    // The X pointer back where the library's pointer is.
    const int s = st.at.scale;
    const int rx = _xwin_mouse_extended_range ? _xwin.scroll_x : 0;
    const int ry = _xwin_mouse_extended_range ? _xwin.scroll_y : 0;
    XWarpPointer(dpy(), _xwin.window, _xwin.window, 0, 0, static_cast<unsigned>(st.ww),
                 static_cast<unsigned>(st.wh), st.at.x + (_mouse_x - rx) * s + s / 2,
                 st.at.y + (_mouse_y - ry) * s + s / 2);
  }
  XSync(dpy(), False);
  take_events(QueuedAlready);
}

void set_up_render() {
  int event_base, error_base;
  if (!XRenderQueryExtension(dpy(), &event_base, &error_base)) return;
  XRenderPictFormat *format = XRenderFindVisualFormat(dpy(), _xwin.visual);
  if (!format) return;
  st.copy = XCreatePixmap(dpy(), _xwin.window, static_cast<unsigned>(st.pw),
                          static_cast<unsigned>(st.ph), static_cast<unsigned>(_xwin.window_depth));
  st.from = XRenderCreatePicture(dpy(), st.copy, format, 0, nullptr);
  st.to = XRenderCreatePicture(dpy(), _xwin.window, format, 0, nullptr);
  // Nearest neighbour: every game pixel an s x s block of its own colour.
  XRenderSetPictureFilter(dpy(), st.from, const_cast<char *>(FilterNearest), nullptr, 0);
  st.from_scale = 1;
  st.render = true;
}

// The window's frame moved, if need be, the least way into `area`. A window
// manager places a window's frame where the window asks to be (the default
// gravity, NorthWest); without one there is no frame.
void move_into(const Box &area, const FrameExtents &frame) {
  const Box here = window_on_root();
  const Box to = keep_inside(here, here.w, here.h, frame, area);
  if (to.x != here.x || to.y != here.y)
    XMoveWindow(dpy(), _xwin.wm_window, to.x - frame.left, to.y - frame.top);
}

// The free part of the monitor the window is on: what the window manager
// leaves of it, or all of it.
Box free_area(const Box &monitor) {
  Box area;
  return work_area(&area) ? intersect(monitor, area) : monitor;
}

}  // namespace

namespace {

// A window manager's word on the window (its frame's extents, the size it
// gave), under the lock, polled for at most `limit_ms`.
template <typename Check>
bool wait_for_wm(int limit_ms, Check check) {
  for (int waited = 0;; waited += 10) {
    _xwin_lock(nullptr);
    const bool done = check();
    _xwin_unlock(nullptr);
    if (done || waited >= limit_ms) return done;
    rest(10);
  }
}

}  // namespace

// The library's own X11 window, which fit_window then takes over.
int windowed_gfx_driver() { return GFX_AUTODETECT_WINDOWED; }

void fit_window() {
  if (st.hooked || !_xwin.display || _xwin.window == None || _xwin.wm_window == None ||
      _xwin.fs_window != None)
    return;
  _xwin_lock(nullptr);
  st = Scaled{};
  st.pw = _xwin.screen_width;
  st.ph = _xwin.screen_height;
  learn_desktop();
  XGCValues black;
  black.foreground = BlackPixel(dpy(), _xwin.screen);
  st.black = XCreateGC(dpy(), _xwin.window, GCForeground, &black);
  set_up_render();
  allow_resizing();
  st.library_redrawer = _xwin_window_redrawer;
  st.library_input = _xwin_input_handler;
  _xwin_window_redrawer = show_picture;
  _xwin_input_handler = read_events;
  st.hooked = true;
  XWindowAttributes a;
  XGetWindowAttributes(dpy(), _xwin.wm_window, &a);
  follow_size(a.width, a.height);
  _xwin_unlock(nullptr);

  // A window manager names its frame's extents once it has framed the
  // window, usually before the window shows.
  FrameExtents frame{0, 0, 0, 0};
  const bool framed = st.wm && st.wm_frames;
  if (framed) wait_for_wm(FRAME_WAIT_MS, [&] { return frame_extents(&frame); });

  // The largest whole multiple of the picture that fits the free part of
  // the window's monitor, frame included.
  _xwin_lock(nullptr);
  const Box monitor = monitor_of(window_on_root());
  const Box area = free_area(monitor);
  const int scale = opening_scale(monitor, &area, frame, st.pw, st.ph);
  const int w = st.pw * scale, h = st.ph * scale;
  if (scale > 1) {
    const Box to = keep_inside(window_on_root(), w, h, frame, area);
    XMoveResizeWindow(dpy(), _xwin.wm_window, to.x - frame.left, to.y - frame.top,
                      static_cast<unsigned>(w), static_cast<unsigned>(h));
  }
  XFlush(dpy());
  _xwin_unlock(nullptr);
  if (scale == 1 || !framed) return;
  // A resizable window may get a wider frame (a grip along its bottom), so
  // once the window manager has the new size, the frame is moved in again.
  wait_for_wm(FRAME_WAIT_MS, [&] {
    const Box now = window_on_root();
    return now.w == w && now.h == h;
  });
  _xwin_lock(nullptr);
  if (frame_extents(&frame)) move_into(area, frame);
  XFlush(dpy());
  _xwin_unlock(nullptr);
}

void unfit_window() {
  if (!st.hooked) return;
  _xwin_lock(nullptr);
  _xwin_window_redrawer = st.library_redrawer;
  _xwin_input_handler = st.library_input;
  if (st.render) {
    XRenderFreePicture(dpy(), st.from);
    XRenderFreePicture(dpy(), st.to);
    XFreePixmap(dpy(), st.copy);
  }
  if (st.big) XDestroyImage(st.big);
  if (st.black) XFreeGC(dpy(), st.black);
  st = Scaled{};
  _xwin_unlock(nullptr);
}

void read_window_input() {
  // Only what has already come over the connection: no round trip to the
  // X server, so a pass with nothing new costs a look at the socket.
  if (!st.hooked) return;
  _xwin_lock(nullptr);
  take_events(QueuedAfterReading);
  _xwin_unlock(nullptr);
}

void send_frame() {
  // Xlib holds requests until its buffer fills or someone flushes; the
  // library's thread flushes on its next turn, up to 10 ms later.
  if (!_xwin.display) return;
  _xwin_lock(nullptr);
  XFlush(_xwin.display);
  _xwin_unlock(nullptr);
}
