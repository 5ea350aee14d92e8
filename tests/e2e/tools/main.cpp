// Entry point of skarn_e2e_tool, the end-to-end tests' file inspector. Runs
// Allegro without a system driver: data files, PCX files and memory bitmaps
// work without a display.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "e2e_tool.h"

namespace {

struct Command {
  const char *name;
  int (*run)(int argc, char **argv);
  const char *usage;
};

const Command commands[] = {
    {"pcx-title", cmd_pcx_title, "pcx-title SHOT.pcx SKARN2.dat"},
    {"hsc-dump", cmd_hsc_dump, "hsc-dump FILE"},
    {"dat-list", cmd_dat_list, "dat-list FILE"},
    {"dat-edit", cmd_dat_edit,
     "dat-edit IN OUT (keep N | swap I J | replace NAME FILE | append TYPE FILE)..."},
    {"svg-dump", cmd_svg_dump, "svg-dump FILE"},
    {"hsc-write", cmd_hsc_write, "hsc-write FILE < 15 lines \"score wave name\""},
    {"gui-text", cmd_gui_text, "gui-text SHOT.pcx COLOUR TEXT"},
    {"x-shot", cmd_x_shot, "x-shot IN.ppm OUT.pcx SKARN2.dat"},
    {"text", cmd_text, "text SHOT.pcx DATAFILE FONT left|centre X Y COLOUR TEXT"},
    {"button", cmd_button,
     "button SHOT.pcx GRAPHICS.dat X1 Y1 X2 Y2 (caption TEXT | picture INDEX)"},
    {"picture", cmd_picture, "picture SHOT.pcx DATAFILE INDEX X Y masked|opaque MIN_PERCENT"},
    {"diff", cmd_diff, "diff A.pcx B.pcx [X1 Y1 X2 Y2]"},
    {"scene", cmd_scene, "scene SHOT.pcx SKARN2.dat"},
    {"scenes", cmd_scenes, "scenes SKARN2.dat SHOT.pcx..."},
    {"wav-bursts", cmd_wav_bursts, "wav-bursts FILE.wav [GAP_MS [LEVEL]]"},
    {"wm-close", cmd_wm_close, "wm-close WINDOW"},
    {"held-signals", cmd_held_signals, "held-signals PROGRAM [ARGS...]"},
    {"wav-music", cmd_wav_music, "wav-music CAPTURE.wav MODULE"},
    {"wav-levels", cmd_wav_levels, "wav-levels CAPTURE.wav MODULE [FROM_SECONDS]"},
    {"mod-seconds", cmd_mod_seconds, "mod-seconds MODULE"},
    {"x-unscale", cmd_x_unscale, "x-unscale WINDOW.ppm OUT.ppm SCALE X Y"},
    {"x-capture", cmd_x_capture, "x-capture WINDOW OUT.ppm"},
    {"x-get", cmd_x_get, "x-get WINDOW OUT.ppm"},
    {"x-send", cmd_x_send,
     "x-send WINDOW ([press:|release:][alt+]KEYSYM[@MS] | click:X,Y | focus-out | focus-in)..."},
    {"x-set-prop", cmd_x_set_prop, "x-set-prop root|WINDOW NAME WINDOW|CARDINAL|ATOM VALUE..."},
    {"x-wm-requests", cmd_x_wm_requests, "x-wm-requests SECONDS"},
};

void usage() {
  fprintf(stderr, "usage:\n");
  for (const Command &c : commands) fprintf(stderr, "  skarn_e2e_tool %s\n", c.usage);
  fprintf(stderr, "  skarn_e2e_tool all [not] COMMAND ARGS... [-- [not] COMMAND ARGS...]...\n");
}

int run(int argc, char **argv) {
  for (const Command &c : commands) {
    if (strcmp(argv[0], c.name) == 0) return c.run(argc - 1, argv + 1);
  }
  usage();
  return 2;
}

// all: the commands one after the other in this one process, up to the first
// that fails, whose status is the answer; "not COMMAND" passes where COMMAND
// fails with status 1 (a check that finds nothing) and fails where it
// passes. The tests check a screen a dozen ways and poll it many times a
// second; a process for each check cost more than the checks, and the files
// they read are read once (shots.cpp).
int run_all(int argc, char **argv) {
  // The steps, each as [begin, end) of argv; an empty one is a mistake in
  // the test, not a pass.
  std::vector<std::pair<int, int>> steps;
  for (int i = 0, begin = 0; i <= argc; i++) {
    if (i < argc && strcmp(argv[i], "--") != 0) continue;
    if (i < argc) argv[i] = nullptr;  // each command sees its own arguments only
    const int start = begin < i && strcmp(argv[begin], "not") == 0 ? begin + 1 : begin;
    if (start == i) {
      usage();
      return 2;
    }
    steps.emplace_back(begin, i);
    begin = i + 1;
  }
  for (const auto &[begin, end] : steps) {
    const bool negated = strcmp(argv[begin], "not") == 0;
    const int start = negated ? begin + 1 : begin;
    int status = run(end - start, argv + start);
    if (negated && status <= 1) status = 1 - status;
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    usage();
    return 2;
  }
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    fprintf(stderr, "skarn_e2e_tool: cannot start Allegro\n");
    return 2;
  }
  set_color_depth(8);
  set_color_conversion(COLORCONV_NONE);
  const int status = strcmp(argv[1], "all") == 0 ? run_all(argc - 2, argv + 2) : run(argc - 1, argv + 1);
  forget_read_files();
  return status;
}
END_OF_MAIN()
