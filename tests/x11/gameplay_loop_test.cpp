// The game loop around the tick: the catch-up of due ticks and the wave after
// each, the end-of-game test, the tick counter, the pause and the quit
// question (their waits drop the ticks that fell due meanwhile), the frame
// of the pass that ends a game, and a whole game ended by Esc and Y. Keys that the loop reads with readkey come from a
// scripted keyboard installed through the library's keyboard hooks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

#include "records/records.h"
#include "x11/gameplay_world.h"

namespace {

using Clock = std::chrono::steady_clock;

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

// One key, offered from a given moment on; reading it may also hold a key
// down in key[], as a real key press would. The waits empty the buffer
// (clear_keybuf reads through these hooks) before they wait for a key, so on
// a busy machine the key can be due before that and be thrown away; it is
// then offered again every REOFFER_MS, as a player would press it again,
// rather than leave the wait hanging.
constexpr long long REOFFER_MS = 500;
std::atomic<long long> key_due{-1};
std::atomic<int> key_code{0};
std::atomic<int> key_held_on_read{-1};

int scripted_keypressed() {
  const long long due = key_due.load();
  return (due >= 0 && now_ms() >= due) ? TRUE : FALSE;
}

int scripted_readkey() {
  while (!scripted_keypressed()) rest(1);
  key_due = now_ms() + REOFFER_MS;
  if (key_held_on_read >= 0) key[key_held_on_read] = 1;
  return key_code;
}

void offer_key(int code, int after_ms, int held = -1) {
  key_code = code;
  key_held_on_read = held;
  key_due = now_ms() + after_ms;
}

class LoopTest : public GameplayWorld {
 protected:
  void SetUp() override {
    GameplayWorld::SetUp();
    key_due = -1;
    install_keyboard_hooks(scripted_keypressed, scripted_readkey);
    prepare_frame();
  }
  void TearDown() override {
    remove_int(game_timer);
    install_keyboard_hooks(nullptr, nullptr);
    key_due = -1;
    GameplayWorld::TearDown();
  }
};

int count_colour(BITMAP *bmp, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) n += getpixel(bmp, x, y) == colour;
  return n;
}

// Pixels of the status line's health text for `health` that the screen
// does not show (0: the screen's status line reads that health).
int health_ink_missing(int health) {
  char want[32];
  snprintf(want, sizeof want, FMT_HEALTH, health);
  FONT *f = font_of(data, FONT_STATUS);
  BITMAP *ref = create_bitmap(SCREEN_W, 1 + text_height(f));
  clear_bitmap(ref);
  textout_ex(ref, f, want, 510, 1, COL_STATUS, -1);
  int missing = 0;
  for (int y = 0; y < ref->h; y++)
    for (int x = 0; x < SCREEN_W; x++)
      missing += getpixel(ref, x, y) == COL_STATUS && getpixel(screen, x, y) != COL_STATUS;
  destroy_bitmap(ref);
  return missing;
}

}  // namespace

TEST_F(LoopTest, CatchUpRunsEveryDueTickAndNoMore) {
  star[0] = Star{0, 100, 50};
  game_time = 5;
  run_due_ticks();
  EXPECT_EQ(star[0].y, 55);
  EXPECT_EQ(game_time.load(), 0);
  run_due_ticks();
  EXPECT_EQ(star[0].y, 55) << "nothing due, nothing run";
}

TEST_F(LoopTest, WaveFollowsTheScoreAfterEveryTick) {
  struct Case {
    int score, expect_wave;
  } cases[] = {
      {0, 1},           {9999, 1},          {10000, 2},          {10005, 2},
      {19999, 2},       {20000, 3},         {1980000, 199},      {1989999, 199},
      {1990000, 200},   {INT_MAX, 214749},  {-9999, 1},          {-10000, 0},
      {INT_MIN, -214747},
  };
  for (const Case &c : cases) {
    player.score = c.score;
    player.wave = 77;  // as a loaded saved game might hold it
    game_time = 1;
    run_due_ticks();
    EXPECT_EQ(player.wave, c.expect_wave) << "score " << c.score;
  }
}

TEST_F(LoopTest, TheHitThatPassesTenThousandMakesWaveTwoAtOnce) {
  player.score = 9990;
  bullet_flag = -1;
  x_bullet = 500;
  y_bullet = 206;
  rock[0] = Rock{500, 200, 1, -1, 0};
  game_time = 1;
  run_due_ticks();
  EXPECT_EQ(player.score, 10005);
  EXPECT_EQ(player.wave, 2);
}

TEST_F(LoopTest, CatchUpGoesOnAfterHealthIsGone) {
  player.health = 1;
  rock[0] = Rock{pos >> 3, SCREEN_H - 42 - 10, 1, -1, 0};
  game_time = 5;
  run_due_ticks();
  EXPECT_EQ(game_time.load(), 0);
  EXPECT_EQ(player.health, -4) << "all five due ticks ran, each with the rock overlapping";
}

