// The push-button widget and its drawing helpers on the real screen: the hit
// test, the frame, shadowed text, how a button looks, and whole presses
// driven by a helper thread that moves the pointer and lets go of the button
// while Clicked holds the main thread, as the library's input thread would.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "x11/ui_fixture.h"

using ButtonTest = UiFixture;

// A point and what is expected there (a hit-test result or a pixel colour).
struct PointCase {
  const char *what;
  int x, y, expect;
};

TEST(MouseInBox, EdgeLinesAreOutsideAndOnlyTheOpenBoxIsInside) {
  const PointCase cases[] = {
      {"left edge line", 10, 30, 0},     {"right edge line", 30, 30, 0},
      {"top edge line", 20, 20, 0},      {"bottom edge line", 20, 40, 0},
      {"top-left corner", 10, 20, 0},    {"bottom-right corner", 30, 40, 0},
      {"left of the box", 9, 30, 0},     {"right of the box", 31, 30, 0},
      {"above the box", 20, 19, 0},      {"below the box", 20, 41, 0},
      {"first pixel inside", 11, 21, -1}, {"last pixel inside", 29, 39, -1},
      {"middle", 20, 30, -1},
  };
  for (const PointCase &c : cases) {
    mouse_x = c.x;
    mouse_y = c.y;
    EXPECT_EQ(mouseinbox(10, 20, 30, 40), c.expect) << c.what;
  }
  mouse_x = mouse_y = 0;
}

TEST_F(ButtonTest, FrameRingsAndCornersTakeTheirColours) {
  DrawFrame(100, 100, 140, 130, 3, 4);
  const PointCase cases[] = {
      {"outer top", 120, 100, 3},          {"outer bottom", 120, 130, 4},
      {"outer left", 100, 115, 3},         {"outer right", 140, 115, 4},
      {"inner top", 120, 101, 3},          {"inner bottom", 120, 129, 4},
      {"inner left", 101, 115, 3},         {"inner right", 139, 115, 4},
      {"outer bottom-left corner", 100, 130, 3}, {"outer top-right corner", 140, 100, 4},
      {"inner bottom-left corner", 101, 129, 3}, {"inner top-right corner", 139, 101, 4},
      {"outer top-left corner", 100, 100, 3},    {"outer bottom-right corner", 140, 130, 4},
      {"inside the rings untouched", 102, 102, 0}, {"outside untouched", 99, 115, 0},
  };
  for (const PointCase &c : cases) EXPECT_EQ(getpixel(screen, c.x, c.y), c.expect) << c.what;
}

// Every pixel: the text's own colour where a glyph is, the shadow colour one
// pixel down and right of it where no glyph covers, the background elsewhere.
TEST(ShadowText, TextOverItsShadowOneDownAndRight) {
  const char *str = "Ab#";
  for (bool centred : {false, true}) {
    BITMAP *ref = create_bitmap(64, 16);
    BITMAP *out = create_bitmap(64, 16);
    clear_bitmap(ref);
    clear_bitmap(out);
    textout_ex(ref, font, str, 0, 0, 1, -1);
    int left = 10;
    if (centred)
      Dtextout_centre(out, font, str, left + text_length(font, str) / 2, 4, 5, 6);
    else
      Dtextout(out, font, str, left, 4, 5, 6);
    int wrong = 0;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 64; x++) {
        int expect = 0;
        if (getpixel(ref, x - left, y - 4) == 1)
          expect = 5;
        else if (getpixel(ref, x - left - 1, y - 5) == 1)
          expect = 6;
        if (getpixel(out, x, y) != expect) wrong++;
      }
    EXPECT_EQ(wrong, 0) << (centred ? "Dtextout_centre" : "Dtextout");
    destroy_bitmap(ref);
    destroy_bitmap(out);
  }
}

