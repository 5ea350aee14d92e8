// Placeholder definitions until the gameplay subsystem lands.
#include "game/game.h"
// Supplies the game's globals and do-nothing entry points for linking; state.cpp defines the same
// names, so one program can link only one of the two.
Player player;
Star star[STAR_COUNT];
Rock rock[ROCK_SLOTS];
int rock_count, new_rock_count, pos, xspeed, yspeed, ycounter, ship_burn, bullet_flag, x_bullet, y_bullet;
std::atomic<int> game_time{0};
RLE_SPRITE *explosion[EXPLOSION_FRAMES];
char msg[24], wavetxt[24], healthtxt[24], pausetxt[10], pausetxt2[30];
void generate_explosions() {}
void destroy_explosions() {}
void reset_game() {}
void move_etc() {}
void draw_screen() {}
// One atomic step, so no count is lost when another thread changes game_time.
void game_timer() { game_time++; }
void play_game() {}
