// The title screen and the start-game menu: what they draw, and the two ways
// out of the menu (its "Previous Menu" button and Esc), driven by a helper
// thread while the menu's loop runs on the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "x11/ui_fixture.h"

using MenuTest = UiFixture;

TEST_F(MenuTest, TitleShowsItsPictureAndBothButtons) {
  create_title_buttons();
  title();
  EXPECT_EQ(getpixel(screen, 10, 10), PICTURE_COLOUR);
  EXPECT_EQ(getpixel(screen, 600, 470), PICTURE_COLOUR);
  for (Button *b : {btn_new_game, btn_exit}) {
    EXPECT_EQ(getpixel(screen, b->x1, b->y1), COL_BUTTON_LIGHT) << b->name;
    EXPECT_EQ(getpixel(screen, b->x2, b->y2), COL_BUTTON_DARK) << b->name;
    EXPECT_EQ(getpixel(screen, b->x1 + 3, b->y1 + 3), COL_BUTTON_FACE) << b->name;
  }
  delete btn_new_game;
  delete btn_exit;
  btn_new_game = btn_exit = nullptr;
}

static void make_menu_buttons() {
  btn_start_game = new Button(TXT_START_GAME, 50, 140, 290, 170, 255, 14, nullptr);
  btn_high_scores = new Button(TXT_HIGH_SCORES, 350, 140, 590, 170, 255, 14, nullptr);
  btn_credits = new Button(TXT_CREDITS, 200, 200, 440, 230, 255, 14, nullptr);
  btn_options = new Button(TXT_GAME_OPTIONS, 50, 260, 290, 290, 255, 14, nullptr);
  btn_prev_menu = new Button(TXT_PREV_MENU, 350, 260, 590, 290, 255, 14, nullptr);
}

TEST_F(MenuTest, MenuPageTileBorderPictureButtonsAndBanner) {
  make_menu_buttons();
  DrawStartGameMenu();
  struct Case {
    const char *what;
    int x, y, expect;
  } cases[] = {
      {"border top-left", 0, 0, COL_BORDER},
      {"border bottom-right", 639, 479, COL_BORDER},
      {"tile", 5, 5, TILE_COLOUR},
      {"tile bottom-right", 638, 478, TILE_COLOUR},
      {"menu picture", 140, 30, PICTURE_COLOUR},
      {"start game face", 60, 145, COL_BUTTON_FACE},
      {"credits face", 210, 205, COL_BUTTON_FACE},
      {"previous menu raised", 590, 290, COL_BUTTON_DARK},
  };
  for (const Case &c : cases) EXPECT_EQ(getpixel(screen, c.x, c.y), c.expect) << c.what;

  // The version banner stands in the free band below the buttons, inside the
  // border, in colour 15 on the tile.
  EXPECT_GT(count_colour(1, 300, 638, 478, COL_TEXT), 0) << "no banner";
  EXPECT_EQ(count_colour(1, 1, 638, 299, COL_TEXT), 0) << "text among the buttons";
  delete btn_start_game;
  delete btn_high_scores;
  delete btn_credits;
  delete btn_options;
  delete btn_prev_menu;
}

TEST_F(MenuTest, PreviousMenuAndEscLeaveTheMenuAndItsButtonsGo) {
  for (bool by_esc : {false, true}) {
    std::thread player([&] {
      wait_until_faded_in();
      if (by_esc) {
        key[KEY_ESC] = 1;
        return;
      }
      mouse_x = 470;
      mouse_y = 275;
      mouse_b = 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      mouse_b = 0;
    });
    StartGameMenu();
    player.join();
    key[KEY_ESC] = 0;
    EXPECT_EQ(btn_start_game, nullptr);
    EXPECT_EQ(btn_prev_menu, nullptr);
    EXPECT_EQ(btn_high_scores, nullptr);
    EXPECT_EQ(btn_credits, nullptr);
    EXPECT_EQ(btn_options, nullptr);
  }
}
