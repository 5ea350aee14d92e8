// The frame: the star perspective formula, which rock frame each slot shows,
// and whole frames composed in `s` and checked pixel by pixel against the
// sprites they are made of (stars, ship and flame, rocks and explosions, the
// bullet, the overlay, the status line), the one copy to the screen, and that
// drawing a frame allocates nothing and changes no game state. The screen is
// swapped for a memory bitmap while a frame is checked.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "x11/gameplay_world.h"

// Counts the allocations of one thread while asked to. The whole test program
// allocates through these; they only forward to the C library's allocator.
// In the sanitizer build AddressSanitizer owns the allocator, and its
// allocation hook does the counting instead.
#if defined(__SANITIZE_ADDRESS__)
#define SKARN_ASAN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The feature test needs
// its own nested #if because a compiler without __has_feature could not parse the call.
#define SKARN_ASAN_ALLOCATOR 1
#endif
#endif

#ifndef SKARN_ASAN_ALLOCATOR
// glibc's own entry points to its allocator. The replacements below must call these: calling
// malloc from inside malloc would recurse without end.
extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);
#endif

namespace {
std::atomic<bool> counting{false};
// A plain variable, so it has to be set before counting is turned on.
pthread_t counted_thread;
std::atomic<long> allocations{0};

// Runs inside every malloc, calloc and realloc of the program, so it must not allocate or it would
// call itself. Comparing threads keeps allocations made by background threads during the count out
// of the total.
inline void note_allocation() {
  if (counting.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), counted_thread))
    allocations++;
}
}  // namespace

#ifdef SKARN_ASAN_ALLOCATOR
// The sanitizer's runtime finds this hook by its exact name and calls it for each allocation,
// hence the C linkage.
extern "C" void __sanitizer_malloc_hook(const volatile void *, size_t) { note_allocation(); }
#else
// Defined in the program itself, this takes the place of the C library's malloc. free is not
// replaced, which works because the memory still comes from glibc's own heap.
extern "C" void *malloc(size_t n) {
  note_allocation();
  return __libc_malloc(n);
}
extern "C" void *calloc(size_t n, size_t size) {
  note_allocation();
  return __libc_calloc(n, size);
}
extern "C" void *realloc(void *p, size_t n) {
  note_allocation();
  return __libc_realloc(p, n);
}
#endif

namespace {

// True where the overlay hides what was drawn before it. Colour 0 is transparent. The bounds are
// tested first because getpixel returns -1 outside a bitmap, which would pass for a visible pixel.
// Negative coordinates are not tested, so callers rule them out beforehand.
bool overlay_covers(int x, int y) {
  BITMAP *overlay = bitmap_of(data, OVERLAY);
  return x < overlay->w && y < overlay->h && getpixel(overlay, x, y) != 0;
}

// Gives each test a prepared frame, the explosion sprites and a memory bitmap as the screen. Tests
// set the game's globals, call draw_at, then compare `s` with the sprites by expect_sprite and
// expect_empty.
class FrameTest : public GameplayWorld {
 protected:
  void SetUp() override {
    GameplayWorld::SetUp();
    // The explosion frames are kept from test to test, so they are made just once.
    if (!explosion[1]) generate_explosions();
    prepare_frame();
    real_screen_ = screen;
    screen = create_bitmap(SCREEN_W, SCREEN_H);
    // A fill that differs from the drawn frame: a row not copied from `s` keeps 200 and shows up
    // in the comparison.
    clear_to_color(screen, 200);
    // All stars on one pixel in the top-left corner, out of the way.
    for (Star &st : star) st = Star{0, 0, 0};
  }
  void TearDown() override {
    // At this point `screen` is still the memory bitmap. It has to be freed before the pointer is
    // restored, and the real screen must be back before the base class cleans up.
    destroy_bitmap(screen);
    screen = real_screen_;
    GameplayWorld::TearDown();
  }

  // Draws a frame with retrace_count held at `retrace` for the whole frame
  // (the library's 70 Hz counter may step meanwhile: then it is drawn again).
  static void draw_at(int retrace) {
    // Sprite frames depend on retrace_count, so a step in mid-frame could mix two counts in one
    // picture. Drawing again is harmless because draw_screen leaves the game state as it was.
    for (;;) {
      retrace_count = retrace;
      draw_screen();
      if (retrace_count == retrace) return;
    }
  }

