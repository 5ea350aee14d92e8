// One tick of the world, rule by rule: steering and its limits, thrust and
// the scroll it causes, the bullet's flight, hits (also two rocks with one
// shot), the rocks' drift, wrap, re-deal and fall-through, damage for every
// tick of overlap, the rock supply over time, the joystick, and game start's
// use of the shared rand() sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "x11/gameplay_world.h"

using TickTest = GameplayWorld;

// Each row sets speed, position and keys by hand and runs one tick, which changes the speed first
// and then adds the new speed to the position. The two walls differ: a ship that lands exactly on
// 256 keeps its speed (258 - 2 = 256, speed -2) and stops only when it would pass it, while one
// that lands on the right limit stops there at once.
TEST_F(TickTest, SteeringAndLimits) {
  // Positions here are in eighths of a pixel, so the right limit is 608 * 8 = 4864.
  const int right = (640 - 32) * 8;
  struct Case {
    const char *what;
    int xspeed, pos;
    bool left, right;
    int expect_xspeed, expect_pos;
  } cases[] = {
      {"left from rest", 0, 2560, true, false, -2, 2558},
      {"left reaches -32", -30, 2560, true, false, -32, 2528},
      {"left at -32 goes no faster", -32, 2560, true, false, -32, 2528},
      {"right from rest", 0, 2560, false, true, 2, 2562},
      {"right reaches 32", 30, 2560, false, true, 32, 2592},
      {"right at 32 goes no faster", 32, 2560, false, true, 32, 2592},
      {"both held steer left", 10, 2560, true, true, 8, 2568},
      {"coasting right slows by 2", 10, 2560, false, false, 8, 2568},
      {"coasting left slows by 2", -10, 2560, false, false, -8, 2552},
      {"at rest stays at rest", 0, 2560, false, false, 0, 2560},
      {"landing on 256 keeps the speed", 0, 258, true, false, -2, 256},
      {"below 256 stops at 256", -2, 256, true, false, 0, 256},
      {"coasting into the left wall stops", -8, 260, false, false, 0, 256},
      {"landing on the right limit stops", 0, right - 2, false, true, 0, right},
      {"pushing the right limit stops every tick", 0, right, false, true, 0, right},
      {"coasting into the right wall stops", 8, right - 4, false, false, 0, right},
  };
  // The world is not reset between rows, so every input that steering depends on has to be written
  // again here.
  for (const Case &c : cases) {
    xspeed = c.xspeed;
    pos = c.pos;
    key[KEY_LEFT] = c.left;
    key[KEY_RIGHT] = c.right;
    move_etc();
    EXPECT_EQ(xspeed, c.expect_xspeed) << c.what;
    EXPECT_EQ(pos, c.expect_pos) << c.what;
  }
}

// Speed grows by 2 a tick, so 15 ticks give 30 and the 16th reaches the limit of 32. The position
// gains the sum of those speeds, 272, and ends at 2832.
TEST_F(TickTest, SixteenTicksFromRestReachFullSpeed) {
  key[KEY_RIGHT] = 1;
  ticks(15);
  EXPECT_EQ(xspeed, 30);
  ticks(1);
  EXPECT_EQ(xspeed, 32);
  EXPECT_EQ(pos, 2560 + 2 * (1 + 16) * 16 / 2);  // 2 + 4 + .. + 32
}

