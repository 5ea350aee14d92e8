// What the desktop tells the game: the window's close button and the
// system's requests to end (src/platform: termination signals, a log-off)
// ask the program to end; the window losing the keyboard focus asks a
// running game to pause. Start-up installs the watchers
// (src/shell/main.cpp); every wait loop asks
// quit_requested() once a pass and leaves the way Esc or Exit would, so the
// program ends through the title loop's normal end and the table is written.
#include <atomic>

#include "shell/shell.h"

namespace {

// Set from a signal handler and from the library's threads: only a
// lock-free atomic is safe in all those places.
std::atomic<int> quit_flag{0};
std::atomic<int> focus_left{0};
static_assert(std::atomic<int>::is_always_lock_free, "the flags are set from signal handlers");

void on_close_button() { request_quit(); }

void on_switch_out() { focus_left.store(1); }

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

void request_quit() { quit_flag.store(1); }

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
  watch_session_end();
}

int quit_requested() { return quit_flag.load() ? -1 : 0; }

int take_focus_loss() { return focus_left.exchange(0) ? -1 : 0; }

void forget_focus_loss() { focus_left.store(0); }