  // Checks that `sp` shows with its top-left corner at (left, top) wherever
  // the overlay does not cover it; returns how many visible sprite pixels lay
  // on the frame (clipped ones do not count).
  static int expect_sprite(RLE_SPRITE *sp, int left, int top, const std::string &what) {
    // The sprite is unpacked alone on a cleared bitmap so that its pixels can be read one by one;
    // those still 0 are transparent and are not compared.
    BITMAP *alone = create_bitmap(sp->w, sp->h);
    clear_bitmap(alone);
    draw_rle_sprite(alone, sp, 0, 0);
    int shown = 0, wrong = 0;
    for (int y = 0; y < sp->h; y++)
      for (int x = 0; x < sp->w; x++) {
        const int c = getpixel(alone, x, y);
        const int fx = left + x, fy = top + y;
        if (c == 0 || fx < 0 || fy < 0 || fx >= SCREEN_W || fy >= SCREEN_H) continue;
        if (overlay_covers(fx, fy)) continue;
        // Callers require a count above zero where the sprite must be visible. Otherwise a sprite
        // wholly hidden or off the frame would pass with nothing compared.
        shown++;
        if (getpixel(s, fx, fy) != c) wrong++;
      }
    destroy_bitmap(alone);
    EXPECT_EQ(wrong, 0) << what << ": pixels differing from the sprite";
    return shown;
  }

  // Checks that nothing but the overlay shows in a box.
  static void expect_empty(int x1, int y1, int x2, int y2, const std::string &what) {
    // The box must lie on the frame, since getpixel gives -1 rather than 0 beyond it. Stars count
    // as well, which is why SetUp gathers them in the corner.
    int wrong = 0;
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++)
        if (!overlay_covers(x, y) && getpixel(s, x, y) != 0) wrong++;
    EXPECT_EQ(wrong, 0) << what;
  }

 private:
  BITMAP *real_screen_ = nullptr;
};

}  // namespace

// The expected columns fit x + (x - 320) / d * y / 480 in whole numbers, dividing by d first. For
// x 639, d 2 and row 479: 319 / 2 = 159, 159 * 479 / 480 = 158, so column 797. Dividing once at
// the end would give 798.
TEST(StarColumn, SpreadsFromTheCentreAsItFalls) {
  struct Case {
    const char *what;
    Star st;
    int expect;
  } cases[] = {
      {"top row: its own x", {0, 100, 0}, 100},
      {"top row, nearest depth: its own x", {7, 500, 0}, 500},
      {"centre line never moves", {7, 320, 479}, 320},
      {"depth 5 (d 2) at row 300", {5, 400, 300}, 425},
      {"depth 4 and 5 alike", {4, 400, 300}, 425},
      {"depth 3 (d 3) at row 100, left side", {3, 0, 100}, -22},
      {"depth 2 and 3 alike", {2, 0, 100}, -22},
      {"depth 0 (d 4) at the bottom row", {0, 100, 479}, 46},
      {"depth 0 and 1 alike", {1, 100, 479}, 46},
      {"depth 6 (d 1) nearly doubles its distance", {6, 100, 479}, -119},
      {"right side, depth 4 at the bottom", {4, 639, 479}, 797},
      {"division truncates towards zero", {6, 319, 479}, 319},
      {"right of the centre truncates too", {6, 321, 479}, 321},
  };
  for (const Case &c : cases) EXPECT_EQ(star_column(c.st), c.expect) << c.what;
}