// The whole world (stars, rocks in play, the bullet) moves one extra pixel
// per 8 units of scroll; slots not in play stay where they are.
TEST_F(TickTest, ThrustScrollsTheWorld) {
  // Speed rises by 1 a tick and is added to the counter, which gives up one pixel for every 8
  // units. Eight ticks add 1 + 2 + .. + 8 = 36: 4 pixels and a remainder of 4. Forty ticks add 528
  // while speeding up and 8 * 32 = 256 at full speed: 784, or 98 pixels exactly. Three held and
  // five released add 6 + 2 + 1 = 9: one pixel and a remainder of 1.
  struct Case {
    const char *what;
    int hold, release;
    int expect_yspeed, expect_ycounter, expect_moved, expect_burn;
  } cases[] = {
      {"one tick of thrust moves nothing yet", 1, 0, 1, 1, 0, -1},
      {"eight ticks: 36 units, 4 pixels", 8, 0, 8, 4, 4, -1},
      {"full thrust is 32; 40 ticks make 784 units", 40, 0, 32, 0, 98, -1},
      {"released thrust dies down by one a tick", 2, 1, 1, 4, 0, 0},
      {"stopped scroll keeps its remainder", 3, 5, 0, 1, 1, 0},
  };
  for (const Case &c : cases) {
    // Called by hand because the framework runs it only once per test; without it the speed and
    // the remainder of one row would leak into the next.
    SetUp();
    star[0] = Star{3, 100, 100};
    // Far above the screen, the rock stays clear of the ship and the bullet even after the longest
    // row: -500 + 40 + 98 = -362.
    rock[0].y = -500;
    rock[5].y = -500;
    bullet_flag = -1;
    x_bullet = 300;
    y_bullet = 470;  // far enough down to fly through every case
    const int t = c.hold + c.release;
    key[KEY_UP] = 1;
    ticks(c.hold);
    key[KEY_UP] = 0;
    ticks(c.release);
    EXPECT_EQ(yspeed, c.expect_yspeed) << c.what;
    EXPECT_EQ(ycounter, c.expect_ycounter) << c.what;
    EXPECT_EQ(ship_burn, c.expect_burn) << c.what;
    EXPECT_EQ(star[0].y, (100 + t + c.expect_moved) % SCREEN_H) << c.what;
    EXPECT_EQ(rock[0].y, -500 + t + c.expect_moved) << c.what;
    EXPECT_EQ(rock[5].y, -500) << c.what << ": a slot not in play";
    EXPECT_EQ(star[0].x, 100) << c.what;
    EXPECT_EQ(y_bullet, 470 - 6 * t + c.expect_moved) << c.what << ": the bullet scrolls too";
  }
}

TEST_F(TickTest, ThrustKeepsTheBulletsSpeedAgainstTheRocks) {
  for (bool thrusting : {false, true}) {
    SetUp();
    // Starting at the full speed of 32 makes the scroll exactly 4 pixels in this one tick, as
    // holding the key cannot raise it further.
    yspeed = thrusting ? 32 : 0;
    key[KEY_UP] = thrusting;
    bullet_flag = -1;
    x_bullet = 300;
    y_bullet = 400;
    rock[0] = Rock{600, 100, 1, -1, 0};
    move_etc();
    // The gap closes by 7 either way: 6 from the bullet's flight and 1 from the rock's fall. The 4
    // pixels of scroll go to both, so they cancel out; the bullet ends at 400 - 6 + 4 = 398 and
    // the rock at 105.
    EXPECT_EQ(y_bullet - rock[0].y, 300 - 7) << (thrusting ? "full thrust" : "no thrust");
    EXPECT_EQ(y_bullet, thrusting ? 398 : 394);
  }
}

TEST_F(TickTest, FireLaunchesFromAboveTheShip) {
  pos = 1000;
  key[KEY_SPACE] = 1;
  move_etc();
  EXPECT_EQ(bullet_flag, -1);
  // 1000 eighths of a pixel are 125 pixels, and the bullet starts 2 to the left of that.
  EXPECT_EQ(x_bullet, 125 - 2);
  EXPECT_EQ(y_bullet, SCREEN_H - 64);
  // The new bullet first moves in the next tick.
  key[KEY_SPACE] = 0;
  move_etc();
  EXPECT_EQ(y_bullet, SCREEN_H - 70);
  EXPECT_EQ(x_bullet, 123) << "the bullet flies straight up";
}

TEST_F(TickTest, BulletNeedsSixtyNineTicksToLeaveTheTop) {
  key[KEY_SPACE] = 1;
  move_etc();
  key[KEY_SPACE] = 0;
  ticks(68);
  // After 68 moves the bullet is at 416 - 408 = 8, one pixel short of the limit. The next move
  // takes it to 2, which ends it.
  EXPECT_EQ(bullet_flag, -1);
  EXPECT_EQ(y_bullet, 416 - 68 * 6);
  move_etc();
  EXPECT_EQ(bullet_flag, 0) << "gone at y <= 7 after its 69th move";
}

