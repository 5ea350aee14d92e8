// The termination signals (a logout, a terminal closed, Ctrl+C) ask the
// program to end, as the close button does: the handler only sets the quit
// flag, and the program ends through the title loop's normal end with the
// table written.
#include <csignal>

#include "platform/platform.h"

namespace {

const int QUIT_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void on_quit_signal(int) { request_quit(); }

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

// A signal needs no window to reach the program, and nothing waits for the
// program once it came.
void watch_session_end() {}

void session_end_settled() {}
