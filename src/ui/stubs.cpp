// Placeholder definitions until the front end lands.
#include "ui/ui.h"
#include "shell/shell.h"
// Gives the button class and the menu screens bodies that do nothing, except that the two title
// buttons are created and the title picture is copied to the screen. Clicked answers 0 to each
// poll, so code that waits on a button sees no press.
Button *btn_new_game, *btn_exit;
Button *btn_start_game, *btn_high_scores, *btn_credits, *btn_options, *btn_prev_menu;
// Arguments come as left, top, right, bottom: 145, 90, 285, 115 gives x1 145, y1 90, x2 285, y2
// 115.
Button::Button(const char *, int a, int b, int c, int d, int e, int f, BITMAP *g)
    : x1(a), x2(c), y1(b), y2(d), color1(e), color2(f), bitmap(g), name{}, pressed(0) {}
void Button::ChangeName(const char *) {}
void Button::DrawButton() {}
int Button::Clicked() { return 0; }
void DrawFrame(int, int, int, int, int, int) {}
void Dtextout(BITMAP *, FONT *, const char *, int, int, int, int) {}
void Dtextout_centre(BITMAP *, FONT *, const char *, int, int, int, int) {}
int mouseinbox(int, int, int, int) { return 0; }
void create_title_buttons() {
  btn_new_game = new Button("Play Game", 145, 90, 285, 115, 255, 14, nullptr);
  btn_exit = new Button("Exit", 365, 90, 505, 115, 255, 14, nullptr);
}
void title() { blit(static_cast<BITMAP *>(data[TITLE_PICTURE].dat), screen, 0, 0, 0, 0, 640, 480); }
void DrawStartGameMenu() {}
void StartGameMenu() {}
void Options() {}
void ViewCredits() {}