// Only one bullet exists at a time, so a held key does nothing while it flies. The relaunch in the
// same tick works because the bullet's move, and so its end, comes before the fire key is looked
// at.
TEST_F(TickTest, HeldFireRelaunchesInTheTickTheBulletEnds) {
  key[KEY_SPACE] = 1;
  move_etc();
  // Tick 1 was the launch, so tick t has seen t - 1 moves.
  for (int t = 2; t <= 69; t++) {
    move_etc();
    ASSERT_EQ(bullet_flag, -1) << "tick " << t;
    ASSERT_EQ(y_bullet, 416 - 6 * (t - 1)) << "one bullet only, tick " << t;
  }
  move_etc();  // the first bullet leaves the top and the next one starts
  EXPECT_EQ(bullet_flag, -1);
  EXPECT_EQ(y_bullet, SCREEN_H - 64);
}

// The bullet flies from y 206 to 200 in the tick; rocks are tested where they
// stood before their own move.
TEST_F(TickTest, BulletHits) {
  // A hit moves the bullet to this height and clears its flag, but the pass over the remaining
  // rocks goes on with the new place. A later slot within 20 pixels of it is therefore hit by the
  // same shot, while an earlier slot was already tested against the old place.
  const int parked = SCREEN_H - 60;
  struct Case {
    const char *what;
    int y_before;
    Rock r0, r1, r2;
    int expect_score;
    bool r0_hit, r1_hit, r2_hit;
    int expect_flag, expect_y;
  } cases[] = {
      {"direct hit", 206, {500, 200, 1, -1, 0}, {}, {}, 15, true, false, false, 0, parked},
      {"19 away both ways hits", 206, {519, 181, 1, -1, 0}, {}, {}, 15, true, false, false, 0,
       parked},
      {"19 the other way hits", 206, {481, 219, 1, -1, 0}, {}, {}, 15, true, false, false, 0,
       parked},
      {"20 across misses", 206, {520, 200, 1, -1, 0}, {}, {}, 0, false, false, false, -1, 200},
      {"20 down misses", 206, {500, 220, 1, -1, 0}, {}, {}, 0, false, false, false, -1, 200},
      {"an exploding rock lets it pass", 206, {500, 200, 1, 120, -1}, {}, {}, 0, false, false,
       false, -1, 200},
      {"the second rock at the parked place goes too", 206, {500, 200, 1, -1, 0},
       {519, parked - 19, 1, -1, 0}, {}, 30, true, true, false, 0, parked},
      {"an earlier rock at the parked place is not hit", 206, {500, parked, 1, -1, 0},
       {500, 200, 1, -1, 0}, {}, 15, false, true, false, 0, parked},
      {"a slot not in play is never hit", 206, {}, {}, {500, 200, 1, -1, 0}, 0, false, false,
       false, -1, 200},
      {"leaving the top tests nothing", 13, {500, 7, 1, -1, 0}, {}, {}, 0, false, false, false, 0,
       7},
  };
  for (const Case &c : cases) {
    SetUp();
    pos = 256;  // the ship stays out of the way on the left
    player.score = 0;
    bullet_flag = -1;
    x_bullet = 500;
    y_bullet = c.y_before;
    // Rocks in these rows drift by 1 or -1, so a dx of 0 marks an empty entry, and that slot keeps
    // what the setup gave it.
    if (c.r0.dx) rock[0] = c.r0;
    if (c.r1.dx) rock[1] = c.r1;
    if (c.r2.dx) rock[2] = c.r2;
    move_etc();
    EXPECT_EQ(player.score, c.expect_score) << c.what;
    EXPECT_EQ(bullet_flag, c.expect_flag) << c.what;
    EXPECT_EQ(y_bullet, c.expect_y) << c.what;
    EXPECT_EQ(x_bullet, 500) << c.what;
    const bool hit[3] = {c.r0_hit, c.r1_hit, c.r2_hit};
    for (int j = 0; j < 3; j++) {
      if (!hit[j]) continue;
      EXPECT_EQ(rock[j].exploding, -1) << c.what << ", rock " << j;
      EXPECT_EQ(rock[j].blast, 101) << c.what << ": blast 100 on the hit, 101 after its move";
    }
    // Limited to a rock that was intact before the tick, since one already exploding rightly stays
    // so without being hit.
    if (!c.r0_hit && c.r0.dx && c.r0.exploding == 0) {
      EXPECT_EQ(rock[0].exploding, 0) << c.what;
    }
  }
}

