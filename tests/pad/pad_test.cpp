// The pad as a player meets it, against the library's real Linux joystick
// driver and a device that the preloaded fake_pad library plays (this
// program only runs with it): the d-pad found wherever the library puts the
// kernel's hat axes, the tick steering, thrusting and firing from it, a pad
// pulled out mid-game leaving nothing held, one plugged back in playing
// again, the look for a pad costing one open() a second while there is
// none, and a device the library refuses not asked again and again.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "x11/gameplay_world.h"

namespace {

using Command = int (*)(const char *);

template <typename Fn>
Fn preloaded(const char *name) {
  void *p = dlsym(RTLD_DEFAULT, name);
  Fn fn = nullptr;
  if (p) memcpy(&fn, &p, sizeof fn);
  return fn;
}

void say(const std::string &line) {
  static const Command command = preloaded<Command>("fake_pad_command");
  ASSERT_NE(command, nullptr) << "run this program with tests/pad's fake_pad library preloaded";
  ASSERT_EQ(command(line.c_str()), 0) << line;
}

int device_opens() {
  static const auto opens = preloaded<int (*)()>("fake_pad_opens");
  return opens ? opens() : -1;
}

// The library's configuration names the fake device, plus `extra` lines.
void configure(const char *extra = "") {
  static const auto device = preloaded<const char *(*)()>("fake_pad_device");
  ASSERT_NE(device, nullptr) << "run this program with tests/pad's fake_pad library preloaded";
  const std::string text = std::string("[joystick]\njoystick_device = ") + device() + "\n" + extra;
  override_config_data(text.c_str(), static_cast<int>(text.size()));
}

// A trigger at rest reads fully negative: on the library's stick 1 that is
// a "left" flag, which the game must not take for the d-pad.
const char *const TODAYS_PAD = "plug 0,1,2,3,4,5,16,17 11";
constexpr int FULL = 32767;

class Pad : public GameplayWorld {
 protected:
  void SetUp() override {
    configure();
    say("unplug");
    look_for_pad();  // lets go of the last test's pad
    GameplayWorld::SetUp();
  }
  void TearDown() override {
    say("unplug");
    look_for_pad();
    GameplayWorld::TearDown();
  }

