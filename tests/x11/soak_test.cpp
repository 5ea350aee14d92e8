// The soak: a million ticks of random play, games following one another,
// with a frame drawn every few ticks, and every invariant of the game state
// checked after every single tick. The controls come from a seeded generator
// of their own (the game's rand() stays the game's), so a failure names the
// seed and the tick and replays exactly. SKARN_SOAK_TICKS and
// SKARN_SOAK_SEED change the length and the seed.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "audio/audio.h"
#include "game/game.h"
#include "shell/shell.h"
#include "support/testdata.h"

namespace {

long env_number(const char *name, long fallback) {
  const char *v = getenv(name);
  return v && *v ? strtol(v, nullptr, 10) : fallback;
}

// The state a tick is judged against: the one before it, and the game-start
// deal (stars keep their columns, slots not yet in play keep their rocks).
struct Snapshot {
  Player player;
  Star star[STAR_COUNT];
  Rock rock[ROCK_SLOTS];
  int rock_count;
};

Snapshot take_snapshot() {
  Snapshot s;
  s.player = player;
  memcpy(s.star, star, sizeof star);
  memcpy(s.rock, rock, sizeof rock);
  s.rock_count = rock_count;
  return s;
}

// Null when everything holds after a tick, else what broke.
const char *broken_invariant(const Snapshot &before, const Snapshot &dealt) {
  if (xspeed % 2 != 0 || xspeed < -32 || xspeed > 32) return "xspeed odd or outside -32..32";
  if (pos < 256 || pos > (SCREEN_W - 32) * 8) return "pos outside its limits";
  if (yspeed < 0 || yspeed > 32) return "yspeed outside 0..32";
  if (ycounter < 0 || ycounter > 7) return "ycounter outside 0..7";
  if (ship_burn != 0 && ship_burn != -1) return "ship_burn not a flag";
  if (rock_count < 2 || rock_count > ROCK_SLOTS) return "rock_count outside 2..6";
  if (rock_count < before.rock_count || rock_count > before.rock_count + 1)
    return "rock_count changed by more than one rock coming in";

  if (bullet_flag != 0 && bullet_flag != -1) return "bullet_flag not a flag";
  if (bullet_flag == -1) {
    if (y_bullet <= 7 || y_bullet > SCREEN_H - 64) return "a bullet in flight outside the playfield";
    if (x_bullet < 32 - 2 || x_bullet > SCREEN_W - 32 - 2) return "a bullet not launched from the ship";
  }

  if (player.score < before.player.score) return "the score went down";
  if ((player.score - before.player.score) % 15 != 0) return "the score moved by other than 15s";
  if (player.health > before.player.health) return "health went up";
  if (player.health < before.player.health - rock_count) return "more health lost than rocks in play";
  if (player.wave != player.score / 10000 + 1) return "wave does not follow the score";

  for (int j = 0; j < ROCK_SLOTS; j++) {
    const Rock &r = rock[j];
    if (r.exploding == 0 ? r.blast != -1 : (r.exploding != -1 || r.blast < 100 || r.blast > 163))
      return "blast and exploding disagree";
    if (j >= rock_count) {
      if (memcmp(&r, &dealt.rock[j], sizeof r) != 0) return "a rock not yet in play moved";
      continue;
    }
    if (r.dx != 1 && r.dx != -1) return "a rock's drift is not -1 or +1";
    if (r.exploding == 0) {
      if (r.x < -60 || r.x > SCREEN_W) return "an intact rock outside -60..SCREEN_W";
      if (r.y > SCREEN_H + 30) return "an intact rock left below the screen";
    } else if (r.x < -60 - 32 || r.x > SCREEN_W + 32) {
      return "an exploding rock drifted too far";
    }
  }
  for (int i = 0; i < STAR_COUNT; i++) {
    if (star[i].x != dealt.star[i].x || star[i].depth != dealt.star[i].depth) return "a star changed column or depth";
    if (star[i].y < 0 || star[i].y >= SCREEN_H) return "a star outside the screen";
  }
  return nullptr;
}

// The controls a player holds for a while: keys and, half the time, the
// joystick instead.
void hold_random_controls(std::mt19937 &rng) {
  const auto bits = rng();
  for (int k : {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_SPACE}) key[k] = 0;
  joy[0] = JOYSTICK_INFO{};
  const bool stick = bits & 1;
  num_joysticks = stick ? 1 : 0;
  const bool left = bits & 2, right = bits & 4, up = bits & 8, fire = bits & 16;
  if (stick) {
    joy[0].stick[0].axis[0].d1 = left;
    joy[0].stick[0].axis[0].d2 = right;
    joy[0].stick[0].axis[1].d1 = up;
    joy[0].button[(bits >> 5) & 1].b = fire;
  } else {
    key[KEY_LEFT] = left;
    key[KEY_RIGHT] = right;
    key[KEY_UP] = up;
    key[KEY_SPACE] = fire;
  }
}

// Frames go to a memory bitmap standing in for the screen while the soak
// runs, so it measures the game's drawing and not the X server's; they are
// drawn the way a game draws them (the overlay prepared once, as play_game
// does). The real screen, the sound setting and the controls are put back
// however it ends.
struct SoakStage {
  BITMAP *real_screen = screen;
  int saved_sound_on = sound_on;
  SoakStage() {
    screen = create_bitmap(SCREEN_W, SCREEN_H);
    if (!s) s = create_bitmap(SCREEN_W, SCREEN_H);
    prepare_frame();
    sound_on = 0;
  }
  ~SoakStage() {
    for (int k : {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_SPACE}) key[k] = 0;
    joy[0] = JOYSTICK_INFO{};
    num_joysticks = 0;
    sound_on = saved_sound_on;
    destroy_bitmap(screen);
    screen = real_screen;
    game_time = 0;
  }
};

}  // namespace

TEST(Soak, AMillionTicksOfRandomPlayKeepEveryInvariant) {
  ASSERT_TRUE(load_test_data());
  const long ticks = env_number("SKARN_SOAK_TICKS", 1000000);
  const unsigned seed = static_cast<unsigned>(env_number("SKARN_SOAK_SEED", 20251216));
  std::mt19937 rng(seed);

  SoakStage stage;
  srand(seed);

  long games = 0, frames = 0, hold = 0, next_frame = 0;
  long best_score = 0;
  reset_game();
  game_time = 0;
  Snapshot dealt = take_snapshot();
  games++;
  for (long t = 0; t < ticks; t++) {
    if (hold-- <= 0) {
      hold_random_controls(rng);
      hold = 1 + static_cast<long>(rng() % 60);
    }
    const Snapshot before = take_snapshot();
    game_time = 1;
    run_due_ticks();  // one tick, and the wave after it, as the game loop runs them
    if (const char *what = broken_invariant(before, dealt)) {
      FAIL() << what << " after tick " << t << " (game " << games << ", seed " << seed << ")";
    }
    if (t >= next_frame) {
      draw_screen();
      frames++;
      next_frame = t + 4 + static_cast<long>(rng() % 8);
    }
    if (game_is_over()) {
      if (player.score > best_score) best_score = player.score;
      reset_game();
      game_time = 0;
      dealt = take_snapshot();
      games++;
    }
  }
  printf("soak: %ld ticks, %ld games, %ld frames, best score %ld, seed %u\n", ticks, games, frames,
         best_score, seed);
}