TEST_F(TickTest, HitAndShotWithSoundOnDoNotDisturbTheRules) {
  sound_on = -1;
  key[KEY_SPACE] = 1;
  // The ship starts at 2560, so the bullet leaves at x 320 - 2 = 318. At the second tick it is 1
  // pixel off across and 19 down, just inside the reach of 20.
  rock[0] = Rock{318, 390, 1, -1, 0};
  move_etc();  // fires from 416; the rock drifts to (319, 391)
  move_etc();  // flies to 410: 19 below the rock
  EXPECT_EQ(player.score, 15);
  EXPECT_EQ(rock[0].exploding, -1);
}

// The blast counter goes up before the sideways step is decided: 120 becomes 121, which is odd, so
// the rock moves; 121 becomes 122 and it stays. Falling is not halved. The bottom line is 510: an
// intact rock may stand on it but not below it, while an exploding one may fall on.
TEST_F(TickTest, RockDriftWrapAndExplosionSteps) {
  struct Case {
    const char *what;
    Rock before, after;
  } cases[] = {
      {"intact drifts and falls", {100, 50, 1, -1, 0}, {101, 51, 1, -1, 0}},
      {"past -60 wraps to the right edge", {-60, 50, -1, -1, 0}, {640, 51, -1, -1, 0}},
      {"past the right edge wraps to -60", {640, 50, 1, -1, 0}, {-60, 51, 1, -1, 0}},
      {"at -60 drifting right stays", {-60, 50, 1, -1, 0}, {-59, 51, 1, -1, 0}},
      {"exploding, odd blast: half-speed step", {100, 50, -1, 120, -1}, {99, 51, -1, 121, -1}},
      {"exploding, even blast: no step", {100, 50, -1, 121, -1}, {100, 51, -1, 122, -1}},
      {"exploding rocks do not wrap", {-61, 50, -1, 100, -1}, {-62, 51, -1, 101, -1}},
      {"blast 162 still shows its last frame", {100, 50, 1, 162, -1}, {101, 51, 1, 163, -1}},
      {"exploding past the bottom falls on", {100, 510, 1, 130, -1}, {101, 511, 1, 131, -1}},
      {"exploding far below falls on", {100, 600, 1, 140, -1}, {101, 601, 1, 141, -1}},
      {"intact on the bottom line stays", {100, 509, 1, -1, 0}, {101, 510, 1, -1, 0}},
  };
  for (const Case &c : cases) {
    SetUp();
    rock[0] = c.before;
    move_etc();
    const Rock &r = rock[0];
    EXPECT_EQ(r.x, c.after.x) << c.what;
    EXPECT_EQ(r.y, c.after.y) << c.what;
    EXPECT_EQ(r.dx, c.after.dx) << c.what;
    EXPECT_EQ(r.blast, c.after.blast) << c.what;
    EXPECT_EQ(r.exploding, c.after.exploding) << c.what;
  }
}

// Rocks dealt again draw from rand(): x, then y, then dx.
TEST_F(TickTest, RocksDealtAgainAboveTheScreen) {
  struct Case {
    const char *what;
    Rock before;
    // The last two fields tell the two ways of dealing apart. After an explosion the rock is dealt
    // first and then falls one pixel in the same tick, so y lies in -122 .. -59. A rock that
    // leaves the bottom is moved first and dealt afterwards, so it stays at its dealt height, -95
    // .. -32.
    int x_offset, top, fall;
  } cases[] = {
      {"explosion over: dealt like at game start, then falls", {300, 200, 1, 163, -1}, 16, -60, 1},
      {"exploding below the bottom at its end", {300, 700, -1, 163, -1}, 16, -60, 1},
      {"intact past the bottom re-enters", {300, 510, 1, -1, 0}, 0, -32, 0},
  };
  for (const Case &c : cases) {
    SetUp();
    rock[0] = c.before;
    srand(7);
    move_etc();
    // The same seed again replays the numbers the tick drew. They are taken in separate statements
    // because their order matters and the order within one expression or argument list would not
    // be fixed.
    srand(7);
    const int x = rand() % (SCREEN_W - 32) + c.x_offset;
    const int y = c.top - (rand() & 63) + c.fall;
    const int dx = (rand() & 1) ? 1 : -1;
    EXPECT_EQ(rock[0].x, x) << c.what;
    EXPECT_EQ(rock[0].y, y) << c.what;
    EXPECT_EQ(rock[0].dx, dx) << c.what;
    EXPECT_EQ(rock[0].blast, -1) << c.what;
    EXPECT_EQ(rock[0].exploding, 0) << c.what;
  }
}

