/* How soon the running game answers a key, seen from outside as a player
 * sees it: the key is pressed through XTest at a random moment, and every
 * change to the game's drawing window (XDamage) is read back until the
 * picture shows the answer.
 *
 *   fire   Space; the answer is the first frame with the bullet in the
 *          place it starts from, just above the ship (a fresh game's ship
 *          stands in the middle).
 *   steer  Right and Left in turn; the answer is the first frame in which
 *          the ship's leftmost pixel has moved. The ship's momentum holds
 *          it 2 or 3 ticks before a whole pixel, by design. Space is held
 *          meanwhile: the rocks above are shot before they reach the ship,
 *          which would otherwise end the game within seconds.
 *
 * Usage: latency_probe WINDOW fire|steer PRESSES [SEED]
 *   WINDOW  the game's top-level window (xdotool search --name ...), which
 *           holds the keyboard focus
 * Prints each press's time from the press to the answer in milliseconds,
 * one a line; a press not answered within a second prints "miss". Key
 * presses go to whichever window has the focus, so nothing else may type
 * meanwhile. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { PICTURE_W = 640, PICTURE_H = 480 };
/* Where the game draws what is looked at, in picture pixels: the bullet is
 * 4 x 10, starts centred 2 left of the ship and 64 above the bottom and
 * flies 6 a tick, so a frame that comes some ticks late still shows it
 * whole in a box this tall; the ship's middle row is 42 above the bottom. */
enum { SHIP_X = PICTURE_W / 2, BULLET_X0 = SHIP_X - 4, BULLET_W = 4 };
enum { BULLET_TICKS = 6, BULLET_Y1 = PICTURE_H - 64 + 5 };
enum { BULLET_Y0 = BULLET_Y1 - 10 - 6 * (BULLET_TICKS - 1), BULLET_H = BULLET_Y1 - BULLET_Y0 };
enum { SHIP_ROWS_Y0 = PICTURE_H - 44, SHIP_ROWS = 5 };
/* The ship is looked for this far either side of the middle: alternate
 * presses keep it near there, away from the overlay's edges. */
enum { SHIP_SPAN = 120, SHIP_COLS0 = SHIP_X - SHIP_SPAN, SHIP_COLS = 2 * SHIP_SPAN };
/* A star crossing the bullet's box changes two pixels; the bullet most. */
enum { BULLET_PIXELS = 12 };
/* The ship is the first run of this many lit pixels along a row: a star is
 * a single one. */
enum { SHIP_RUN = 3 };
enum { ANSWER_LIMIT_MS = 1000 };

static Display *dpy;
static Window drawing;
static Damage damage;
static int damage_event;
static int scale = 1, left = 0, top = 0; /* the picture in the drawing window */

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static void sleep_ms(double ms) {
  const time_t whole = (time_t)(ms / 1000);
  struct timespec t = {whole, (long)((ms - (double)whole * 1000) * 1e6)};
  nanosleep(&t, NULL);
}

/* The game draws into the largest child of its top-level window, the
 * picture centred in it at a whole scale. */
static int find_drawing_window(Window top_level) {
  Window root_return, parent, *children = NULL;
  unsigned n = 0;
  if (!XQueryTree(dpy, top_level, &root_return, &parent, &children, &n)) return 0;
  long best = -1;
  for (unsigned i = 0; i < n; i++) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, children[i], &a)) continue;
    if ((long)a.width * a.height > best) {
      best = (long)a.width * a.height;
      drawing = children[i];
    }
  }
  if (children) XFree(children);
  if (best < 0) drawing = top_level;
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, drawing, &a)) return 0;
  const int sx = a.width / PICTURE_W, sy = a.height / PICTURE_H;
  scale = sx < sy ? sx : sy;
  if (scale < 1) scale = 1;
  left = (a.width - PICTURE_W * scale) / 2;
  top = (a.height - PICTURE_H * scale) / 2;
  return 1;
}

/* A picture rectangle as the display shows it, one value per picture pixel. */
static void grab(int x, int y, int w, int h, unsigned long *out) {
  XImage *img = XGetImage(dpy, drawing, left + x * scale, top + y * scale, (unsigned)(w * scale),
                          (unsigned)(h * scale), AllPlanes, ZPixmap);
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++) out[j * w + i] = img ? XGetPixel(img, i * scale, j * scale) : 0;
  if (img) XDestroyImage(img);
}

/* Waits for the window's next change until `deadline`; 1 and its moment
 * when one came. */
