// Gameplay: the state of one game, the tick, the frame, the explosion frames
// and the game loop. The start-game menu calls play_game; start-up builds the
// explosion frames once and shutdown releases them.
#pragma once

#include <allegro.h>

#include <atomic>
#include <cstdint>

constexpr int STAR_COUNT = 125;
constexpr int ROCK_SLOTS = 6;
constexpr int EXPLOSION_FRAMES = 64;
constexpr int EXPLOSION_SIZE = 80;

// Score, health and wave of the running game. Its 12-byte image opens every
// saved game, so the layout is fixed.
struct Player {
  int32_t score;
  int32_t health;
  int32_t wave;
};
static_assert(sizeof(Player) == 12, "Player is the 12-byte saved-game image");

struct Star {
  int32_t depth;  // 0..7: colour 15 - depth, and how far it spreads as it falls
  int32_t x;      // column on the top row, fixed for the game
  int32_t y;      // row, wraps to 0 at SCREEN_H
};

struct Rock {
  int32_t x, y;       // centre, pixels
  int32_t dx;         // sideways drift, -1 or +1
  int32_t blast;      // -1 intact, 100..163 exploding (frame blast - 100)
  int32_t exploding;  // 0 intact, -1 exploding
};

extern Player player;
extern Star star[STAR_COUNT];
extern Rock rock[ROCK_SLOTS];
extern int rock_count, new_rock_count;
extern int pos, xspeed, yspeed, ycounter;  // 1/8 pixel
extern int ship_burn, bullet_flag;         // -1 yes, 0 no
extern int x_bullet, y_bullet;
extern std::atomic<int> game_time;         // ticks due but not yet run
extern RLE_SPRITE *explosion[EXPLOSION_FRAMES];

// Status-line and pause texts. The status buffers are wide enough for any
// 32-bit value, so a loaded saved game can never overrun them.
extern char msg[24], wavetxt[24], healthtxt[24];
extern char pausetxt[10], pausetxt2[30];

#define TXT_QUIT_QUESTION "Are you sure you want to quit? (y/n)"
#define TXT_PAUSED "Paused"
#define TXT_PAUSE_HINT "Press [C] to continue..."

// Builds the 64 explosion frames (once, at start-up) / releases them.
void generate_explosions();
void destroy_explosions();

// Game start: resets the state and draws stars and rocks from rand().
void reset_game();

// One tick of the world.
void move_etc();

// One frame, composed in `s` and copied to the screen.
void draw_screen();

// The tick counter's timer callback.
void game_timer();

// One whole game, from reset to game over or a confirmed quit.
void play_game();
