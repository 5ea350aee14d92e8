// What a desktop does to the game's window and process, for the tests of
// closing and signals: the window manager's close request, and a start with
// the termination signals held back until the program takes them.
#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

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
