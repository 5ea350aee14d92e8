// What the desktop tells the game: the window's close button and the
// termination signals (a logout, a terminal closed, Ctrl+C) ask the program
// to end; the window losing the keyboard focus asks a running game to pause.
// Start-up installs the watchers (src/shell/main.cpp); every wait loop asks
// quit_requested() once a pass and leaves the way Esc or Exit would, so the
// program ends through the title loop's normal end and the table is written.
#include <atomic>
#include <csignal>

#include "shell/shell.h"

namespace {

// Set from a signal handler and from the library's input thread: only a
// lock-free atomic is safe in both places.
std::atomic<int> quit_flag{0};
std::atomic<int> focus_left{0};
static_assert(std::atomic<int>::is_always_lock_free, "the flags are set from signal handlers");

const int QUIT_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void on_quit_signal(int) { quit_flag.store(1); }

void on_close_button() { quit_flag.store(1); }

void on_switch_out() { focus_left.store(1); }

void set_quit_handlers() {
  struct sigaction sa = {};
  sa.sa_handler = on_quit_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : QUIT_SIGNALS) sigaction(sig, &sa, nullptr);
}

void mask_quit_signals(int how) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : QUIT_SIGNALS) sigaddset(&set, sig);
  sigprocmask(how, &set, nullptr);
}

int (*library_gui_mouse_b)() = nullptr;

// The file selector and the alerts run the library's own dialog loop, which
// reads the mouse buttons through this hook on every pass, on the main
// thread. Once the program is to end, it puts an Esc in the keyboard buffer,
// which cancels any of those dialogs; one at a time, so no pile of Esc is
// left behind for the screens that follow.
int gui_mouse_b_or_cancel() {
  if (quit_requested() && !keypressed()) simulate_keypress(KEY_ESC << 8 | 27);
  return library_gui_mouse_b ? library_gui_mouse_b() : mouse_b;
}

}  // namespace

void hold_quit_signals() {
  set_quit_handlers();
  // Blocked until take_quit_signals: one that comes meanwhile waits instead
  // of reaching the library's own handler, which ends the program without
  // the table and may abort inside an X call. The input thread allegro_init
  // starts keeps the block for good, which is harmless: the handler only
  // sets a flag, and any thread without the block takes the signal.
  mask_quit_signals(SIG_BLOCK);
}

void take_quit_signals() {
  // allegro_init put its handlers in place of ours; ours go back, and a
  // signal held since start-up is delivered as soon as the block lifts.
  set_quit_handlers();
  mask_quit_signals(SIG_UNBLOCK);
}

void watch_desktop() {
  set_close_button_callback(on_close_button);
  if (!library_gui_mouse_b) {
    library_gui_mouse_b = gui_mouse_b;
    gui_mouse_b = gui_mouse_b_or_cancel;
  }
  // The game keeps its window when the focus goes: the switch-out only
  // asks a running game to pause.
  if (set_display_switch_mode(SWITCH_BACKGROUND) == 0)
    set_display_switch_callback(SWITCH_OUT, on_switch_out);
}

int quit_requested() { return quit_flag.load() ? -1 : 0; }

int take_focus_loss() { return focus_left.exchange(0) ? -1 : 0; }

void forget_focus_loss() { focus_left.store(0); }
