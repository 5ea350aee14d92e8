// skarn_e2e_tool: what the end-to-end scripts need to look inside the files
// the game reads and leaves behind, without trusting the game's own code.
// One command per file here; main.cpp dispatches on the first argument.
#pragma once

#include <cstdio>

// pcx-title SHOT.pcx SKARN2.dat: the screenshot is a 640 x 480 8-bit PCX in
// the game palette showing the title picture (the title buttons aside).
int cmd_pcx_title(int argc, char **argv);

// hsc-dump FILE: prints the size and then one line per 24-byte record:
// "rank score wave name" (name up to its NUL, "<no NUL>" when it has none).
// hsc-write FILE: a 360-byte high-score file from 15 lines "score wave name"
// on stdin. svg-dump FILE: "size N", then "score S health H wave W" and
// "trailer ok|differs" (ok: 45 bytes ending in the standard trailer).
int cmd_hsc_dump(int argc, char **argv);
int cmd_hsc_write(int argc, char **argv);
int cmd_svg_dump(int argc, char **argv);

// dat-list FILE / dat-edit IN OUT OPERATION...: reads a data file object by
// object as raw bytes and writes it back changed (damaged on purpose).
int cmd_dat_list(int argc, char **argv);
int cmd_dat_edit(int argc, char **argv);

// Screen checks (shots.cpp). x-shot IN.ppm OUT.pcx SKARN2.dat maps an X
// capture of the window back to game palette indices (fails while a fade
// shows colours of no palette entry). text, button and picture check what a
// screenshot shows at one place; diff counts differing pixels; scene prints
// the playfield: status numbers, ship, flame, bullets, rocks, explosions.
int cmd_x_shot(int argc, char **argv);
int cmd_text(int argc, char **argv);
int cmd_button(int argc, char **argv);
int cmd_picture(int argc, char **argv);
int cmd_diff(int argc, char **argv);
int cmd_scene(int argc, char **argv);
// scenes SKARN2.dat SHOT.pcx...: the scene of each, after a line "shot PATH".
int cmd_scenes(int argc, char **argv);
// The commands above keep the files they read for the rest of the process
// (see `all` in main.cpp); this lets them go while Allegro still runs.
void forget_read_files();

// wav-bursts FILE.wav [GAP_MS [LEVEL]]: the bursts of sound in a capture,
// "burst START END PEAK" in seconds, split by quiet gaps of GAP_MS.
int cmd_wav_bursts(int argc, char **argv);

// wav-music CAPTURE.wav MODULE: whether the capture plays the module (a file,
// or "file.dat#OBJECT") as libxmp renders it, without a jump: prints each
// repeat, drop and garbled stretch, then "repeats R drops D garbled G";
// status 0 when all three are 0.
int cmd_wav_music(int argc, char **argv);
// wav-levels CAPTURE.wav MODULE [FROM_SECONDS]: what a capture in which the
// music's volume changes and the music stops and starts again from its top
// is heard to do (from FROM_SECONDS on), one line each: "SECONDS start
// LEVEL", "SECONDS level FROM TO", "SECONDS stop", and for a fault
// "SECONDS repeat|drop|garbled SECONDS"; levels are the capture's over
// libxmp's. Status 0 without a fault.
int cmd_wav_levels(int argc, char **argv);
// mod-seconds MODULE: the module's playing time in seconds, as libxmp
// reckons it (status 1 when libxmp cannot read it).
int cmd_mod_seconds(int argc, char **argv);

// Opens a 16-bit PCM WAV file and leaves it at its data (read to the end of
// the file: a capture cut short by the game's exit may carry a header whose
// length was never filled in). Null, after a FAIL line, when it cannot.
FILE *wav_open_data(const char *path, int *channels, int *rate);

// gui-text SHOT.pcx COLOUR TEXT: TEXT in Allegro's built-in font and palette
// colour COLOUR anywhere on the shot ("at X,Y"; status 1 when nowhere).
int cmd_gui_text(int argc, char **argv);

// wm-close WINDOW: sends the window the close request a window manager sends
// for its close button (WM_PROTOCOLS, WM_DELETE_WINDOW).
int cmd_wm_close(int argc, char **argv);
// held-signals PROGRAM [ARGS...]: runs PROGRAM (a path) with SIGTERM, SIGHUP
// and SIGINT blocked, so one sent right after the start is kept pending for
// the program's own handlers rather than ending it before its main runs.
int cmd_held_signals(int argc, char **argv);

// The scaled window (window.cpp). x-unscale WINDOW.ppm OUT.ppm SCALE X Y: an
// X capture of the whole window must show the 640 x 480 picture at SCALE with
// its top-left at X, Y (every SCALE x SCALE block one colour) and black
// everywhere else; OUT.ppm gets the picture at 1x (for x-shot). x-send WINDOW
// EVENT...: sends the window, with XSendEvent (all that a headless Wayland
// compositor's X server takes), one after the other: keys pressed and
// released ("F11", "alt+Return", "F10@300" held 300 ms) or only pressed or
// only released ("press:Return", "release:Return"), clicks at window
// points ("click:X,Y") and focus changes ("focus-out", "focus-in").
// x-capture WINDOW OUT.ppm: all of the window's picture, through its own
// pixmap (Composite), also where the window reaches past the screen's edge.
int cmd_x_unscale(int argc, char **argv);
int cmd_x_capture(int argc, char **argv);
// x-get WINDOW OUT.ppm: what the screen shows of the window (GetImage on it,
// as a screenshot tool takes it), in a few milliseconds; status 3 when the
// window is not all on the screen or cannot be read (another way may), and
// the tool ends by SIGALRM when the server has not answered in 10 s.
int cmd_x_get(int argc, char **argv);
int cmd_x_send(int argc, char **argv);
// Sets a 32-bit property of the root or a window, as a window manager does.
int cmd_x_set_prop(int argc, char **argv);
// Prints the _NET_WM_STATE requests sent to the root for SECONDS, as a
// window manager that ignores them would hear them.
int cmd_x_wm_requests(int argc, char **argv);