static int next_change(double deadline, double *when) {
  for (;;) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == damage_event + XDamageNotify) {
        *when = now_ms();
        XDamageSubtract(dpy, damage, None, None);
        return 1;
      }
    }
    const double rest = deadline - now_ms();
    if (rest <= 0) return 0;
    struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
    poll(&p, 1, (int)rest + 1);
  }
}

static void forget_changes(void) {
  XSync(dpy, False);
  XDamageSubtract(dpy, damage, None, None);
  XSync(dpy, False);
  XEvent e;
  while (XCheckTypedEvent(dpy, damage_event + XDamageNotify, &e)) {}
}

static void key(KeySym sym, int down) {
  XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), down ? True : False, CurrentTime);
  XFlush(dpy);
}

/* The ship's leftmost lit pixel over its middle rows; -1 when none. */
static int ship_left(void) {
  static unsigned long rows[SHIP_ROWS * SHIP_COLS];
  grab(SHIP_COLS0, SHIP_ROWS_Y0, SHIP_COLS, SHIP_ROWS, rows);
  int best = -1;
  for (int j = 0; j < SHIP_ROWS; j++) {
    const unsigned long *row = rows + j * SHIP_COLS;
    for (int i = 0; i + SHIP_RUN <= SHIP_COLS && (best < 0 || i < best); i++) {
      int lit = 0;
      while (lit < SHIP_RUN && row[i + lit] != 0) lit++;
      if (lit == SHIP_RUN) {
        best = i;
        break;
      }
    }
  }
  return best < 0 ? -1 : SHIP_COLS0 + best;
}

static int bullet_shows(const unsigned long *before) {
  unsigned long now[BULLET_W * BULLET_H];
  grab(BULLET_X0, BULLET_Y0, BULLET_W, BULLET_H, now);
  int changed = 0;
  for (int i = 0; i < BULLET_W * BULLET_H; i++) changed += now[i] != before[i];
  return changed >= BULLET_PIXELS;
}

/* One press; the milliseconds to the answer, or -1. */
static double fire_once(void) {
  unsigned long before[BULLET_W * BULLET_H];
  grab(BULLET_X0, BULLET_Y0, BULLET_W, BULLET_H, before);
  forget_changes();
  key(XK_space, 1);
  const double pressed = now_ms();
  double answer = -1, when;
  while (next_change(pressed + ANSWER_LIMIT_MS, &when)) {
    if (bullet_shows(before)) {
      answer = when - pressed;
      break;
    }
  }
  key(XK_space, 0);
  return answer;
}

static double steer_once(KeySym direction) {
  const int from = ship_left();
  forget_changes();
  key(direction, 1);
  const double pressed = now_ms();
  double answer = -1, when;
  while (next_change(pressed + ANSWER_LIMIT_MS, &when)) {
    if (ship_left() != from) {
      answer = when - pressed;
      break;
    }
  }
  key(direction, 0);
  return answer;
}

int main(int argc, char **argv) {
  if (argc < 4 || (strcmp(argv[2], "fire") != 0 && strcmp(argv[2], "steer") != 0)) {
    fprintf(stderr, "usage: latency_probe WINDOW fire|steer PRESSES [SEED]\n");
    return 2;
  }
  const Window top_level = (Window)strtoul(argv[1], NULL, 0);
  const int fire = strcmp(argv[2], "fire") == 0;
  const int presses = atoi(argv[3]);
  srand48(argc > 4 ? atol(argv[4]) : (long)now_ms());
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "latency_probe: no display\n");
    return 2;
  }
  int error_base, major, minor, event_base;
  if (!XDamageQueryExtension(dpy, &damage_event, &error_base) ||
      !XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor)) {
    fprintf(stderr, "latency_probe: the X server lacks DAMAGE or XTEST\n");
    return 2;
  }
  if (!find_drawing_window(top_level)) {
    fprintf(stderr, "latency_probe: no window 0x%lx\n", (unsigned long)top_level);
    return 2;
  }
  damage = XDamageCreate(dpy, drawing, XDamageReportNonEmpty);
  if (!fire) key(XK_space, 1);
  for (int i = 0; i < presses; i++) {
    /* A bullet flies about 0.7 s; the ship stops within a few ticks. The
     * random part puts the press anywhere within a tick. */
    sleep_ms((fire ? 800 : 300) + drand48() * 100);
    const double ms = fire ? fire_once() : steer_once(i % 2 ? XK_Left : XK_Right);
    if (ms < 0)
      printf("miss\n");
    else
      printf("%.2f\n", ms);
    fflush(stdout);
  }
  if (!fire) key(XK_space, 0);
  XDamageDestroy(dpy, damage);
  XCloseDisplay(dpy);
  return 0;
}
