// A Windows player's XInput pad, against a fake set of four slots: the first
// pad plugged in taken, the left stick with its dead zone, the d-pad and A/B
// where the tick reads them, a pad pulled out leaving nothing held, one
// plugged in while the game runs taken at the next look, and the slots
// left alone between looks while there is no pad (each empty slot is a
// slow call on Windows).
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "platform/windows/xinput_pad.h"

namespace {

using Clock = XInputPad::Clock;
using std::chrono::milliseconds;

class FakeSlots : public XInputSlots {
 public:
  std::array<std::optional<XInputReading>, COUNT> pads;
  int reads = 0;

  bool read(int slot, XInputReading &out) override {
    reads++;
    if (slot < 0 || slot >= COUNT || !pads[slot]) return false;
    out = *pads[slot];
    return true;
  }
};

// What the tick takes from a pad: stick 0 and buttons 0 and 1, the d-pad
// as one more stick.
struct Held {
  bool left, right, thrust, fire;
};

Held held(const XInputPad &pad) {
  Held h{false, false, false, false};
  if (const JOYSTICK_INFO *j = pad.joystick()) {
    h.left = j->stick[0].axis[0].d1;
    h.right = j->stick[0].axis[0].d2;
    h.thrust = j->stick[0].axis[1].d1;
    h.fire = j->button[0].b || j->button[1].b;
  }
  if (const JOYSTICK_AXIS_INFO *x = pad.dpad_x()) {
    h.left = h.left || x->d1;
    h.right = h.right || x->d2;
  }
  if (const JOYSTICK_AXIS_INFO *y = pad.dpad_y()) h.thrust = h.thrust || y->d1;
  return h;
}

class XInputPadTest : public ::testing::Test {
 protected:
  FakeSlots slots;
  XInputPad pad;
  Clock::time_point t0 = Clock::now();

