// The state of one game: every global the tick, the frame and the loop share,
// and the game start that resets them. play_game calls reset_game; the tick
// re-uses place_rock for rocks that come back at the top.
#include <cstdlib>

#include "game/game.h"
#include "shell/shell.h"

Player player;
Star star[STAR_COUNT];
Rock rock[ROCK_SLOTS];
int rock_count, new_rock_count;
int pos, xspeed, yspeed, ycounter;
int ship_burn, bullet_flag;
int x_bullet, y_bullet;
std::atomic<int> game_time{0};
RLE_SPRITE *explosion[EXPLOSION_FRAMES];
char msg[24], wavetxt[24], healthtxt[24];
char pausetxt[10], pausetxt2[30];

void place_rock(Rock &r, int x_offset, int top) {
  r.x = game_rand() % (SCREEN_W - 32) + x_offset;
  r.y = top - (game_rand() & 63);
  r.dx = (game_rand() & 1) ? 1 : -1;
}

void reset_game() {
  pos = (SCREEN_W / 2) * 8;
  ycounter = yspeed = xspeed = ship_burn = 0;
  player = Player{0, 100, 1};
  bullet_flag = 0;  // x_bullet and y_bullet mean nothing without it
  clear_bitmap(s);

  // Stars and rocks come from one game_rand() sequence, in exactly this
  // order, so a given generator state always deals the same field.
  for (Star &st : star) {
    st.x = game_rand() % SCREEN_W;
    st.y = game_rand() % SCREEN_H;
    st.depth = game_rand() & 7;
  }
  // All six slots are dealt now; a rock that joins later starts from here.
  for (Rock &r : rock) {
    place_rock(r, DEAL_X_OFFSET, DEAL_TOP);
    r.blast = -1;
    r.exploding = 0;
  }
  rock_count = ROCKS_AT_START;
  new_rock_count = 0;
}