// The expected frames fit a phase equal to the slot number: (retrace / divisor + slot) % 15 steps
// from the slot's first frame. Slot 3 starts at 71 and counts down every 5 retraces: at 55 it is
// (11 + 3) % 15 = 14 steps on, frame 57, and at 60 it wraps to 71.
TEST(RockSlotFrames, EachSlotItsKindSpinAndPhase) {
  struct Case {
    int slot, retrace, expect;
  } cases[] = {
      {0, 0, 0},    {0, 5, 0},    {0, 6, 1},    {0, 84, 14},  {0, 90, 0},
      {1, 0, 34},   {1, 4, 34},   {1, 5, 33},   {1, 70, 35},  {1, 65, 21},
      {2, 0, 38},   {2, 72, 50},  {2, 78, 36},
      {3, 0, 68},   {3, 55, 57},  {3, 60, 71},
      {4, 0, 76},   {4, 1, 76},   {4, 2, 77},   {4, 20, 86},  {4, 22, 72},
      {5, 0, 12},   {5, 1, 11},   {5, 9, 3},    {5, 10, 17},
  };
  for (const Case &c : cases)
    EXPECT_EQ(rock_frame_index(c.slot, c.retrace), ROCK_FIRST + c.expect)
        << "slot " << c.slot << " at retrace " << c.retrace;
}

TEST(RockSlotFrames, FifteenFramesOfOneKindInOneDirection) {
  // A slot with step -1 counts down, so its first frame is the higher number: slot 1 goes from 35
  // to 21 and then back to 35.
  struct Slot {
    int first, last, divisor, step;
  } slots[] = {{0, 14, 6, 1}, {35, 21, 5, -1}, {36, 50, 6, 1},
               {71, 57, 5, -1}, {72, 86, 2, 1}, {17, 3, 1, -1}};
  for (int j = 0; j < ROCK_SLOTS; j++) {
    std::set<int> seen;
    for (int rc = 0; rc < 3000; rc++) {
      const int now = rock_frame_index(j, rc);
      seen.insert(now);
      const int next = rock_frame_index(j, rc + 1);
      if (next == now) continue;
      // A frame may change only as the count reaches a multiple of the divisor. With divisor 6
      // that is from 5 to 6, and 5 % 6 = 5. With divisor 1 every count qualifies.
      EXPECT_EQ(rc % slots[j].divisor, slots[j].divisor - 1) << "slot " << j << " steps early";
      const int wrapped = slots[j].first;
      EXPECT_TRUE(next == now + slots[j].step || (now == slots[j].last && next == wrapped))
          << "slot " << j << " from " << now << " to " << next;
    }
    // Fifteen distinct frames whose lowest and highest are the range's ends mean that none is left
    // out and none borrowed from another kind.
    EXPECT_EQ(seen.size(), 15u) << "slot " << j;
    EXPECT_EQ(*seen.begin(), std::min(slots[j].first, slots[j].last)) << "slot " << j;
    EXPECT_EQ(*seen.rbegin(), std::max(slots[j].first, slots[j].last)) << "slot " << j;
  }
}

TEST_F(FrameTest, StarsShowAtTheirColumnInTheirDepthColour) {
  pos = 256;  // ship far left
  // Each star gets a row of its own, two apart, so no star can cover another. The depths run
  // through 0 to 7, giving colours 15 down to 8.
  for (int i = 0; i < STAR_COUNT; i++) star[i] = Star{i % 8, 40 + i * 4, 60 + i * 2};
  draw_at(0);
  int checked = 0;
  for (const Star &st : star) {
    const int x = star_column(st);
    // Perspective can push a star past either side, and the overlay can hide it. The count after
    // the loop makes sure enough stars were left to compare.
    if (x < 0 || x >= SCREEN_W || overlay_covers(x, st.y)) continue;
    EXPECT_EQ(getpixel(s, x, st.y), 15 - st.depth) << "star at x " << st.x << ", row " << st.y;
    checked++;
  }
  EXPECT_GT(checked, STAR_COUNT / 2) << "the overlay hid most of the stars under test";
}

TEST_F(FrameTest, ShipCentredOnItsPlaceWhateverTheHealth) {
  RLE_SPRITE *ship = sprite_of(data, SHIP);
  struct Case {
    // pos counts eighths of a pixel: 2560 is column 320, and 1001 >> 3 is 125 with the fraction
    // dropped. Health at zero or below must not hide or move the ship.
    int pos, health;
  } cases[] = {{2560, 100}, {256, 1}, {(640 - 32) * 8, 0}, {1001, -5}};
  for (const Case &c : cases) {
    pos = c.pos;
    player.health = c.health;
    draw_at(0);
    const int x = c.pos >> 3;
    EXPECT_GT(expect_sprite(ship, x - ship->w / 2, SCREEN_H - 42 - ship->h / 2,
                            "ship at " + std::to_string(x)),
              0);
  }
}

