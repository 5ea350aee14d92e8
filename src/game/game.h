// Gameplay: the state of one game, the tick, the frame, the explosion frames
// and the game loop. The start-game menu calls play_game; start-up builds the
// explosion frames once and shutdown releases them.
#pragma once

#include <allegro.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

// Held by number in tests/x11/gameplay_tick_test.cpp and soak_test.cpp (the
// rules restated there on purpose), and the benchmarks' scenes.
constexpr int STAR_COUNT = 125;
constexpr int ROCK_SLOTS = 6;
constexpr int ROCKS_AT_START = 2;  // of the slots, in play when a game starts
constexpr int EXPLOSION_FRAMES = 64;
constexpr int EXPLOSION_SIZE = 80;

// Where place_rock deals a rock (see below): a new one, at the start or
// after its explosion, 16 right of its random column and 60 to 123 rows
// above the screen; one that fell out at the bottom comes back at its
// random column, 32 to 95 rows above.
constexpr int DEAL_X_OFFSET = 16, DEAL_TOP = -60;
constexpr int REENTER_X_OFFSET = 0, REENTER_TOP = -32;

// Score, health and wave of the running game. Its 12-byte image opens every
// saved game, so the layout is fixed.
struct Player {
  int32_t score;
  int32_t health;
  int32_t wave;
};
static_assert(sizeof(Player) == 12, "Player is the 12-byte saved-game image");
static_assert(offsetof(Player, score) == 0 && offsetof(Player, health) == 4 &&
                  offsetof(Player, wave) == 8,
              "score, health, wave in this order: the saved-game byte image");

struct Star {
  int32_t depth;  // 0..7: colour 15 - depth, and how far it spreads as it falls
  int32_t x;      // column on the top row, fixed for the game
  int32_t y;      // row, wraps to 0 at SCREEN_H
};
static_assert(sizeof(Star) == 12, "Star is three 32-bit integers");

struct Rock {
  int32_t x, y;       // centre, pixels
  int32_t dx;         // sideways drift, -1 or +1
  int32_t blast;      // -1 intact, 100..163 exploding (frame blast - 100)
  int32_t exploding;  // 0 intact, -1 exploding
};
static_assert(sizeof(Rock) == 20, "Rock is five 32-bit integers");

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
#define FMT_SCORE "Score : %-5d"
#define FMT_WAVE "Wave : %-5d"
#define FMT_HEALTH "Health : %-5d"
#define TXT_NO_EXPLOSIONS "Not enough memory for the explosion frames"

// Builds the 64 explosion frames (once, at start-up) / releases them.
void generate_explosions();
void destroy_explosions();

// Game start: resets the state and draws stars and rocks from game_rand()
// (rand() as glibc draws it, src/platform/platform.h).
void reset_game();

// One tick of the world.
void move_etc();
// True once after a tick read other controls than the tick before it (a
// key or a pad button went down or up): the player waits to see the answer.
bool take_control_change();

// One frame, composed in `s` and copied to the screen.
void draw_screen();

// The tick counter's timer callback.
void game_timer();

// One whole game, from reset to game over or a confirmed quit.
void play_game();

// ---- The pieces the steps above are made of, shared inside the game and
// ---- open to tests.

// Puts a rock at a fresh place above the screen, drawing from game_rand() in
// this order: x = game_rand() % (SCREEN_W - 32) + x_offset, then
// y = top - (game_rand() & 63), then dx = +1 when game_rand() & 1 is set,
// else -1. Leaves blast and exploding.
void place_rock(Rock &r, int x_offset, int top);

// The column at which a star shows on its current row: it spreads away from
// the centre line as it falls, the nearer stars (higher depth) the more.
int star_column(const Star &st);

// The data[] index that an intact rock in slot j shows at this retrace count.
int rock_frame_index(int j, int retrace);

// Builds, once, what every frame needs ready-made (the overlay as an RLE
// sprite, so a frame never walks its transparent pixels); cheap after the
// first call. release_frame gives it back.
void prepare_frame();
void release_frame();

// Catch-up: runs every due tick, recomputing the wave after each.
void run_due_ticks();
// Forgets the ticks that fell due while the game stood still.
void drop_due_ticks();
// -1 when the game is over (health used up), else 0.
int game_is_over();
// One pass of the game loop; 0 when a quit was confirmed, else -1.
int game_pass();
// The pause: returns once C is down; the ticks of the wait are dropped.
void pause_game();
// The quit question: -1 when answered Y; the ticks of the wait are dropped.
int ask_quit();

// One hotspot of the explosion's particle system, 16.16 fixed point.
struct Hotspot {
  int32_t x, y;    // position on the 80 x 80 canvas
  int32_t xv, yv;  // canvas pixels per frame
};
// One velocity component: uniform over -32767..32768 (just under half a pixel
// per frame either way).
int explosion_velocity();
// The intensity of frame k: rises to 16 at frame 16, then fades slowly.
int explosion_intensity(int k);
// Renders frame k of n hotspots at their current positions into an 80 x 80
// 8-bit canvas, as palette indices (0 transparent, else 18..38).
void render_explosion_frame(BITMAP *canvas, const Hotspot *h, int n, int k);