TEST_F(ButtonTest, CaptionsAreCutAt27CharactersAndNeverOverrun) {
  const char *longest = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  Button b(longest, 0, 0, 10, 10, 255, 14, nullptr);
  EXPECT_EQ(std::string(b.name), std::string(longest, 27));
  EXPECT_EQ(b.pressed, 0);

  b.pressed = -1;
  b.ChangeName(longest);
  EXPECT_EQ(std::string(b.name), std::string(longest, 27));
  EXPECT_EQ(b.pressed, -1) << "a long caption ran over into the next field";

  b.ChangeName("27 characters fit exactly!!");
  EXPECT_STREQ(b.name, "27 characters fit exactly!!");
  Button none(nullptr, 0, 0, 10, 10, 255, 14, nullptr);
  EXPECT_STREQ(none.name, "");
}

TEST_F(ButtonTest, ConstructorStoresEdgesInFieldOrder) {
  Button b("x", 1, 2, 3, 4, 5, 6, nullptr);
  EXPECT_EQ(b.x1, 1);
  EXPECT_EQ(b.y1, 2);
  EXPECT_EQ(b.x2, 3);
  EXPECT_EQ(b.y2, 4);
  EXPECT_EQ(b.color1, 5);
  EXPECT_EQ(b.color2, 6);
  // The designed layout: four edges, two colours, the picture, the caption.
  int *first = &b.x1;
  EXPECT_EQ(&b.x2, first + 1);
  EXPECT_EQ(&b.y1, first + 2);
  EXPECT_EQ(&b.y2, first + 3);
}

TEST_F(ButtonTest, LookByStateAndKind) {
  BITMAP *face = bitmap_of(graphics, GFX_BUTTON_FACE);
  struct Case {
    const char *what;
    const char *caption;
    int pressed;
    int top_left, bottom_right;  // frame colours
    int face_colour_pixels;      // of the picture's colour inside the frame
  } cases[] = {
      {"captioned, raised", "Play Game", 0, 14, 255, 0},
      {"captioned, pressed", "Play Game", -1, 255, 14, 0},
      {"picture, raised", "", 0, 14, 255, -1},
      {"picture, pressed", "", -1, 255, 14, -1},
  };
  for (const Case &c : cases) {
    clear_bitmap(screen);
    Button b(c.caption, 145, 90, 285, 115, 255, 14, face);
    b.pressed = c.pressed;
    b.DrawButton();
    EXPECT_EQ(getpixel(screen, 145, 90), c.top_left) << c.what;
    EXPECT_EQ(getpixel(screen, 146, 91), c.top_left) << c.what;
    EXPECT_EQ(getpixel(screen, 285, 115), c.bottom_right) << c.what;
    EXPECT_EQ(getpixel(screen, 284, 114), c.bottom_right) << c.what;
    int inside = count_colour(147, 92, 283, 113, FACE_COLOUR);
    if (c.face_colour_pixels == 0) {
      EXPECT_EQ(inside, 0) << c.what << ": a captioned button showed its picture";
      EXPECT_EQ(getpixel(screen, 150, 95), COL_BUTTON_FACE) << c.what;
    } else {
      // The picture fills the face but for the caption-free frame: no text.
      EXPECT_EQ(inside, (283 - 147 + 1) * (113 - 92 + 1)) << c.what;
    }
  }
}