TEST_F(LoopTest, OnlyHealthEndsTheGame) {
  struct Case {
    int health, wave, expect;
  } cases[] = {
      {100, 1, 0},  {1, 1, 0},    {1, 199, 0},  {100, 199, 0},   {100, 200, 0},
      {0, 1, -1},   {-1, 1, -1},  {0, 199, -1}, {INT_MIN, 5, -1}, {INT_MAX, 199, 0},
  };
  for (const Case &c : cases) {
    player.health = c.health;
    player.wave = c.wave;
    EXPECT_EQ(game_is_over(), c.expect) << "health " << c.health << ", wave " << c.wave;
  }
}

TEST_F(LoopTest, WaveOneNinetyNineDoesNotEndThePass) {
  player = Player{1985000, 50, 199};
  // A pass that took wave 199 for the end would go into the high-score entry
  // and wait there for a name: stop before that.
  ASSERT_EQ(game_is_over(), 0);
  player.wave = 1;
  game_time = 3;
  EXPECT_EQ(game_pass(), -1);
  EXPECT_EQ(player.wave, 199);
  EXPECT_EQ(player.health, 50);
  EXPECT_EQ(game_is_over(), 0);
  // The next pass waits for a tick from the timer.
  install_int(game_timer, 6400 / SCREEN_W);
  EXPECT_EQ(game_pass(), -1) << "and the next pass goes on as well";
}

TEST_F(LoopTest, ThePassThatEndsTheGameDrawsItsFrameHoweverSoonAfterTheLast) {
  // A score of 0 makes no entry in the default table, so no name box waits.
  default_high_scores();
  struct Case {
    const char *what;
    int gap_ms, health, expect_shown;
  } cases[] = {
      {"the game ends 0 ms after a frame", 0, 2, 0},
      {"the game ends 10 ms after a frame", 10, 2, 0},
      {"the game goes on 0 ms after a frame: no frame yet", 0, 3, 2},
  };
  for (const Case &c : cases) {
    player.health = c.health;
    // A rock on the ship takes one health a tick while it overlaps.
    rock[0] = Rock{ship_x(), SCREEN_H - 42 - 10, 1, -1, 0};
    for (Star &st : star) st.y = SCREEN_H / 2;  // none near the status line
    clear_bitmap(screen);
    // The first pass comes long after any frame, so it draws.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    game_time = 1;
    ASSERT_EQ(game_pass(), -1) << c.what;
    const Clock::time_point drawn = Clock::now();
    ASSERT_EQ(health_ink_missing(c.health - 1), 0) << c.what << ": the first pass drew";
    std::this_thread::sleep_for(std::chrono::milliseconds(c.gap_ms));
    game_time = 1;
    EXPECT_EQ(game_pass(), -1) << c.what;
    const auto apart = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - drawn);
    EXPECT_EQ(player.health, c.health - 2) << c.what;
    // The cap holds for a pass that does not end the game, but only a pass
    // that came within the refresh period shows it (a busy machine may
    // have held the test up longer).
    if (c.expect_shown > 0 && apart.count() >= 14) continue;
    EXPECT_EQ(health_ink_missing(c.expect_shown), 0)
        << c.what << ": the screen shows health " << c.expect_shown << " (passes " << apart.count()
        << " ms apart)";
    EXPECT_GT(health_ink_missing(1), 0) << c.what << ": and not health 1";
  }
}

TEST_F(LoopTest, APassWhoseTicksSawAControlChangeDrawsDespiteTheCap) {
  // The first pass draws (the frame before is old) and its tick reads the
  // controls before; the screen is then cleared, and the next pass at once
  // after it either draws again (a frame shows everywhere) or leaves it.
  struct Case {
    const char *what;
    int k;
    bool before, after, expect_drawn;
  } cases[] = {
      {"Space goes down", KEY_SPACE, false, true, true},
      {"Space goes up", KEY_SPACE, true, false, true},
      {"Right goes down", KEY_RIGHT, false, true, true},
      {"Space held", KEY_SPACE, true, true, false},
      {"nothing held", KEY_SPACE, false, false, false},
      {"A, no control, goes down", KEY_A, false, true, false},
  };
  for (const Case &c : cases) {
    key[c.k] = c.before;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    game_time = 1;
    ASSERT_EQ(game_pass(), -1) << c.what;
    const Clock::time_point drawn = Clock::now();
    clear_bitmap(screen);
    key[c.k] = c.after;
    game_time = 1;
    ASSERT_EQ(game_pass(), -1) << c.what;
    const auto apart = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - drawn);
    key[c.k] = 0;
    const int shown =
        SCREEN_W * SCREEN_H - count_colour(screen, 0, 0, SCREEN_W - 1, SCREEN_H - 1, 0);
    if (c.expect_drawn) {
      EXPECT_GT(shown, 0) << c.what << ": the answer waited for the refresh";
    } else if (apart.count() < 14) {
      // Only a pass within the refresh period shows the cap (a busy
      // machine may have held the test up longer).
      EXPECT_EQ(shown, 0) << c.what << ": drawn " << apart.count() << " ms after the last frame";
    }
  }
}