TEST_F(FrameTest, FlameOnlyWhileBurningAndPacedByTheRetraceCount) {
  RLE_SPRITE *ship = sprite_of(data, SHIP);
  const int x = pos >> 3;
  for (int frame = 0; frame < FLAME_FRAMES; frame++) {
    ship_burn = -1;
    // Each flame frame lasts four counts. For frame 2 the count is 8 + 84 + 3 = 95; 95 / 4 = 23
    // and 23 % 7 = 2, so frame 2 is still showing on its last count.
    draw_at(4 * frame + 7 * 4 * 3 + 3);  // three full cycles later, last count of the frame
    RLE_SPRITE *flame = sprite_of(data, FLAME_FIRST + frame);
    // The ship covers the flame's top: compare the rows below the ship only.
    BITMAP *part = create_bitmap(flame->w, flame->h);
    clear_bitmap(part);
    draw_rle_sprite(part, flame, 0, 0);
    // The first row under the ship, worked out from its top edge plus its full height so that an
    // odd height is not rounded twice.
    const int ship_bottom = SCREEN_H - 42 - ship->h / 2 + ship->h;
    int shown = 0, wrong = 0;
    for (int y = 0; y < flame->h; y++)
      for (int fx = 0; fx < flame->w; fx++) {
        const int sx = x - flame->w / 2 + fx, sy = SCREEN_H - 24 + y;
        if (sy < ship_bottom || sy >= SCREEN_H || overlay_covers(sx, sy)) continue;
        const int c = getpixel(part, fx, y);
        if (c == 0) continue;
        shown++;
        if (getpixel(s, sx, sy) != c) wrong++;
      }
    destroy_bitmap(part);
    EXPECT_EQ(wrong, 0) << "flame frame " << frame;
    EXPECT_GT(shown, 0) << "flame frame " << frame << " shows below the ship";
  }
  ship_burn = 0;
  yspeed = 20;  // still scrolling while the thrust dies down
  draw_at(0);
  expect_empty(x - 40, SCREEN_H - 42 - ship->h / 2 + ship->h, x + 40, SCREEN_H - 1,
               "no flame without ship_burn");
}

TEST_F(FrameTest, RocksShowTheirSlotFramesAndExplosionsTheirBlastFrame) {
  pos = 256;
  rock_count = 6;
  // The centres are at least 160 pixels apart, so the 80-pixel explosions cannot overlap a
  // neighbour and spoil its comparison.
  const int cx[6] = {120, 280, 440, 120, 280, 440};
  const int cy[6] = {120, 120, 120, 290, 290, 290};
  for (int j = 0; j < ROCK_SLOTS; j++) rock[j] = Rock{cx[j], cy[j], 1, -1, 0};
  rock[2].blast = 101;  // hit by the bullet in the last tick
  rock[2].exploding = -1;
  rock[4].blast = 100;  // touched the ship: frame 0 shows nothing
  rock[4].exploding = -1;
  // A blast value of 100 + n shows explosion frame n, so 163 is frame 63.
  rock[5].blast = 163;
  rock[5].exploding = -1;
  for (int rc : {0, 17, 1000}) {
    draw_at(rc);
    for (int j : {0, 1, 3}) {
      RLE_SPRITE *sp = sprite_of(data, rock_frame_index(j, rc));
      EXPECT_GT(expect_sprite(sp, cx[j] - sp->w / 2, cy[j] - sp->h / 2,
                              "rock " + std::to_string(j) + " at " + std::to_string(rc)),
                0);
    }
    EXPECT_GT(expect_sprite(explosion[1], cx[2] - 40, cy[2] - 40, "explosion frame 1"), 0);
    // The returned count is not checked here, so a last frame with no visible pixels would pass
    // too.
    expect_sprite(explosion[63], cx[5] - 40, cy[5] - 40, "explosion frame 63");
    expect_empty(cx[4] - 40, cy[4] - 40, cx[4] + 39, cy[4] + 39, "explosion frame 0 is empty");
  }
}