TEST_F(TickTest, ShipBoxEdges) {
  // Offsets from the ship's centre after the rock's own drift (+1) and fall.
  struct Case {
    const char *what;
    int dx_from_ship, dy_from_ship;
    int expect_health;
  } cases[] = {
      {"centre", 0, 0, 99},   {"47 right", 47, 0, 99},  {"48 right", 48, 0, 100},
      {"47 left", -47, 0, 99}, {"48 left", -48, 0, 100}, {"31 below", 0, 31, 99},
      {"32 below", 0, 32, 100}, {"31 above", 0, -31, 99}, {"32 above", 0, -32, 100},
  };
  for (const Case &c : cases) {
    SetUp();
    // The rock moves before it is tested against the ship, so one pixel is taken off in both
    // directions to make it arrive at the wanted offset. It touches when it is less than 48 away
    // across and less than 32 away down.
    rock[0] = Rock{ship_x() + c.dx_from_ship - 1, ship_y() + c.dy_from_ship - 1, 1, -1, 0};
    move_etc();
    EXPECT_EQ(player.health, c.expect_health) << c.what;
    // A touch comes after the rock's move, so the blast still reads 100 here, whereas a bullet's
    // hit comes before the move and reads 101 at the end of its tick.
    EXPECT_EQ(rock[0].exploding, c.expect_health == 99 ? -1 : 0) << c.what;
    EXPECT_EQ(rock[0].blast, c.expect_health == 99 ? 100 : -1)
        << c.what << ": a touch starts the explosion at frame 0";
  }
}

// The rock touches in ticks 2 to 64. Its explosion starts at the first touch and ends in tick 66,
// within the 70 run here. Later touches must cost health without starting the explosion again, or
// it would still be running at the end. The sideways drift is about 33 pixels by the last touch,
// so the rock never leaves the box of 48 to the side.
TEST_F(TickTest, RockFallingThroughTheShipCostsEveryTickOfOverlap) {
  rock[0] = Rock{ship_x(), ship_y() - 33, 1, -1, 0};
  int touches = 0;
  for (int t = 0; t < 70; t++) {
    const int before = player.health;
    move_etc();
    touches += before - player.health;
  }
  // Rows ship_y - 31 .. ship_y + 31: the exploding rock falls right through.
  EXPECT_EQ(touches, 63);
  EXPECT_EQ(player.health, 37);
  EXPECT_EQ(rock[0].exploding, 0) << "dealt again once its explosion ended";
}

TEST_F(TickTest, EveryOverlappingRockCostsInTheSameTick) {
  rock[0] = Rock{ship_x() - 11, ship_y() - 1, 1, -1, 0};
  // Blast 130 becomes 131, so this rock takes its sideways step and ends 10 to the right, as the
  // first ends 10 to the left.
  rock[1] = Rock{ship_x() + 9, ship_y() - 1, 1, 130, -1};
  rock[3] = Rock{ship_x(), ship_y() - 1, 1, -1, 0};  // not in play
  move_etc();
  EXPECT_EQ(player.health, 98);
  EXPECT_EQ(rock[3].exploding, 0);
  EXPECT_EQ(rock[3].y, ship_y() - 1) << "slots not in play stand still";
}

// The second rock still costs its point after the first has brought health to 0. The tick itself
// does not stop at zero; ending the game is left to the loop.
TEST_F(TickTest, HealthRunsBelowZero) {
  player.health = 1;
  rock[0] = Rock{ship_x(), ship_y() - 1, 1, -1, 0};
  rock[1] = Rock{ship_x(), ship_y() - 1, -1, -1, 0};
  move_etc();
  EXPECT_EQ(player.health, -1);
}

