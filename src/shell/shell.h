// The program shell: what every subsystem may use from start-up. The three
// loaded data files, the back buffer, the shared text buffers and the small
// helpers (random numbers, the fatal error, the file test, the screenshot).
#pragma once

#include <allegro.h>

#include <cstdio>

#include "shell/assets.h"
#include "shell/catalogue.h"
#include "platform/platform.h"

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

// game_rand() % n: rand() as glibc draws it; the game never seeds it.
int Random(int n);

// Fatal error once the library is up: closes the library (and the window),
// prints "Error: <msg>\n" on standard output and exits with status 1.
[[noreturn]] void Error(const char *msg);

// Non-zero when an ordinary, archive or read-only file of that name exists.
int FileExist(const char *name);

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

// Brings key[] up to date where the keyboard driver needs polling for it.
void poll_keys();

// The desktop (src/shell/desktop.cpp). watch_desktop, once the window is
// open, takes the close button, the focus and the dialogs, and the system's
// own requests to end (watch_session_end). From then on those only set a
// flag: quit_requested() is non-zero for the rest of the run, and every wait
// loop leaves as Esc or Exit would.
void watch_desktop();
int quit_requested();

// Non-zero once after the window lost the keyboard focus (then cleared); a
// running game pauses on it.
int take_focus_loss();
void forget_focus_loss();
