// What a desktop does to the game's window and process, for the tests of
// closing and signals: the window manager's close request, and a start with
// the termination signals held back until the program takes them; and the
// properties a window manager leaves on the root, for the window tests.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "e2e_tool.h"

int cmd_wm_close(int argc, char **argv) {
  if (argc != 1) return 2;
  char *end = nullptr;
  const Window win = strtoul(argv[0], &end, 0);
  if (!end || *end != '\0' || win == 0) {
    fprintf(stderr, "wm-close: not a window id: %s\n", argv[0]);
    return 2;
  }
  Display *d = XOpenDisplay(nullptr);
  if (!d) {
    fprintf(stderr, "wm-close: cannot open the display\n");
    return 2;
  }
  // What a window manager sends when the title bar's close button is
  // clicked: WM_PROTOCOLS naming WM_DELETE_WINDOW, straight to the window.
  XEvent ev = {};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = win;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(d, win, False, NoEventMask, &ev);
  XSync(d, False);
  XCloseDisplay(d);
  return sent ? 0 : 1;
}

int cmd_held_signals(int argc, char **argv) {
  if (argc < 1) return 2;
  // The mask outlives exec: a signal sent at any moment from here on waits
  // until the program unblocks it, instead of finding the default action
  // while the program is still being loaded.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  execv(argv[0], argv);
  perror("held-signals: exec");
  return 127;
}

namespace {

// The window a desktop tool's argument names: "root" or an id.
bool window_arg(Display *d, const char *arg, Window &w) {
  if (strcmp(arg, "root") == 0) {
    w = DefaultRootWindow(d);
    return true;
  }
  char *end = nullptr;
  w = strtoul(arg, &end, 0);
  return end && end != arg && *end == '\0';
}

}  // namespace

int cmd_x_set_prop(int argc, char **argv) {
  if (argc < 3) return 2;
  Display *d = XOpenDisplay(nullptr);
  if (!d) {
    fprintf(stderr, "x-set-prop: cannot open the display\n");
    return 2;
  }
  // What a window manager leaves on the root, true or stale: 32-bit items of
  // type WINDOW (ids or "root"), CARDINAL (numbers) or ATOM (names).
  Window on = 0;
  const std::string type = argv[2];
  std::vector<long> items;
  bool ok =
      window_arg(d, argv[0], on) && (type == "WINDOW" || type == "CARDINAL" || type == "ATOM");
  for (int i = 3; ok && i < argc; i++) {
    Window w = 0;
    if (type == "ATOM")
      items.push_back(static_cast<long>(XInternAtom(d, argv[i], False)));
    else if ((ok = window_arg(d, argv[i], w)))
      items.push_back(static_cast<long>(w));
  }
  if (ok) {
    const Atom t = type == "WINDOW" ? XA_WINDOW : type == "ATOM" ? XA_ATOM : XA_CARDINAL;
    XChangeProperty(d, on, XInternAtom(d, argv[1], False), t, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(items.data()),
                    static_cast<int>(items.size()));
    XSync(d, False);
  }
  XCloseDisplay(d);
  return ok ? 0 : 2;
}

int cmd_x_wm_requests(int argc, char **argv) {
  if (argc != 1) return 2;
  const int seconds = atoi(argv[0]);
  Display *d = XOpenDisplay(nullptr);
  if (!d || seconds <= 0) {
    fprintf(stderr, "x-wm-requests: cannot open the display\n");
    return 2;
  }
  // What a window manager that answers nothing hears: the state requests
  // sent to the root, one line each, "ACTION STATE" (0 remove, 1 add, 2
  // toggle). Only the redirect is a manager's; notify leaves windows be.
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  const Atom wm_state = XInternAtom(d, "_NET_WM_STATE", False);
  printf("ready\n");
  fflush(stdout);
  for (long waited = 0; waited < seconds * 1000L; waited += 20) {
    while (XPending(d)) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type != ClientMessage || ev.xclient.message_type != wm_state) continue;
      char *name = XGetAtomName(d, static_cast<Atom>(ev.xclient.data.l[1]));
      printf("%ld %s\n", ev.xclient.data.l[0], name ? name : "?");
      fflush(stdout);
      if (name) XFree(name);
    }
    usleep(20000);
  }
  XCloseDisplay(d);
  return 0;
}