  // Plugs a pad in and lets the game take it, with the triggers at rest.
  void plug(const char *layout = TODAYS_PAD) {
    say(layout);
    look_for_pad();
    ASSERT_NE(pad_joystick(), nullptr) << layout;
    say("abs 2 " + std::to_string(-FULL));
    say("abs 5 " + std::to_string(-FULL));
    poll_pad();
  }
};

TEST_F(Pad, DpadFoundWhereTheLibraryPutsTheHat) {
  struct Case {
    const char *what, *layout, *config;
    bool has_dpad;
  } cases[] = {
      {"today's pad: the hat after two sticks and two triggers", TODAYS_PAD, "", true},
      {"an odd count: the hat split over two sticks", "plug 0,1,2,3,4,16,17 10", "", true},
      {"the hat first", "plug 16,17,0,1 4", "", true},
      {"a configured throttle shifts the pairs", "plug 0,1,2,16,17 4", "throttle_axis = 2\n", true},
      {"no hat", "plug 0,1 2", "", false},
      {"the hat past the library's last stick", "plug 0,1,2,3,4,5,6,7,8,9,16,17 8", "", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    configure(c.config);
    say("unplug");
    look_for_pad();
    say(c.layout);
    look_for_pad();
    ASSERT_NE(pad_joystick(), nullptr);
    if (!c.has_dpad) {
      EXPECT_EQ(pad_dpad_x(), nullptr);
      EXPECT_EQ(pad_dpad_y(), nullptr);
      continue;
    }
    ASSERT_NE(pad_dpad_x(), nullptr);
    ASSERT_NE(pad_dpad_y(), nullptr);
    EXPECT_FALSE(pad_dpad_x()->d1 || pad_dpad_x()->d2 || pad_dpad_y()->d1 || pad_dpad_y()->d2);
    // Each hat axis moves the flag found for it, and only that one.
    struct Push {
      const char *event;
      bool x_left, x_right, y_up, y_down;
    } pushes[] = {
        {"abs 16 -32767", true, false, false, false}, {"abs 16 32767", false, true, false, false},
        {"abs 16 0", false, false, false, false},     {"abs 17 -32767", false, false, true, false},
        {"abs 17 32767", false, false, false, true},  {"abs 17 0", false, false, false, false},
    };
    for (const Push &p : pushes) {
      say(p.event);
      poll_pad();
      EXPECT_EQ(pad_dpad_x()->d1 != 0, p.x_left) << p.event;
      EXPECT_EQ(pad_dpad_x()->d2 != 0, p.x_right) << p.event;
      EXPECT_EQ(pad_dpad_y()->d1 != 0, p.y_up) << p.event;
      EXPECT_EQ(pad_dpad_y()->d2 != 0, p.y_down) << p.event;
    }
  }
  configure();
}

TEST_F(Pad, TickSteersThrustsAndFiresFromThePad) {
  struct Case {
    const char *what, *event;
    int expect_xspeed, expect_yspeed, expect_flag;
  } cases[] = {
      {"nothing pressed (the triggers at rest)", nullptr, 0, 0, 0},
      {"d-pad left steers left", "abs 16 -32767", -2, 0, 0},
      {"d-pad right steers right", "abs 16 32767", 2, 0, 0},
      {"d-pad up thrusts", "abs 17 -32767", 0, 1, 0},
      {"d-pad down does nothing", "abs 17 32767", 0, 0, 0},
      {"stick 0 left steers left", "abs 0 -32767", -2, 0, 0},
      {"stick 0 up thrusts", "abs 1 -32767", 0, 1, 0},
      {"right stick does nothing", "abs 3 -32767", 0, 0, 0},
      {"button 0 fires", "button 0 1", 0, 0, -1},
      {"button 1 fires", "button 1 1", 0, 0, -1},
      {"button 2 does not", "button 2 1", 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    plug();
    if (c.event) say(c.event);
    poll_pad();
    move_etc();
    EXPECT_EQ(xspeed, c.expect_xspeed);
    EXPECT_EQ(yspeed, c.expect_yspeed);
    EXPECT_EQ(bullet_flag, c.expect_flag);
    TearDown();
  }
}

TEST_F(Pad, PulledOutMidGameLeavesNothingHeld) {
  plug();
  for (const char *event : {"abs 16 -32767", "abs 17 -32767", "abs 0 -32767", "button 0 1"}) say(event);
  poll_pad();
  ticks(10);
  ASSERT_EQ(xspeed, -20);
  ASSERT_EQ(ship_burn, -1);
  ASSERT_EQ(bullet_flag, -1);

  say("unplug");
  poll_pad();
  EXPECT_EQ(pad_joystick(), nullptr);
  EXPECT_EQ(pad_dpad_x(), nullptr);
  EXPECT_EQ(pad_dpad_y(), nullptr);
  // The ship coasts to rest, the flame goes out, no new bullet leaves.
  bullet_flag = 0;
  ticks(10);
  EXPECT_EQ(xspeed, 0);
  EXPECT_EQ(ship_burn, 0);
  EXPECT_EQ(bullet_flag, 0);
  // The keyboard steers on, and passes go on without the pad.
  key[KEY_RIGHT] = 1;
  for (int i = 0; i < 5; i++) {
    poll_pad();
    move_etc();
  }
  EXPECT_EQ(xspeed, 10);
}

TEST_F(Pad, PluggedBackInPlaysAgain) {
  plug();
  say("button 0 1");
  say("unplug");
  poll_pad();
  ASSERT_EQ(pad_joystick(), nullptr);

  plug();
  // The pad comes back with what it says now, not what it said when pulled.
  EXPECT_EQ(pad_joystick()->button[0].b, 0);
  say("abs 16 32767");
  poll_pad();
  move_etc();
  EXPECT_EQ(xspeed, 2);
  EXPECT_EQ(bullet_flag, 0);
}

TEST_F(Pad, LooksForAPadOnceASecond) {
  // Every pass and every idle wait asks; the device is opened once a second
  // (the first look is due at once after the fixture's).
  const int before = device_opens();
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
    poll_pad();
    watch_pad();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_LE(device_opens() - before, 1) << "looked more than once in half a second";

  // A pad plugged in now is taken within the next second or so.
  say(TODAYS_PAD);
  const auto plugged = std::chrono::steady_clock::now();
  while (!pad_joystick() && std::chrono::steady_clock::now() - plugged < std::chrono::seconds(3)) {
    watch_pad();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_NE(pad_joystick(), nullptr) << "a pad plugged in was not taken within 3 s";
}

TEST_F(Pad, ADeviceTheLibraryRefusesIsNotAskedAgainUntilItGoes) {
  say("plug-v0");
  look_for_pad();
  EXPECT_EQ(pad_joystick(), nullptr);
  const int before = device_opens();
  for (int i = 0; i < 5; i++) look_for_pad();
  EXPECT_EQ(device_opens(), before) << "the refused device was opened again";

  // Pulled out and plugged back in (a pad the library takes, this time).
  say("unplug");
  look_for_pad();
  say(TODAYS_PAD);
  look_for_pad();
  EXPECT_NE(pad_joystick(), nullptr);
}

}  // namespace
