// Front end: the push-button widget and the menu screens (title, start-game
// menu, options, credits).
#pragma once

#include <allegro.h>

// A button's box on the screen: left, top, right and bottom, all inside.
struct ButtonBox {
  int x1, y1, x2, y2;
};

// A framed push-button drawn straight onto the screen and polled by Clicked.
class Button {
 public:
  Button(const char *caption, int x1, int y1, int x2, int y2, int color1, int color2,
         BITMAP *bitmap);
  Button(const char *caption, const ButtonBox &box, int dark, int light, BITMAP *face)
      : Button(caption, box.x1, box.y1, box.x2, box.y2, dark, light, face) {}
  void ChangeName(const char *caption);
  void DrawButton();
  int Clicked();

  int x1, x2, y1, y2;
  int color1, color2;
  BITMAP *bitmap;
  char name[28];
  int pressed;
};

void DrawFrame(int x1, int y1, int x2, int y2, int c1, int c2);
void Dtextout(BITMAP *bmp, FONT *f, const char *str, int x, int y, int c1, int c2);
void Dtextout_centre(BITMAP *bmp, FONT *f, const char *str, int x, int y, int c1, int c2);
int mouseinbox(int x1, int y1, int x2, int y2);

// The menu pages' background (page.cpp), shared with the records screens:
// fill_with_tile covers a screen rectangle with graphics[GFX_TILE], anchored
// at the screen's corner; draw_tiled_page tiles the whole screen inside a
// one-pixel COL_BORDER frame. Both leave the solid drawing mode set.
void fill_with_tile(int x1, int y1, int x2, int y2);
void draw_tiled_page();

extern Button *btn_new_game, *btn_exit;  // the title buttons, never released
extern Button *btn_start_game, *btn_high_scores, *btn_credits, *btn_options, *btn_prev_menu;

void create_title_buttons();
void title();
void DrawStartGameMenu();
void StartGameMenu();
void Options();
void ViewCredits();

// Texts the front end shows; tests compare against the same constants.
#define TXT_PLAY_GAME "Play Game"
#define TXT_EXIT "Exit"
#define TXT_START_GAME "Start Game"
#define TXT_HIGH_SCORES "View High Scores"
#define TXT_CREDITS "Credits"
#define TXT_GAME_OPTIONS "Game Options"
#define TXT_PREV_MENU "Previous Menu"
#define TXT_VERSION_BANNER "Skarnovellarium v2.5"
#define TXT_VERSION_NOTICE "An original game. Free to play and share."
#define TXT_OPTIONS_TITLE "O P T I O N S"
#define TXT_OPTIONS_EXIT "E x i t"
#define TXT_SOUND_ON "Sound On"
#define TXT_SOUND_OFF "Sound Off"
#define TXT_MUSIC_ON "Music On"
#define TXT_MUSIC_OFF "Music Off"
#define TXT_SOUND_VOLUME "Sound Volume"
#define TXT_MUSIC_VOLUME "Music Volume"

// The options screen's buttons, placed here once for the screen and its tests
// (tests/x11/ui_options_test.cpp; end to end through numbers.sh, made by
// tests/e2e/CMakeLists.txt: is_options in tests/e2e/menus_lib.sh and the
// clicks of tests/e2e/menus_options.sh). Free room: below y 230 and above
// the exit button at 400.
constexpr ButtonBox OPTIONS_EXIT{215, 400, 425, 430};
constexpr ButtonBox OPTIONS_SOUND_SWITCH{80, 100, 290, 130};
constexpr ButtonBox OPTIONS_MUSIC_SWITCH{350, 100, 560, 130};
constexpr ButtonBox OPTIONS_SOUND_DOWN{80, 200, 110, 230};
constexpr ButtonBox OPTIONS_SOUND_READOUT{111, 200, 259, 230};
constexpr ButtonBox OPTIONS_SOUND_UP{260, 200, 290, 230};
constexpr ButtonBox OPTIONS_MUSIC_DOWN{350, 200, 380, 230};
constexpr ButtonBox OPTIONS_MUSIC_READOUT{381, 200, 529, 230};
constexpr ButtonBox OPTIONS_MUSIC_UP{530, 200, 560, 230};