  void plug(int slot, XInputReading r = {}) { slots.pads[slot] = r; }
  void unplug(int slot) { slots.pads[slot].reset(); }
  // The pad in `slot` reads `r` at the next pass.
  void set(int slot, uint16_t buttons, int16_t lx = 0, int16_t ly = 0) {
    XInputReading r;
    r.buttons = buttons;
    r.thumb_lx = lx;
    r.thumb_ly = ly;
    slots.pads[slot] = r;
  }
};

TEST_F(XInputPadTest, NoPadMeansNoJoystick) {
  pad.look(slots, t0);
  EXPECT_EQ(pad.joystick(), nullptr);
  EXPECT_EQ(pad.dpad_x(), nullptr);
  EXPECT_EQ(pad.dpad_y(), nullptr);
  EXPECT_EQ(slots.reads, XInputSlots::COUNT);
}

TEST_F(XInputPadTest, TakesTheFirstConnectedSlot) {
  struct Case {
    const char *what;
    std::array<bool, XInputSlots::COUNT> plugged;
    int taken;
  };
  const Case cases[] = {
      {"one pad, in the first slot", {true, false, false, false}, 0},
      {"one pad, in the third slot", {false, false, true, false}, 2},
      {"pads in the second and last slots", {false, true, false, true}, 1},
      {"four pads", {true, true, true, true}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FakeSlots s;
    XInputPad p;
    for (int i = 0; i < XInputSlots::COUNT; i++)
      if (c.plugged[i]) s.pads[i] = XInputReading{};
    p.look(s, t0);
    EXPECT_EQ(p.slot(), c.taken);
    ASSERT_NE(p.joystick(), nullptr);
    EXPECT_EQ(p.joystick()->num_buttons, 2);
  }
}

TEST_F(XInputPadTest, ControlsFromStickDpadAndButtons) {
  struct Case {
    const char *what;
    uint16_t buttons;
    int16_t lx, ly;
    Held want;
  };
  const Case cases[] = {
      {"at rest", 0, 0, 0, {false, false, false, false}},
      {"stick inside XInput's dead zone", 0, -7849, 7849, {false, false, false, false}},
      {"stick just inside a quarter", 0, 8192, 8192, {false, false, false, false}},
      {"stick left", 0, -8193, 0, {true, false, false, false}},
      {"stick right", 0, 20000, 0, {false, true, false, false}},
      {"stick up thrusts", 0, 0, 20000, {false, false, true, false}},
      {"stick down does nothing", 0, 0, -32768, {false, false, false, false}},
      {"stick fully up and left", 0, -32768, 32767, {true, false, true, false}},
      {"d-pad left", XPAD_DPAD_LEFT, 0, 0, {true, false, false, false}},
      {"d-pad right", XPAD_DPAD_RIGHT, 0, 0, {false, true, false, false}},
      {"d-pad up thrusts", XPAD_DPAD_UP, 0, 0, {false, false, true, false}},
      {"d-pad down does nothing", XPAD_DPAD_DOWN, 0, 0, {false, false, false, false}},
      {"d-pad both ways", XPAD_DPAD_LEFT | XPAD_DPAD_RIGHT, 0, 0, {false, false, false, false}},
      {"A fires", XPAD_A, 0, 0, {false, false, false, true}},
      {"B fires", XPAD_B, 0, 0, {false, false, false, true}},
      {"X, Y, LB, RB, Start, Back", 0xC000 | 0x0330, 0, 0, {false, false, false, false}},
      {"d-pad right, stick up, A", XPAD_DPAD_RIGHT | XPAD_A, 0, 30000, {false, true, true, true}},
  };
  plug(0);
  pad.look(slots, t0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    set(0, c.buttons, c.lx, c.ly);
    pad.poll(slots, t0);
    const Held h = held(pad);
    EXPECT_EQ(h.left, c.want.left);
    EXPECT_EQ(h.right, c.want.right);
    EXPECT_EQ(h.thrust, c.want.thrust);
    EXPECT_EQ(h.fire, c.want.fire);
  }
}

TEST_F(XInputPadTest, StickPositionsTheLibraryWay) {
  plug(0);
  pad.look(slots, t0);
  set(0, 0, -32768, 32767);
  pad.poll(slots, t0);
  const JOYSTICK_INFO *j = pad.joystick();
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->stick[0].axis[0].pos, -127);
  EXPECT_EQ(j->stick[0].axis[1].pos, -126);  // up is negative
  set(0, 0, 4000, -4000);                    // inside the dead zone
  pad.poll(slots, t0);
  EXPECT_EQ(j->stick[0].axis[0].pos, 0);
  EXPECT_EQ(j->stick[0].axis[1].pos, 0);
}

TEST_F(XInputPadTest, PulledOutMidGameLeavesNothingHeld) {
  set(1, XPAD_DPAD_LEFT | XPAD_DPAD_UP | XPAD_A | XPAD_B, 32767, 32767);
  pad.look(slots, t0);
  pad.poll(slots, t0);
  const Held before = held(pad);
  ASSERT_TRUE(before.left && before.right && before.thrust && before.fire);
  unplug(1);
  pad.poll(slots, t0 + milliseconds(20));
  EXPECT_EQ(pad.joystick(), nullptr);
  const Held after = held(pad);
  EXPECT_FALSE(after.left || after.right || after.thrust || after.fire);
}

TEST_F(XInputPadTest, PluggedInWhileRunningIsTakenAtTheNextLook) {
  struct Case {
    const char *what;
    void (XInputPad::*pass)(XInputSlots &, Clock::time_point);
  };
  // The game's passes poll; every idle screen watches.
  const Case cases[] = {{"in a game", &XInputPad::poll}, {"on an idle screen", &XInputPad::watch}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FakeSlots s;
    XInputPad p;
    (p.*c.pass)(s, t0);  // looks at once: nothing there
    s.pads[3] = XInputReading{};
    s.pads[3]->buttons = XPAD_A;
    Clock::time_point t = t0;
    for (; t < t0 + XInputPad::LOOK_PERIOD && !p.joystick(); t += milliseconds(10))
      (p.*c.pass)(s, t);
    (p.*c.pass)(s, t);
    ASSERT_NE(p.joystick(), nullptr);
    EXPECT_GE(t - t0, XInputPad::LOOK_PERIOD - milliseconds(10));
    EXPECT_LE(t - t0, XInputPad::LOOK_PERIOD + milliseconds(10));
    EXPECT_EQ(p.slot(), 3);
    EXPECT_TRUE(held(p).fire);
  }
}

TEST_F(XInputPadTest, EmptySlotsAreAskedOncePerLook) {
  // A game's second of passes at 100 a second without a pad: one look.
  for (int i = 0; i < 100; i++) pad.poll(slots, t0 + milliseconds(i * 10));
  EXPECT_EQ(slots.reads, XInputSlots::COUNT);
  // With a pad, each pass reads its slot once and no other.
  plug(2);
  pad.look(slots, t0 + milliseconds(1000));
  slots.reads = 0;
  for (int i = 0; i < 100; i++) pad.poll(slots, t0 + milliseconds(1000 + i * 10));
  EXPECT_EQ(slots.reads, 100);
}

TEST_F(XInputPadTest, AnotherPadIsTakenAfterTheFirstGoes) {
  plug(0);
  plug(2, XInputReading{XPAD_B, 0, 0});
  pad.look(slots, t0);
  ASSERT_EQ(pad.slot(), 0);
  unplug(0);
  pad.poll(slots, t0 + milliseconds(10));
  EXPECT_EQ(pad.joystick(), nullptr);
  pad.poll(slots, t0 + XInputPad::LOOK_PERIOD + milliseconds(10));
  EXPECT_EQ(pad.slot(), 2);
  EXPECT_TRUE(held(pad).fire);
}

}  // namespace
