// The program shell: what every subsystem may use from start-up. The three
// loaded data files, the back buffer, the shared text buffers and the small
// helpers (random numbers, the fatal error, the file test, the screenshot).
#pragma once

#include <allegro.h>

#include <cstdio>

#include "shell/assets.h"
#include "shell/catalogue.h"

extern DATAFILE *data;      // skarn2.dat
extern DATAFILE *graphics;  // graphics.dat
extern DATAFILE *sounds;    // sounds.dat
extern BITMAP *s;           // back buffer, SCREEN_W x SCREEN_H

extern char text[256];   // formatted captions, table rows, the typed name
extern char text2[256];  // the path chosen in the file selector

// Texts the shell prints; tests compare against the same constants.
#define MSG_NO_LIBRARY "Error starting Allegro (is there a display?)\n%s\n"
#define MSG_GFX_MODE "Error setting graphics mode\n%s\n"
#define MSG_JOYSTICK "Error initializing joystick\n%s\n"
#define MSG_SOUND "Error initializing sound\n%s\n"
#define MSG_HSC_READ "Error reading file:skarn25.hsc\nDelete it and try running again.\n"
#define MSG_MOD_VOICES "Error setting mod voices, contact author"
#define MSG_NO_FILE_FMT "Cannot find file %s"
#define SCREENSHOT_FILE "skarn25.pcx"

// rand() % n; the game never seeds the generator.
int Random(int n);

// Fatal error once the library is up: closes the library (and the window),
// prints "Error: <msg>\n" on standard output and exits with status 1.
[[noreturn]] void Error(const char *msg);

// Non-zero when an ordinary, archive or read-only file of that name exists.
int FileExist(const char *name);

// Opens a file so that nothing can make the game wait: a FIFO or a device
// would hold open() or read() until another process acts. Only a regular file
// is taken. `access_mode` is O_RDONLY or O_WRONLY; the descriptor, or -1.
int open_regular_file(const char *name, int access_mode);
// The same as a stream for reading ("rb"), or null.
FILE *open_regular_for_reading(const char *name);

// Copies `frame` (a memory bitmap the size of the screen) to the screen, only
// the places where it differs from what the screen shows: the same picture
// as a whole blit, for a fraction of the cost on a desktop.
void present_changes(BITMAP *frame);

// Writes what the screen shows, with the current palette, to skarn25.pcx.
// A file that cannot be written is skipped silently.
void screenshot();

// Loads one data file and checks it against the catalogue. Returns the file,
// or null with a message naming the file and the position in `why` (for
// example "skarn2.dat: object 103 is not an RLE sprite"); a file that fails
// is unloaded before returning, so none of its objects is ever used.
DATAFILE *load_catalogued(const CatalogueFile &file, CatalogueEntry (*entry)(int),
                          char *why, int why_size);

// The layout of a data file on disk, walked with every length bounded before
// the library's loader trusts it: 0 when sound, else -1 and why. Every object
// must be safe to load; a picture at a position `entry` (for the first
// `catalogued` positions) wants as a bitmap must also be 8-bit. Objects the
// game never reads may be of any kind the scan can bound.
int scan_datafile(const char *name, char *why, int why_size, CatalogueEntry (*entry)(int) = nullptr,
                  int catalogued = 0);

// The checks alone, on a file already loaded: 0 when it matches.
int check_catalogued(const DATAFILE *df, const CatalogueFile &file,
                     CatalogueEntry (*entry)(int), char *why, int why_size);

// Loads the three data files in start-up order; a missing or bad file ends the
// program through Error.
void load_data_files();

// Gives up the processor for a few milliseconds between two polls of an
// idle screen, so a menu waiting for the player does not burn a whole core.
constexpr int POLL_REST_MS = 5;
void poll_rest();

// Timer slack lets the kernel gather a thread's short sleeps into fewer
// wake-ups, each later by at most this much. The library's background thread
// and its dialog loops sleep a millisecond at a time just to look again.
constexpr unsigned long RELAXED_TIMER_SLACK_NS = 4000000;  // 4 ms

// For as long as it lives, the calling thread's sleeps take the relaxed
// slack: around the library's file selector and alerts, whose loop would
// otherwise wake a thousand times a second while the player reads.
class RelaxedWaits {
 public:
  RelaxedWaits();
  ~RelaxedWaits();
  RelaxedWaits(const RelaxedWaits &) = delete;
  RelaxedWaits &operator=(const RelaxedWaits &) = delete;

 private:
  int was_;
};

// Brings key[] up to date where the keyboard driver needs polling for it.
void poll_keys();

// The first joystick, a pad that may be plugged in and pulled out at any
// time (src/platform/linux/pad.cpp). poll_pad, once a game pass in place of
// poll_joystick, lets go at once of a pad that was pulled out, looks for one
// once a second and reads it; watch_pad, from every idle screen's wait (the
// credits' too), only looks once a second; look_for_pad looks now (game
// start). None of them ever shows a message.
void poll_pad();
void watch_pad();
void look_for_pad();
// joy[0] while a pad is there, else null; the d-pad's left/right and up/down
// axes in joy[0] (the axes the kernel names as the pad's hat), else null.
const JOYSTICK_INFO *pad_joystick();
const JOYSTICK_AXIS_INFO *pad_dpad_x();
const JOYSTICK_AXIS_INFO *pad_dpad_y();

// The desktop (src/shell/desktop.cpp). Start-up calls hold_quit_signals
// before allegro_init, take_quit_signals right after it, and watch_desktop
// once the window is open. From then on SIGTERM, SIGHUP, SIGINT and the
// window's close button only set a flag: quit_requested() is non-zero for
// the rest of the run, and every wait loop leaves as Esc or Exit would.
void hold_quit_signals();
void take_quit_signals();
void watch_desktop();
int quit_requested();

// Non-zero once after the window lost the keyboard focus (then cleared); a
// running game pauses on it.
int take_focus_loss();
void forget_focus_loss();

// The window on the desktop (src/platform/x11/scaled_window.cpp). fit_window, once
// the 640 x 480 window is open, makes it open at the largest whole multiple
// of the picture that fits the desktop, resizable, with F11 and Alt+Enter
// toggling fullscreen; the picture stays sharp and the screen, SCREEN_W and
// SCREEN_H stay 640 x 480. unfit_window gives the window back to the library
// before it is closed (shutdown, Error); both do nothing where there is no
// X11 window.
void fit_window();
void unfit_window();
// For a game pass, which answers the keys sooner than the library's thread
// would let it: read_window_input takes the window's events that have
// arrived (key[] is then up to date before the ticks run), send_frame sends
// a presented frame to the display at once. Both do nothing where there is
// no X11 window.
void read_window_input();
void send_frame();
