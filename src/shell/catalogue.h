// The catalogue of the three data files: which object stands at which
// position, of which type and (where the game copies a fixed area) of which
// least size. The asset generator writes exactly this, start-up validates
// loaded files against it, and the game reads data[N], graphics[N] and
// sounds[N] through these names, so a position is written down only here.
//
// The end-to-end scripts read these names too (tests/e2e/CMakeLists.txt makes
// numbers.sh of every `constexpr int NAME = N;` below). Tests that hold a
// position or an entry by its number on purpose are named beside each group:
// a change there is made in the test as well.
#pragma once

#include <allegro.h>

// ---- skarn2.dat (global `data`) -------------------------------------------
// Free: 99 and 107 (OBJ_ANY). Both are taken by
// DataFileCheck.UnusedPositionsMayHoldAnything (tests/unit/shell_datafile_test.cpp,
// a bitmap at 99 and a font at 107): an object put there moves that test to
// another free position, or to new ones past the end.
// Held by number in: the expected messages of tests/unit/shell_datafile_test.cpp
// (0, 100, 103, 104, 106, 108; the count 109), tests/e2e/damaged_data_file.sh
// (103) and tests/e2e/datafile_listing.sh (the count 109).
constexpr int ROCK_FIRST = 0;       // 5 kinds x 18 rotation frames, RLE sprites
constexpr int ROCK_KINDS = 5;
constexpr int ROCK_FRAMES = 18;
constexpr int SND_ROCK_HIT = 90;    // a rock destroyed by the bullet
constexpr int CREDITS_PICTURE = 91; // 640 x 480 bitmap behind the credits
constexpr int FLAME_FIRST = 92;     // 7 frames of the thrust flame
constexpr int FLAME_FRAMES = 7;
constexpr int GAME_PALETTE = 100;
constexpr int OVERLAY = 101;        // masked bitmap over the playfield
constexpr int FONT_PAUSE = 102;     // "Paused"
constexpr int SHIP = 103;
constexpr int BULLET = 104;
constexpr int SND_SHOT = 105;       // a bullet fired
constexpr int FONT_STATUS = 106;    // status line, pause hint, quit question
constexpr int TITLE_PICTURE = 108;  // 640 x 480 bitmap of the title screen
constexpr int DATA_COUNT = 109;     // positions 0..108 must all exist

// ---- graphics.dat (global `graphics`) -------------------------------------
// Free: 0, 3, 6, 8 to 18, 20, 22 and 24 (OBJ_ANY). 0 stays free for
// tests/unit/reliability_datafile_test.cpp (objects of any kind put there).
// Held by number in: tests/unit/reliability_datafile_test.cpp (2: the arrow
// face's 8-bit rule), tests/e2e/damaged_data_file.sh (20, missing) and
// tests/e2e/datafile_listing.sh (the count 26).
constexpr int GFX_BUTTON_FACE = 1;       // given to captioned menu buttons
constexpr int GFX_ARROW_DOWN = 2;        // 30 x 30 face: lowers a volume
constexpr int GFX_ARROW_UP = 4;          // 30 x 30 face: raises a volume
constexpr int GFX_TITLE_BUTTON_FACE = 5; // given to the two title buttons
constexpr int GFX_FONT_TITLE = 7;        // large screen titles
constexpr int GFX_FONT_CAPTION = 19;     // button captions and labels
constexpr int GFX_MENU_PICTURE = 21;     // masked, top of the start-game menu
constexpr int GFX_FONT_TABLE = 23;       // monospaced: table, name, credits
constexpr int GFX_TILE = 25;             // background pattern tile
constexpr int GRAPHICS_COUNT = 26;       // positions 0..25 must all exist

// ---- sounds.dat (global `sounds`) -----------------------------------------
// Free: 1, 2, 3 and 5 (OBJ_ANY). 1 stays free for
// HostileDataFiles.AnObjectTypedAsTheEndMarkerIsRefused
// (tests/unit/reliability_datafile_test.cpp). Held by number in
// tests/e2e/datafile_listing.sh (the count 7).
constexpr int SND_CLICK = 0;
constexpr int SND_HIGH_SCORE = 4;
constexpr int SND_TYPE = 6;
constexpr int SOUNDS_COUNT = 7;          // positions 0..6 must all exist
#define THEME_OBJECT_NAME "THEME"        // the module, found by name
#define THEME_PATH "sounds.dat #THEME"   // as the game opens it

// What must stand at a position. OBJ_ANY positions are never read by the game
// but must exist so that the positions after them keep their numbers.
enum CatalogueKind { OBJ_ANY, OBJ_BITMAP, OBJ_RLE_SPRITE, OBJ_FONT, OBJ_PALETTE, OBJ_SAMPLE };

struct CatalogueEntry {
  CatalogueKind kind;
  int min_w, min_h;  // least size for bitmaps the game copies a fixed area of
};