// The gaps between arrivals, 200, 150 and 120 ticks, are 600 divided by the 3, 4 and 5 rocks then
// in play, and the first arrival at tick 301 follows 600 / 2 = 300 ticks. The supply ends with all
// six slots in play.
TEST_F(TickTest, RockSupplyTimeline) {
  struct Step {
    int tick, expect_count;
  } steps[] = {{300, 2}, {301, 3}, {500, 3}, {501, 4}, {650, 4},
               {651, 5}, {770, 5}, {771, 6}, {2000, 6}};
  int done = 0;
  for (const Step &st : steps) {
    // A copy of the next rock to join, taken before the ticks run. With every slot in play there
    // is no next one, and rock 0 stands in so that the read stays inside the array.
    const Rock waiting = rock[rock_count < ROCK_SLOTS ? rock_count : 0];
    const int slot = rock_count;
    ticks(st.tick - done);
    done = st.tick;
    EXPECT_EQ(rock_count, st.expect_count) << "after tick " << st.tick;
    // Each step that adds a rock is a single tick long, such as 300 to 301, so the newcomer has
    // made exactly one move from its waiting place.
    if (st.expect_count > slot && slot < ROCK_SLOTS) {
      // It joins from where game start left it and moves in the same pass.
      EXPECT_EQ(rock[slot].y, waiting.y + 1) << "rock " << slot;
      EXPECT_EQ(rock[slot].x, waiting.x + waiting.dx) << "rock " << slot;
    }
  }
}

TEST_F(TickTest, JoystickCountsOnlyWhenOneIsInstalled) {
  struct Case {
    const char *what;
    void (*press)(JOYSTICK_INFO &);
    int expect_xspeed, expect_yspeed, expect_flag;
  } cases[] = {
      {"stick left", [](JOYSTICK_INFO &j) { j.stick[0].axis[0].d1 = 1; }, -2, 0, 0},
      {"stick right", [](JOYSTICK_INFO &j) { j.stick[0].axis[0].d2 = 1; }, 2, 0, 0},
      {"stick up thrusts", [](JOYSTICK_INFO &j) { j.stick[0].axis[1].d1 = 1; }, 0, 1, 0},
      {"button 0 fires", [](JOYSTICK_INFO &j) { j.button[0].b = 1; }, 0, 0, -1},
      {"button 1 fires", [](JOYSTICK_INFO &j) { j.button[1].b = 1; }, 0, 0, -1},
      {"stick down does nothing", [](JOYSTICK_INFO &j) { j.stick[0].axis[1].d2 = 1; }, 0, 0, 0},
  };
  for (int installed : {0, 1}) {
    for (const Case &c : cases) {
      SetUp();
      // The pad's state is filled in even when no joystick is counted, which shows that the count
      // alone decides whether it is read. Both are set after the reset so that it cannot undo
      // them.
      c.press(joy[0]);
      num_joysticks = installed;
      move_etc();
      EXPECT_EQ(xspeed, installed ? c.expect_xspeed : 0) << c.what << ", joysticks " << installed;
      EXPECT_EQ(yspeed, installed ? c.expect_yspeed : 0) << c.what << ", joysticks " << installed;
      EXPECT_EQ(bullet_flag, installed ? c.expect_flag : 0) << c.what << ", joysticks "
                                                             << installed;
    }
  }
}

TEST_F(TickTest, GameStartDealsStarsThenRocksFromOneSequence) {
  // Every field gets a value that a new game does not have, so a reset that forgot one would show
  // up below.
  x_bullet = 123;
  y_bullet = 456;
  bullet_flag = -1;
  pos = 300;
  xspeed = yspeed = 12;
  ycounter = 5;
  ship_burn = -1;
  player = Player{700, 3, 9};
  rock_count = 6;
  new_rock_count = 44;
  clear_to_color(s, 9);

  srand(1);
  reset_game();
  // Drawn right after the start, this number shows where the sequence stands. It matches the one
  // drawn after the replay only if the start used exactly three numbers per star and three per
  // rock.
  const int next_after_start = rand();

  srand(1);
  for (int i = 0; i < STAR_COUNT; i++) {
    // The order x, y, depth must match the start's own draws; one swapped or extra call would
    // shift everything after it, the rocks included.
    const int x = rand() % SCREEN_W;
    const int y = rand() % SCREEN_H;
    const int depth = rand() & 7;
    ASSERT_EQ(star[i].x, x) << "star " << i;
    ASSERT_EQ(star[i].y, y) << "star " << i;
    ASSERT_EQ(star[i].depth, depth) << "star " << i;
  }
  // All slots are dealt at the start, though only two are in play; the others wait above the
  // screen until the supply lets them join.
  for (int j = 0; j < ROCK_SLOTS; j++) {
    const int x = rand() % (SCREEN_W - 32) + 16;
    const int y = -60 - (rand() & 63);
    const int dx = (rand() & 1) ? 1 : -1;
    EXPECT_EQ(rock[j].x, x) << "rock " << j;
    EXPECT_EQ(rock[j].y, y) << "rock " << j;
    EXPECT_EQ(rock[j].dx, dx) << "rock " << j;
    EXPECT_EQ(rock[j].blast, -1) << "rock " << j;
    EXPECT_EQ(rock[j].exploding, 0) << "rock " << j;
  }
  EXPECT_EQ(next_after_start, rand()) << "game start draws exactly one number per field";
  EXPECT_EQ(pos, 2560);
  EXPECT_EQ(xspeed, 0);
  EXPECT_EQ(yspeed, 0);
  EXPECT_EQ(ycounter, 0);
  EXPECT_EQ(ship_burn, 0);
  EXPECT_EQ(bullet_flag, 0);
  EXPECT_EQ(player.score, 0);
  EXPECT_EQ(player.health, 100);
  EXPECT_EQ(player.wave, 1);
  EXPECT_EQ(rock_count, 2);
  EXPECT_EQ(new_rock_count, 0);
  EXPECT_EQ(x_bullet, 123) << "the bullet's place is left as it was";
  EXPECT_EQ(y_bullet, 456);
  int left = 0;
  for (int y = 0; y < SCREEN_H; y++)
    for (int x = 0; x < SCREEN_W; x++) left += getpixel(s, x, y) != 0;
  EXPECT_EQ(left, 0) << "the back buffer is cleared";
}