TEST_F(ButtonTest, CaptionIsCentredInTheRaisedOrPressedColour) {
  struct Case {
    int pressed, caption_colour, other_colour;
  } cases[] = {{0, 14, 255}, {-1, 255, 14}};
  for (const Case &c : cases) {
    clear_bitmap(screen);
    Button b("Play Game", 145, 90, 285, 115, 255, 14, nullptr);
    b.pressed = c.pressed;
    b.DrawButton();
    // Bounding box of the caption's pixels inside the two frame rings.
    int left = 999, right = -1, top = 999, bottom = -1, stray = 0;
    for (int y = 92; y <= 113; y++)
      for (int x = 147; x <= 283; x++) {
        int p = getpixel(screen, x, y);
        if (p == c.other_colour) stray++;
        if (p != c.caption_colour) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    EXPECT_EQ(stray, 0);
    // The 8-pixel font: top at 90 + (25 - 8) / 2 = 98, the text's 72 pixels
    // centred on 145 + 140 / 2 = 215.
    EXPECT_GE(top, 98);
    EXPECT_LE(bottom, 105);
    EXPECT_GE(left, 215 - 36);
    EXPECT_LE(right, 215 + 36);
    EXPECT_NEAR((left + right) / 2.0, 215, 2.0);
  }
}

// One scripted move of the helper thread: wait until the button shows the
// given state (or a short while when `wait` is NO_WAIT), then set the mouse.
constexpr int NO_WAIT = 1;
struct Move {
  int wait;
  int x, y, b;
};

struct PressCase {
  const char *what;
  int sound;
  int x, y, b;              // the mouse when Clicked is called
  std::vector<Move> moves;  // what the pointer does while the press is held
  int result;
  int clicks;
};

static bool wait_for_state(const Button &button, int state) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (*static_cast<const volatile int *>(&button.pressed) != state) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

TEST_F(ButtonTest, PressesFromStartToRelease) {
  // The button is 145..285 x 90..115; (200, 100) lies inside, (300, 100) off it.
  const PressCase cases[] = {
      {"press and release on the button", -1, 200, 100, 1, {{-1, 200, 100, 0}}, -1, 1},
      {"slide off, release off", -1, 200, 100, 1,
       {{-1, 300, 100, 1}, {0, 300, 100, 0}}, 0, 1},
      {"slide off and back, release on", -1, 200, 100, 1,
       {{-1, 300, 100, 1}, {0, 210, 100, 1}, {-1, 210, 100, 0}}, -1, 2},
      {"slide onto the edge line un-presses", -1, 200, 100, 1,
       {{-1, 285, 100, 1}, {0, 285, 100, 0}}, 0, 1},
      {"sound off: same click, no sound", 0, 200, 100, 1,
       {{-1, 300, 100, 1}, {0, 210, 100, 1}, {-1, 210, 100, 0}}, -1, 0},
      {"pointer moved while held, released on", -1, 200, 100, 1,
       {{NO_WAIT, 280, 110, 1}, {NO_WAIT, 280, 110, 0}}, -1, 1},
      {"right button ignored", -1, 200, 100, 2, {}, 0, 0},
      {"middle button ignored", -1, 200, 100, 4, {}, 0, 0},
      {"left press on the top edge line ignored", -1, 200, 90, 1, {}, 0, 0},
      {"left press outside ignored", -1, 300, 100, 1, {}, 0, 0},
      {"no button down", -1, 200, 100, 0, {}, 0, 0},
  };
  for (const PressCase &c : cases) {
    clear_bitmap(screen);
    sound_on = c.sound;
    Button b("Play Game", 145, 90, 285, 115, 255, 14, nullptr);
    mouse_x = c.x;
    mouse_y = c.y;
    mouse_b = c.b;
    bool on_time = true;
    std::thread pointer([&] {
      for (const Move &m : c.moves) {
        if (m.wait == NO_WAIT)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        else if (!wait_for_state(b, m.wait))
          on_time = false;  // let go anyway, so Clicked returns
        mouse_x = m.x;
        mouse_y = m.y;
        mouse_b = m.b;
      }
      if (c.moves.empty() || !on_time) mouse_b = 0;
    });
    int before = click_sounds_started;
    int result = b.Clicked();
    pointer.join();
    EXPECT_TRUE(on_time) << c.what << ": the button never showed the awaited state";
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(click_sounds_started - before, c.clicks) << c.what;
    EXPECT_EQ(b.pressed, 0) << c.what;
    if (!c.moves.empty()) {
      EXPECT_EQ(getpixel(screen, 145, 90), 14) << c.what << ": not redrawn raised";
      EXPECT_EQ(getpixel(screen, 285, 115), 255) << c.what << ": not redrawn raised";
    } else {
      EXPECT_EQ(count_colour(145, 90, 285, 115, 0), 141 * 26) << c.what << ": drew something";
    }
  }
}

TEST_F(ButtonTest, TitleButtonsTakeTheirCaptionsPlacesAndColours) {
  create_title_buttons();
  struct Case {
    Button *b;
    const char *caption;
    int x1, y1, x2, y2;
  } cases[] = {{btn_new_game, TXT_PLAY_GAME, 145, 90, 285, 115},
               {btn_exit, TXT_EXIT, 365, 90, 505, 115}};
  for (const Case &c : cases) {
    EXPECT_STREQ(c.b->name, c.caption);
    EXPECT_EQ(c.b->x1, c.x1);
    EXPECT_EQ(c.b->y1, c.y1);
    EXPECT_EQ(c.b->x2, c.x2);
    EXPECT_EQ(c.b->y2, c.y2);
    EXPECT_EQ(c.b->color1, 255);
    EXPECT_EQ(c.b->color2, 14);
    EXPECT_EQ(c.b->bitmap, graphics[GFX_TITLE_BUTTON_FACE].dat);
    // A real press and release in the middle of each completes a click.
    mouse_x = (c.x1 + c.x2) / 2;
    mouse_y = (c.y1 + c.y2) / 2;
    mouse_b = 1;
    std::thread release([&] {
      wait_for_state(*c.b, -1);
      mouse_b = 0;
    });
    EXPECT_EQ(c.b->Clicked(), -1) << c.caption;
    release.join();
  }
  delete btn_new_game;
  delete btn_exit;
  btn_new_game = btn_exit = nullptr;
}

// A press and release that both arrive between two polls never show in
// mouse_b; the mouse driver's callback reports them, and the next poll of
// the button under them counts the click once.
TEST_F(ButtonTest, ClicksShorterThanAPollStillCountOnce) {
  struct Case {
    const char *what;
    int down, up;              // callback flags of the press and the release
    int px, py, rx, ry;        // where the press and the release happened
    int wait_ms;               // between the release and the poll
    int on_a, on_b, again_a;   // polls: button A, then B, then A again
    int clicks;
  } cases[] = {
      {"tap on A", MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_LEFT_UP, 200, 100, 200, 100, 0, -1, 0, 0, 1},
      {"tap on B", MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_LEFT_UP, 400, 100, 400, 100, 0, 0, -1, 0, 1},
      {"tap between them", MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_LEFT_UP, 320, 100, 320, 100, 0, 0, 0,
       0, 0},
      {"tap on A's edge line", MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_LEFT_UP, 285, 100, 285, 100, 0, 0,
       0, 0, 0},
      {"pressed on A, released off", MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_LEFT_UP, 200, 100, 320, 100,
       0, 0, 0, 0, 0},
      {"tap long gone", MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_LEFT_UP, 200, 100, 200, 100, 250, 0, 0,
       0, 0},
      {"right-button tap", MOUSE_FLAG_RIGHT_DOWN, MOUSE_FLAG_RIGHT_UP, 200, 100, 200, 100, 0, 0, 0,
       0, 0},
  };
  sound_on = -1;
  Button a("A", 145, 90, 285, 115, 255, 14, nullptr);
  Button b("B", 365, 90, 505, 115, 255, 14, nullptr);
  for (const Case &c : cases) {
    forget_quick_click();
    mouse_b = 0;
    mouse_x = c.px;
    mouse_y = c.py;
    button_mouse_event(c.down);
    mouse_x = c.rx;
    mouse_y = c.ry;
    button_mouse_event(c.up);
    if (c.wait_ms) std::this_thread::sleep_for(std::chrono::milliseconds(c.wait_ms));
    int before = click_sounds_started;
    EXPECT_EQ(a.Clicked(), c.on_a) << c.what;
    EXPECT_EQ(b.Clicked(), c.on_b) << c.what;
    EXPECT_EQ(a.Clicked(), c.again_a) << c.what << ": one tap counted twice";
    EXPECT_EQ(click_sounds_started - before, c.clicks) << c.what;
    EXPECT_EQ(a.pressed, 0) << c.what;
  }
}

TEST_F(ButtonTest, ASlowClickIsNotCountedAgainAsAQuickOne) {
  forget_quick_click();
  Button a("A", 145, 90, 285, 115, 255, 14, nullptr);
  mouse_x = 200;
  mouse_y = 100;
  mouse_b = 1;
  button_mouse_event(MOUSE_FLAG_LEFT_DOWN);
  std::thread release([&] {
    wait_for_state(a, -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    mouse_b = 0;
    button_mouse_event(MOUSE_FLAG_LEFT_UP);
  });
  EXPECT_EQ(a.Clicked(), -1);
  release.join();
  EXPECT_EQ(a.Clicked(), 0) << "the release of a click already counted fired again";
}
