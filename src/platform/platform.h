// What the game needs from the system it runs on, in one place. Each
// function has one body per system: src/platform/x11, linux and posix for
// Linux, src/platform/windows for Windows; the build picks the rooms. The
// rules, the screens, the records and the music call only what is declared
// here and never ask which system they run on.
#pragma once

#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- The window -------------------------------------------------------------
// The windowed graphics driver the game opens its 640 x 480 window with.
int windowed_gfx_driver();
// What the desktop knows the window by (icon, class), set before
// allegro_init, which is when the library reads it.
void name_the_window();
// fit_window, once the 640 x 480 window is open, makes it open at the
// largest whole multiple of the picture that fits the desktop, resizable,
// with F11 and Alt+Enter toggling fullscreen; the picture stays sharp and the
// screen, SCREEN_W and SCREEN_H stay 640 x 480. unfit_window gives the window
// back to the library before it is closed (shutdown, Error); both do nothing
// where there is no such window (X11: src/platform/x11/scaled_window.cpp;
// Windows: src/platform/windows/window.cpp).
void fit_window();
void unfit_window();
// For a game pass, which answers the keys sooner than the library's thread
// would let it: read_window_input takes the window's events that have
// arrived (key[] is then up to date before the ticks run), send_frame sends
// a presented frame to the display at once. On Windows the library's input
// thread sets key[] as each key arrives and the window is updated as the
// frame is drawn, so both are empty there.
void read_window_input();
void send_frame();

// ---- The pad ----------------------------------------------------------------
// The first joystick, a pad that may be plugged in and pulled out at any
// time (Windows: an XInput pad first). poll_pad, once a game pass in place of poll_joystick, lets go at
// once of a pad that was pulled out, looks for one once a second and reads
// it; watch_pad, from every idle screen's wait (the credits' too), only looks
// once a second; look_for_pad looks now (game start). None of them ever
// shows a message.
void poll_pad();
void watch_pad();
void look_for_pad();
// joy[0] while a pad is there, else null; the d-pad's left/right and up/down
// axes in joy[0] where the system reports one, else null.
const JOYSTICK_INFO *pad_joystick();
const JOYSTICK_AXIS_INFO *pad_dpad_x();
const JOYSTICK_AXIS_INFO *pad_dpad_y();

// ---- Being asked to end -----------------------------------------------------
// Start-up calls hold_quit_signals before allegro_init and take_quit_signals
// right after it; watch_session_end once the window is open. From then on
// the system's requests to end (Linux: SIGTERM, SIGHUP, SIGINT; Windows:
// log-off and shutdown, Ctrl+C in a console) only call request_quit.
void hold_quit_signals();
void take_quit_signals();
void watch_session_end();
// Shutdown calls it once the table is written: a desktop waiting for the
// game to end (Windows' log-off) may go on.
void session_end_settled();
// The shared quit flag (src/shell/desktop.cpp); safe in a signal handler and
// on any thread.
void request_quit();

// ---- Random numbers ---------------------------------------------------------
// 0 .. 2^31 - 1, glibc's rand() sequence on every system; the game never
// seeds it, tests do (game_srand, as srand).
int game_rand();
void game_srand(unsigned seed);

// ---- Waits ------------------------------------------------------------------
// Timer slack lets the kernel gather a thread's short sleeps into fewer
// wake-ups, each later by at most this much. The library's background thread
// and its dialog loops sleep a millisecond at a time just to look again.
constexpr unsigned long RELAXED_TIMER_SLACK_NS = 4000000;  // 4 ms

// For as long as it lives, the calling thread's sleeps take the relaxed
// slack (where the system has such a thing): around the library's file
// selector and alerts, whose loop would otherwise wake a thousand times a
// second while the player reads.
class RelaxedWaits {
 public:
  RelaxedWaits();
  ~RelaxedWaits();
  RelaxedWaits(const RelaxedWaits &) = delete;
  RelaxedWaits &operator=(const RelaxedWaits &) = delete;

 private:
  long was_;
};

// The game timer's signal to a game pass waiting for a tick: post from the
// timer callback (no allocation, never blocks; posts pile up to one at
// most), wait with a bound in nanoseconds. False from the wait when nothing
// was posted in time.
void post_tick_due();
bool wait_tick_due(long bound_ns);

// ---- Files ------------------------------------------------------------------
// Opens a file so that nothing can make the game wait: a FIFO or a device
// would hold open() or read() until another process acts. Only a regular
// file is taken, in binary mode. `access_mode` is O_RDONLY or O_WRONLY; the
// descriptor, or -1. Names are the library's (UTF-8).
int open_regular_file(const char *name, int access_mode);
// The same as a stream for reading ("rb"), or null.
FILE *open_regular_for_reading(const char *name);
// Non-zero when `name` exists and is something other than a regular file
// (a folder, a pipe, a device): the screenshot leaves such a name alone.
int exists_but_not_regular(const char *name);
// replace_file and its fault cases: see records/records.h.

// ---- The music's helpers ------------------------------------------------------
// Keeps the sound driver from mixing while it lives (see modplayer.cpp);
// only while a stream exists, so the library and its sound are up.
class MixerHold {
 public:
  MixerHold();
  ~MixerHold();
  MixerHold(const MixerHold &) = delete;
  MixerHold &operator=(const MixerHold &) = delete;

 private:
  bool held_;
};

// Threads made while it lives take none of the system's signals (Linux: the
// handlers shutting the library down run on the game's own threads).
class SignalsKeptOut {
 public:
  SignalsKeptOut();
  ~SignalsKeptOut();
  SignalsKeptOut(const SignalsKeptOut &) = delete;
  SignalsKeptOut &operator=(const SignalsKeptOut &) = delete;

 private:
  alignas(16) unsigned char before_[128];  // the saved signal mask, where there is one
};

// A module played through once in a process of its own, with the same
// bounds on every system: 5 s of processor time, 30 s on the clock, 180 s of
// music. `module_trial_body` (src/audio/modplayer.cpp) is what that process
// runs: 0 when the module played to its end or to the bound.
int module_trial_body(const unsigned char *bytes, long size);
struct ModuleTrial;  // a running trial
enum class TrialVerdict { RUNNING, PASSED, REFUSED };
// Starts the trial of `size` bytes; null when it cannot be started.
ModuleTrial *start_module_trial(const unsigned char *bytes, long size);
// The verdict; with `wait` false, RUNNING while it runs. A verdict other
// than RUNNING frees the trial.
TrialVerdict module_trial_verdict(ModuleTrial *trial, bool wait);
// Ends a trial at once and frees it.
void end_module_trial(ModuleTrial *trial);