TEST_F(TickTest, ScoreAndHealthStopAtTheEndsOfTheRange) {
  // A loaded saved game can hold any 32-bit values.
  player = Player{2147483640, -2147483647 - 1, 1};
  bullet_flag = -1;
  x_bullet = 500;
  y_bullet = 206;
  rock[0] = Rock{500, 200, 1, -1, 0};
  rock[1] = Rock{ship_x(), ship_y() - 1, 1, -1, 0};
  // The hit would make the score 2147483655, which is 8 past the largest int, and the touch would
  // take health below the smallest. Both have to be held at the end of the range, as signed
  // overflow is undefined in C++.
  move_etc();
  EXPECT_EQ(player.score, 2147483647);
  EXPECT_EQ(player.health, -2147483647 - 1);
}

TEST_F(TickTest, AControlGoingDownOrUpIsReportedOnceAndNothingElseIs) {
  // What the tick before read, what this one reads; a change is reported to
  // the loop once, whatever the ticks after it read.
  struct Case {
    const char *what;
    void (*set)(bool down);
    bool before, after, expect_change;
  } cases[] = {
      {"Space goes down", [](bool d) { key[KEY_SPACE] = d; }, false, true, true},
      {"Space goes up", [](bool d) { key[KEY_SPACE] = d; }, true, false, true},
      {"Left goes down", [](bool d) { key[KEY_LEFT] = d; }, false, true, true},
      {"Right goes up", [](bool d) { key[KEY_RIGHT] = d; }, true, false, true},
      {"Up goes down", [](bool d) { key[KEY_UP] = d; }, false, true, true},
      {"pad button 1 goes down",
       [](bool d) {
         // Without a counted joystick the button would be ignored and no change could be seen.
         num_joysticks = 1;
         joy[0].button[1].b = d;
       },
       false, true, true},
      {"Space held", [](bool d) { key[KEY_SPACE] = d; }, true, true, false},
      {"nothing held", [](bool d) { key[KEY_SPACE] = d; }, false, false, false},
      {"A, no control, goes down", [](bool d) { key[KEY_A] = d; }, false, true, false},
  };
  for (const Case &c : cases) {
    SetUp();
    c.set(c.before);
    // This tick makes the state before the change the last one read. Pressing a key for it may
    // itself count as a change, so the report is taken and thrown away before the real one.
    move_etc();
    take_control_change();
    c.set(c.after);
    move_etc();
    // This tick finds nothing new, yet it must not wipe the report of the tick before, which the
    // loop collects only after all the due ticks have run.
    move_etc();  // a second tick of the same pass reads the same
    EXPECT_EQ(take_control_change(), c.expect_change) << c.what;
    EXPECT_FALSE(take_control_change()) << c.what << ": reported twice";
    // Released by hand, since no reset follows the last row inside this loop.
    key[KEY_A] = 0;
  }
}