TEST_F(FrameTest, RocksOffTheEdgesAreClippedNotSkipped) {
  pos = 2560;
  struct Case {
    const char *what;
    int x, y;
  } cases[] = {
      {"over the left edge", 2, 200}, {"over the right edge", SCREEN_W - 3, 200},
      {"over the top edge", 300, 2},  {"over the bottom edge", 100, SCREEN_H - 3},
  };
  // Each centre is two or three pixels inside an edge, so part of the rock falls outside. The
  // pixels still on the frame must be drawn, and at least one must show.
  for (const Case &c : cases) {
    rock[0] = Rock{c.x, c.y, 1, -1, 0};
    draw_at(0);
    RLE_SPRITE *sp = sprite_of(data, rock_frame_index(0, 0));
    EXPECT_GT(expect_sprite(sp, c.x - sp->w / 2, c.y - sp->h / 2, c.what), 0) << c.what;
  }
}

TEST_F(FrameTest, BulletOnlyWhileInFlight) {
  RLE_SPRITE *b = sprite_of(data, BULLET);
  x_bullet = 500;
  y_bullet = 300;
  bullet_flag = -1;
  draw_at(0);
  EXPECT_GT(expect_sprite(b, 500 - b->w / 2, 300 - b->h / 2, "bullet"), 0);
  // The position stays at 500, 300, so only the flag can make the bullet disappear.
  bullet_flag = 0;
  draw_at(0);
  expect_empty(490, 290, 510, 310, "no bullet when none flies");
}

TEST_F(FrameTest, OverlayLiesOverEverythingButTheStatusLine) {
  rock_count = 6;
  for (int j = 0; j < ROCK_SLOTS; j++) rock[j] = Rock{60 + 100 * j, 60 + 70 * j, 1, -1, 0};
  bullet_flag = -1;
  x_bullet = 320;
  y_bullet = 240;
  ship_burn = -1;
  for (int i = 0; i < STAR_COUNT; i++) star[i] = Star{i % 8, (i * 37) % SCREEN_W, (i * 53) % SCREEN_H};
  // Text starts on row 1, so this is the first row below it. The rows above are left out because
  // the status text is drawn over the overlay there.
  const int status_bottom = 1 + text_height(font_of(data, FONT_STATUS));
  // Both ways of drawing the overlay must give the same picture. The prepared one comes first,
  // because release_frame then drops what prepare_frame made in SetUp.
  for (bool prepared : {true, false}) {
    if (!prepared) release_frame();
    draw_at(0);
    int wrong = 0, covered = 0;
    BITMAP *overlay = bitmap_of(data, OVERLAY);
    for (int y = status_bottom; y < overlay->h && y < SCREEN_H; y++)
      for (int x = 0; x < overlay->w && x < SCREEN_W; x++) {
        const int c = getpixel(overlay, x, y);
        if (c == 0) continue;
        covered++;
        if (getpixel(s, x, y) != c) wrong++;
      }
    EXPECT_GT(covered, 0) << "the overlay has visible pixels";
    EXPECT_EQ(wrong, 0) << (prepared ? "as an RLE sprite" : "drawn from the bitmap");
  }
  // Puts back the prepared state that SetUp established.
  prepare_frame();
}

