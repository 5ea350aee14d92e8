// One tick of the world: controls, ship, thrust scroll, bullet and hits,
// stars, firing, rocks. The game loop's catch-up calls move_etc once for every
// due tick; it changes state and never draws.
#include <climits>
#include <cstdlib>

#include "audio/audio.h"
#include "game/game.h"
#include "shell/shell.h"

namespace {

// The rules' numbers. Held by number in tests/x11/gameplay_tick_test.cpp (each
// rule tick by tick: the steering and speed limits, the bullet's 6-pixel step
// and its end at row 7, the reaches, the wrap at -60, the blast's frames, the
// supply every 600 ticks) and in the invariants of tests/x11/soak_test.cpp;
// end to end, tests/e2e/play_controls.sh reads steering and speeds from
// screenshots.
constexpr int STEER_STEP = 2;
constexpr int XSPEED_MAX = 32;
constexpr int YSPEED_MAX = 32;
constexpr int BULLET_STEP = 6;
constexpr int BULLET_TOP = 7;      // at or above this row the bullet is gone
constexpr int HIT_REACH = 19;      // bullet against rock, both directions
constexpr int SHIP_REACH_X = 47;   // rock against ship
constexpr int SHIP_REACH_Y = 31;
constexpr int WRAP_BAND = 60;      // an intact rock wraps through this band on the left
constexpr int BLAST_START = 100;
constexpr int BLAST_LAST = 162;    // a rock past this frame is dealt again
constexpr int NEW_ROCK_TICKS = 600;

struct Controls {
  bool left, right, thrust, fire;
};

// The keyboard or the first joystick, either is enough: stick 0 and buttons
// 0 and 1, and the pad's d-pad as one more stick. Without a pad (none found,
// or pulled out) no joystick flag is looked at.
Controls read_controls() {
  Controls c{key[KEY_LEFT] != 0, key[KEY_RIGHT] != 0, key[KEY_UP] != 0, key[KEY_SPACE] != 0};
  if (const JOYSTICK_INFO *j = pad_joystick()) {
    c.left = c.left || j->stick[0].axis[0].d1;
    c.right = c.right || j->stick[0].axis[0].d2;
    c.thrust = c.thrust || j->stick[0].axis[1].d1;
    c.fire = c.fire || j->button[0].b || j->button[1].b;
  }
  if (const JOYSTICK_AXIS_INFO *x = pad_dpad_x()) {
    c.left = c.left || x->d1;
    c.right = c.right || x->d2;
  }
  if (const JOYSTICK_AXIS_INFO *y = pad_dpad_y()) c.thrust = c.thrust || y->d1;
  return c;
}

bool operator!=(const Controls &a, const Controls &b) {
  return a.left != b.left || a.right != b.right || a.thrust != b.thrust || a.fire != b.fire;
}

// What the last tick read, and whether a tick since the loop last asked read
// something else: a key or pad button went down or up.
Controls last_controls{};
bool controls_changed = false;

// A loaded saved game may hold any 32-bit score or health; the sums stop at
// the ends of the range instead of overflowing (a score never goes down).
int32_t add_capped(int32_t v, int32_t d) {
  long long r = static_cast<long long>(v) + d;
  if (r > INT_MAX) return INT_MAX;
  if (r < INT_MIN) return INT_MIN;
  return static_cast<int32_t>(r);
}

void play_in_game(int sample, int volume) {
  if (sound_on != -1) return;
  play_sample(sample_of(data, sample), volume, (x_bullet * IN_GAME_PAN_SPAN) / SCREEN_W,
              NORMAL_PITCH, 0);
}

void steer(const Controls &c) {
  if (c.left) {
    if (xspeed > -XSPEED_MAX) xspeed -= STEER_STEP;
  } else if (c.right) {
    if (xspeed <= XSPEED_MAX - 1) xspeed += STEER_STEP;
  } else if (xspeed > 0) {
    xspeed -= STEER_STEP;
  } else if (xspeed < 0) {
    xspeed += STEER_STEP;
  }
}

void move_ship() {
  const int right_limit = (SCREEN_W - 32) * 8;
  pos += xspeed;
  if (pos <= 255) {
    pos = 256;
    xspeed = 0;
  } else if (pos >= right_limit) {
    pos = right_limit;
    xspeed = 0;
  }
}

void thrust(const Controls &c) {
  if (c.thrust) {
    if (yspeed <= YSPEED_MAX - 1) yspeed++;
    ship_burn = -1;
  } else {
    if (yspeed != 0) yspeed--;
    ship_burn = 0;
  }
}

void fall_stars() {
  const int bottom = SCREEN_H;  // read once: the stars' stores would force a reload each time
  for (Star &st : star) {
    if (++st.y >= bottom) st.y = 0;
  }
}

// Thrust moves everything in play down one pixel per 8 units; slots not yet
// in play stay where game start put them.
void scroll_world() {
  if (yspeed == 0) return;
  ycounter += yspeed;
  while (ycounter > 7) {
    if (bullet_flag == -1) y_bullet++;
    fall_stars();
    for (int j = 0; j < rock_count; j++) rock[j].y++;
    ycounter -= 8;
  }
}

void destroy_rock(Rock &r) {
  r.exploding = -1;
  r.blast = BLAST_START;
  bullet_flag = 0;
  // The bullet parks here; the rocks after this one are still tested against
  // the parked position, so one shot can take two rocks.
  y_bullet = SCREEN_H - 60;
  player.score = add_capped(player.score, 15);
  play_in_game(SND_ROCK_HIT, ROCK_HIT_VOLUME);
}

void fly_bullet() {
  if (bullet_flag != -1) return;
  y_bullet -= BULLET_STEP;
  if (y_bullet <= BULLET_TOP) {
    bullet_flag = 0;
    return;
  }
  for (int j = 0; j < rock_count; j++) {
    Rock &r = rock[j];
    if (r.exploding == 0 && std::abs(y_bullet - r.y) <= HIT_REACH &&
        std::abs(x_bullet - r.x) <= HIT_REACH)
      destroy_rock(r);
  }
}

void fire(const Controls &c) {
  if (!c.fire || bullet_flag != 0) return;
  x_bullet = (pos >> 3) - 2;
  y_bullet = SCREEN_H - 64;
  bullet_flag = -1;
  play_in_game(SND_SHOT, SHOT_VOLUME);
}

void drift_or_blast(Rock &r) {
  if (r.exploding == 0) {
    r.x += r.dx;
    if (r.x < -WRAP_BAND)
      r.x = SCREEN_W;
    else if (r.x > SCREEN_W)
      r.x = -WRAP_BAND;
  } else if (r.blast > BLAST_LAST) {
    place_rock(r, DEAL_X_OFFSET, DEAL_TOP);
    r.exploding = 0;
    r.blast = -1;
  } else {
    r.blast++;
    if (r.blast & 1) r.x += r.dx;  // half speed while it explodes, no wrap
  }
}

void bottom_or_ship(Rock &r) {
  if (r.y > SCREEN_H + 30) {
    // An exploding rock falls on out of sight until its explosion ends.
    if (r.exploding == 0) place_rock(r, REENTER_X_OFFSET, REENTER_TOP);
    return;
  }
  if (std::abs(r.x - (pos >> 3)) <= SHIP_REACH_X &&
      std::abs(r.y - (SCREEN_H - 42)) <= SHIP_REACH_Y) {
    // Every tick of overlap costs, exploding or not.
    player.health = add_capped(player.health, -1);
    if (r.exploding == 0) {
      r.exploding = -1;
      r.blast = BLAST_START;
    }
  }
}

void supply_rocks() {
  new_rock_count++;
  if (new_rock_count > NEW_ROCK_TICKS && rock_count <= ROCK_SLOTS - 1) {
    rock_count++;
    new_rock_count = 0;
  }
}

void move_rocks() {
  // rock_count is read afresh for every rock: one that joins in this pass is
  // moved in this pass too.
  for (int j = 0; j < rock_count; j++) {
    Rock &r = rock[j];
    drift_or_blast(r);
    r.y++;
    bottom_or_ship(r);
    supply_rocks();
  }
}

}  // namespace

void move_etc() {
  const Controls c = read_controls();
  if (c != last_controls) {
    last_controls = c;
    controls_changed = true;
  }
  steer(c);
  move_ship();
  thrust(c);
  scroll_world();
  fly_bullet();
  fall_stars();
  // Firing comes after the flight: a held trigger relaunches in the very tick
  // the previous bullet ends.
  fire(c);
  move_rocks();
}

bool take_control_change() {
  const bool changed = controls_changed;
  controls_changed = false;
  return changed;
}
