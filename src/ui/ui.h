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

extern Button *btn_new_game, *btn_exit;  // the title buttons, never released
extern Button *btn_start_game, *btn_high_scores, *btn_credits, *btn_options, *btn_prev_menu;

void create_title_buttons();
void title();
void DrawStartGameMenu();
void StartGameMenu();
void Options();
void ViewCredits();