TEST_F(LoopTest, APassWithNoTickDueWaitsForTheNextTickAndRunsIt) {
  // Drawing again with nothing due would only show the same frame once more.
  star[0] = Star{0, 100, 50};
  game_time = 0;
  install_int(game_timer, 6400 / SCREEN_W);
  EXPECT_EQ(game_pass(), -1);
  remove_int(game_timer);
  EXPECT_GT(star[0].y, 50) << "the pass drew without running a tick";
}

TEST_F(LoopTest, TimerCountsOneTickEveryTenMilliseconds) {
  game_time = 0;
  game_timer();
  game_timer();
  EXPECT_EQ(game_time.load(), 2);
  game_time = 0;
  install_int(game_timer, 6400 / SCREEN_W);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  remove_int(game_timer);
  const int counted = game_time.load();
  EXPECT_GE(counted, 10);  // 30 at 10 ms; not 3 (100 ms) nor 300 (1 ms)
  EXPECT_LE(counted, 100);
}

TEST_F(LoopTest, PauseDropsTheTicksOfItsWait) {
  star[0] = Star{0, 100, 50};
  install_int(game_timer, 6400 / SCREEN_W);
  offer_key((KEY_C << 8) | 'c', 200, KEY_C);
  const long long start = now_ms();
  pause_game();
  const int due = game_time.load();
  run_due_ticks();
  EXPECT_GE(now_ms() - start, 190);
  // A starved timer thread may deliver a few late ticks at once; twenty
  // would be due if the pause kept them.
  EXPECT_LE(due, 5) << "the ticks of the pause are not run";
  EXPECT_LE(star[0].y, 55);
  EXPECT_STREQ(pausetxt, TXT_PAUSED);
  EXPECT_STREQ(pausetxt2, TXT_PAUSE_HINT);
  EXPECT_GT(count_colour(screen, 0, SCREEN_H / 2, SCREEN_W - 1, SCREEN_H / 2 + 60, COL_PAUSE), 0)
      << "the pause texts are on the screen";
}

TEST_F(LoopTest, PauseAfterAnotherKeyHoldsUntilCIsDown) {
  offer_key((KEY_X << 8) | 'x', 20);
  std::thread press_c([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    key[KEY_C] = 1;
  });
  const long long start = now_ms();
  pause_game();
  const long long waited = now_ms() - start;
  press_c.join();
  EXPECT_GE(waited, 240);
}

TEST_F(LoopTest, QuitQuestion) {
  struct Case {
    const char *what;
    int code, expect;
  } cases[] = {
      {"y quits", (KEY_Y << 8) | 'y', -1},
      {"Y quits", (KEY_Y << 8) | 'Y', -1},
      {"n goes on", (KEY_N << 8) | 'n', 0},
      {"Esc goes on", (KEY_ESC << 8) | 27, 0},
      {"a key without a scancode goes on", 'y', 0},
  };
  for (const Case &c : cases) {
    clear_bitmap(screen);
    install_int(game_timer, 6400 / SCREEN_W);
    offer_key(c.code, 150);
    const int answer = ask_quit();
    const int due = game_time.load();
    remove_int(game_timer);
    EXPECT_EQ(answer, c.expect) << c.what;
    EXPECT_LE(due, 5) << c.what << ": the ticks of the question are dropped";
    EXPECT_GT(count_colour(screen, 130, 240, SCREEN_W - 1, 270, COL_TEXT), 0)
        << c.what << ": the question is on the screen";
  }
}

TEST_F(LoopTest, EscAndYEndAWholeGame) {
  srand(5);
  reset_game();
  const Star first = star[0];
  std::thread player_quits([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    key[KEY_ESC] = 1;
    offer_key((KEY_Y << 8) | 'y', 100);
  });
  srand(5);
  play_game();
  player_quits.join();
  key[KEY_ESC] = 0;
  const int fallen = (star[0].y - first.y + SCREEN_H) % SCREEN_H;
  EXPECT_EQ(star[0].x, first.x) << "the game started from the same deal";
  EXPECT_GE(fallen, 5) << "the game ran its ticks until Esc";
  EXPECT_LE(fallen, 150);
  EXPECT_EQ(player.health, 100);
  EXPECT_EQ(count_colour(s, 0, 0, SCREEN_W - 1, SCREEN_H - 1, 0), SCREEN_W * SCREEN_H)
      << "the back buffer is left cleared";
}
