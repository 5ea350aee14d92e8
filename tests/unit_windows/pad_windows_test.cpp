// The pad on Windows through the game's own calls (look_for_pad, watch_pad,
// poll_pad, pad_joystick and the d-pad), with a fake in place of Windows'
// XInput slots: an XInput pad taken, plugged in while an idle screen
// waits, pulled out mid-game; and Windows' own slots, found at run time in
// the system's XInput library without asking for a pad that is not there.
#include <allegro.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/platform.h"
#include "platform/windows/xinput_pad.h"

namespace {

class FakeSlots : public XInputSlots {
 public:
  std::array<std::optional<XInputReading>, COUNT> pads;

  bool read(int slot, XInputReading &out) override {
    if (!pads[slot]) return false;
    out = *pads[slot];
    return true;
  }
};

// The fake in place of Windows' slots for one test; the pad let go after.
class WindowsPad : public ::testing::Test {
 protected:
  FakeSlots slots;
  XInputSlots *was = nullptr;

  void SetUp() override {
    was = use_xinput_slots(&slots);
    look_for_pad();
    // No joystick of the system's (DirectInput) in the way here.
    ASSERT_EQ(pad_joystick(), nullptr) << "a joystick is plugged into this machine";
  }
  void TearDown() override {
    slots.pads = {};
    look_for_pad();
    use_xinput_slots(was);
  }
};

TEST_F(WindowsPad, AnXInputPadSteersThrustsAndFires) {
  XInputReading r;
  r.buttons = XPAD_DPAD_RIGHT | XPAD_A;
  r.thumb_ly = 30000;
  slots.pads[1] = r;
  look_for_pad();
  const JOYSTICK_INFO *j = pad_joystick();
  ASSERT_NE(j, nullptr);
  ASSERT_NE(pad_dpad_x(), nullptr);
  ASSERT_NE(pad_dpad_y(), nullptr);
  EXPECT_TRUE(pad_dpad_x()->d2);
  EXPECT_TRUE(j->stick[0].axis[1].d1);
  EXPECT_TRUE(j->button[0].b);
  slots.pads[1]->buttons = XPAD_B;
  poll_pad();
  EXPECT_FALSE(pad_dpad_x()->d2);
  EXPECT_TRUE(j->button[1].b);
}

TEST_F(WindowsPad, PluggedInOnAnIdleScreenIsTakenWithinTwoSeconds) {
  const auto start = std::chrono::steady_clock::now();
  slots.pads[0] = XInputReading{};
  while (!pad_joystick() && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
    watch_pad();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(pad_joystick(), nullptr);
}

TEST_F(WindowsPad, PulledOutMidGameLeavesNothingHeld) {
  XInputReading r;
  r.buttons = XPAD_DPAD_LEFT | XPAD_DPAD_UP | XPAD_A | XPAD_B;
  r.thumb_lx = -32768;
  slots.pads[0] = r;
  look_for_pad();
  ASSERT_NE(pad_joystick(), nullptr);
  slots.pads[0].reset();
  poll_pad();
  EXPECT_EQ(pad_joystick(), nullptr);
  EXPECT_EQ(pad_dpad_x(), nullptr);
  EXPECT_EQ(pad_dpad_y(), nullptr);
}

TEST(WindowsXInputSlots, FoundAtRunTimeAndEmptyWithoutAPad) {
  // Wine, like Windows 8 and later, has xinput1_4.dll.
  ASSERT_NE(xinput_library_name(), nullptr);
  EXPECT_STREQ(xinput_library_name(), "xinput1_4.dll");
  XInputReading r;
  for (int slot = 0; slot < XInputSlots::COUNT; slot++) {
    SCOPED_TRACE(slot);
    EXPECT_FALSE(system_xinput_slots().read(slot, r));
  }
}

}  // namespace