struct CatalogueFile {
  const char *name;  // file name in the working folder
  int count;         // positions 0..count-1 must exist
};

constexpr CatalogueFile CATALOGUE_DATA{"skarn2.dat", DATA_COUNT};
constexpr CatalogueFile CATALOGUE_GRAPHICS{"graphics.dat", GRAPHICS_COUNT};
constexpr CatalogueFile CATALOGUE_SOUNDS{"sounds.dat", SOUNDS_COUNT};

// The entry for position `index` of each file (OBJ_ANY where nothing is read).
constexpr CatalogueEntry catalogue_data(int index) {
  if (index >= ROCK_FIRST && index < ROCK_FIRST + ROCK_KINDS * ROCK_FRAMES) return {OBJ_RLE_SPRITE, 0, 0};
  if (index >= FLAME_FIRST && index < FLAME_FIRST + FLAME_FRAMES) return {OBJ_RLE_SPRITE, 0, 0};
  switch (index) {
    case SND_ROCK_HIT: case SND_SHOT: return {OBJ_SAMPLE, 0, 0};
    case CREDITS_PICTURE: case TITLE_PICTURE: return {OBJ_BITMAP, 640, 480};
    case GAME_PALETTE: return {OBJ_PALETTE, 0, 0};
    case OVERLAY: return {OBJ_BITMAP, 0, 0};
    case FONT_PAUSE: case FONT_STATUS: return {OBJ_FONT, 0, 0};
    case SHIP: case BULLET: return {OBJ_RLE_SPRITE, 0, 0};
    default: return {OBJ_ANY, 0, 0};
  }
}

constexpr CatalogueEntry catalogue_graphics(int index) {
  switch (index) {
    case GFX_BUTTON_FACE: case GFX_TITLE_BUTTON_FACE: case GFX_MENU_PICTURE: case GFX_TILE:
      return {OBJ_BITMAP, 0, 0};
    case GFX_ARROW_DOWN: case GFX_ARROW_UP: return {OBJ_BITMAP, 30, 30};
    case GFX_FONT_TITLE: case GFX_FONT_CAPTION: case GFX_FONT_TABLE: return {OBJ_FONT, 0, 0};
    default: return {OBJ_ANY, 0, 0};
  }
}

constexpr CatalogueEntry catalogue_sounds(int index) {
  switch (index) {
    case SND_CLICK: case SND_HIGH_SCORE: case SND_TYPE: return {OBJ_SAMPLE, 0, 0};
    default: return {OBJ_ANY, 0, 0};
  }
}

// The three files with their catalogues, in start-up order.
struct DataFileCatalogue {
  const CatalogueFile *file;
  CatalogueEntry (*entry)(int);
};
constexpr DataFileCatalogue DATA_FILE_CATALOGUES[] = {
    {&CATALOGUE_DATA, catalogue_data},
    {&CATALOGUE_GRAPHICS, catalogue_graphics},
    {&CATALOGUE_SOUNDS, catalogue_sounds},
};

// Allegro's datafile type id for a kind (0 for OBJ_ANY).
constexpr int catalogue_type_id(CatalogueKind kind) {
  switch (kind) {
    case OBJ_BITMAP: return DAT_BITMAP;
    case OBJ_RLE_SPRITE: return DAT_RLE_SPRITE;
    case OBJ_FONT: return DAT_FONT;
    case OBJ_PALETTE: return DAT_PALETTE;
    case OBJ_SAMPLE: return DAT_SAMPLE;
    default: return 0;
  }
}

// Palette indices the code draws with by number.
// Their colours are set in build_palette, tools/gen/art/palette.cpp.
// Free: none. Every entry belongs to a role here or to a ramp of
// tools/gen/art/palette.h that the pictures are shaded along; a new colour
// takes an index that already has it (see docs/architecture.md).
// Held by number in: the screen tests of tests/x11 (records_screen_test.cpp
// and the ui_*_test.cpp files read colours such as 15 and 255 by number).
constexpr int COL_BUTTON_FACE = 1;
constexpr int COL_NAME_BOX_TITLE = 5;
constexpr int COL_PAUSE = 7;
constexpr int COL_STAR_DIM = 8;     // the farthest star (depth 7)
constexpr int COL_STAR_BRIGHT = 15; // the nearest star (depth 0); depth d is 15 - d
constexpr int COL_STATUS = 11;
constexpr int COL_BUTTON_LIGHT = 14;
constexpr int COL_TEXT = 15;
constexpr int COL_EXPLOSION_FIRST = 18;
constexpr int COL_EXPLOSION_LAST = 38;
constexpr int COL_BORDER = 29;
constexpr int COL_BOX_BORDER = 142;
constexpr int COL_BUTTON_DARK = 255;
constexpr int COL_CREDITS = 255;