TEST_F(FrameTest, StatusLineShowsEveryValueInFull) {
  struct Case {
    // The values are score, health and wave in that order, while the line shows wave before
    // health. Short numbers are padded to five characters; longer ones, up to the eleven of
    // INT_MIN, must not be cut.
    Player p;
    const char *score, *wave, *health;
  } cases[] = {
      {{0, 100, 1}, "Score : 0    ", "Wave : 1    ", "Health : 100  "},
      {{15, -3, 1}, "Score : 15   ", "Wave : 1    ", "Health : -3   "},
      {{123456, 7, 13}, "Score : 123456", "Wave : 13   ", "Health : 7    "},
      {{INT_MAX, INT_MIN, INT_MAX}, "Score : 2147483647", "Wave : 2147483647",
       "Health : -2147483648"},
      {{INT_MIN, INT_MAX, INT_MIN}, "Score : -2147483648", "Wave : -2147483648",
       "Health : 2147483647"},
  };
  for (const Case &c : cases) {
    player = c.p;
    draw_at(0);
    EXPECT_STREQ(msg, c.score);
    EXPECT_STREQ(wavetxt, c.wave);
    EXPECT_STREQ(healthtxt, c.health);
    // Each text in colour 11 on row 1 at its place; nothing is drawn later.
    BITMAP *ref = create_bitmap(SCREEN_W, SCREEN_H);
    clear_bitmap(ref);
    // Background -1 draws the letters alone, leaving the rest of the reference at 0. Only the ink
    // is then compared, so whatever lies behind the text in `s` does not matter.
    textout_ex(ref, font_of(data, FONT_STATUS), msg, 7, 1, COL_STATUS, -1);
    textout_ex(ref, font_of(data, FONT_STATUS), wavetxt, 270, 1, COL_STATUS, -1);
    textout_ex(ref, font_of(data, FONT_STATUS), healthtxt, 510, 1, COL_STATUS, -1);
    int ink = 0, wrong = 0;
    for (int y = 0; y < 1 + text_height(font_of(data, FONT_STATUS)); y++)
      for (int x = 0; x < SCREEN_W; x++)
        if (getpixel(ref, x, y) == COL_STATUS) {
          ink++;
          if (getpixel(s, x, y) != COL_STATUS) wrong++;
        }
    destroy_bitmap(ref);
    EXPECT_GT(ink, 0);
    EXPECT_EQ(wrong, 0) << c.score;
  }
}

TEST_F(FrameTest, TheWholeFrameIsCopiedToTheScreen) {
  bullet_flag = -1;
  x_bullet = 200;
  y_bullet = 200;
  draw_at(0);
  int wrong = 0;
  // memcmp's result may be any nonzero number, so the comparison turns it into one per differing
  // row.
  for (int y = 0; y < SCREEN_H; y++)
    wrong += memcmp(s->line[y], screen->line[y], SCREEN_W) != 0;
  EXPECT_EQ(wrong, 0) << "rows of the screen that differ from s";
}

TEST_F(FrameTest, DrawingAllocatesNothingAndChangesNoState) {
  rock_count = 6;
  // Odd slots explode, with blasts 111, 113 and 115, and even ones are whole rocks, so both
  // drawing paths run while allocations are counted.
  for (int j = 0; j < ROCK_SLOTS; j++)
    rock[j] = Rock{60 + 100 * j, 100, 1, j % 2 ? 110 + j : -1, j % 2 ? -1 : 0};
  bullet_flag = -1;
  x_bullet = 320;
  y_bullet = 240;
  ship_burn = -1;
  player = Player{INT_MAX, INT_MIN, 5};
  for (int i = 0; i < STAR_COUNT; i++) star[i] = Star{i % 8, i * 5, i * 3};
  draw_screen();  // anything the library sets up on first use happens here

  // The copies live on the stack and are taken before counting starts.
  Star stars_before[STAR_COUNT];
  Rock rocks_before[ROCK_SLOTS];
  memcpy(stars_before, star, sizeof star);
  memcpy(rocks_before, rock, sizeof rock);
  const Player player_before = player;
  const int scalars_before[] = {rock_count, new_rock_count, pos,      xspeed,   yspeed,
                                ycounter,   ship_burn,      bullet_flag, x_bullet, y_bullet};

  counted_thread = pthread_self();
  allocations = 0;
  counting = true;
  for (int i = 0; i < 20; i++) {
    // Twenty steps of 3 move the count on by 60, enough for slot 0 to change frame ten times and
    // for the flame to pass through its cycle.
    retrace_count += 3;
    draw_screen();
  }
  // Counting stops before the checks, because a failing one builds its message with allocations of
  // its own.
  counting = false;
  EXPECT_EQ(allocations.load(), 0) << "allocations in 20 frames";

  EXPECT_EQ(memcmp(stars_before, star, sizeof star), 0);
  EXPECT_EQ(memcmp(rocks_before, rock, sizeof rock), 0);
  EXPECT_EQ(memcmp(&player_before, &player, sizeof player), 0);
  const int scalars_after[] = {rock_count, new_rock_count, pos,      xspeed,   yspeed,
                               ycounter,   ship_burn,      bullet_flag, x_bullet, y_bullet};
  EXPECT_EQ(memcmp(scalars_before, scalars_after, sizeof scalars_after), 0);
}
