// skarn_e2e_tool: what the end-to-end scripts need to look inside the files
// the game reads and leaves behind, without trusting the game's own code.
// One command per file here; main.cpp dispatches on the first argument.
#pragma once

// pcx-title SHOT.pcx SKARN2.dat: the screenshot is a 640 x 480 8-bit PCX in
// the game palette showing the title picture (the title buttons aside).
int cmd_pcx_title(int argc, char **argv);

// hsc-dump FILE: prints the size and then one line per 24-byte record:
// "rank score wave name" (name up to its NUL, "<no NUL>" when it has none).
int cmd_hsc_dump(int argc, char **argv);

// dat-list FILE / dat-edit IN OUT OPERATION...: reads a data file object by
// object as raw bytes and writes it back changed (damaged on purpose).
int cmd_dat_list(int argc, char **argv);
int cmd_dat_edit(int argc, char **argv);
