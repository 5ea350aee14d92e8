// Front end: the push-button widget and the menu screens (title, start-game
// menu, options, credits).
#pragma once

#include <allegro.h>

// A framed push-button drawn straight onto the screen and polled by Clicked.
class Button {
 public:
  Button(const char *caption, int x1, int y1, int x2, int y2, int color1, int color2,
         BITMAP *bitmap);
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
