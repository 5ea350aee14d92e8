// An XInput pad (the Xbox-style pads most Windows players have) read into
// the same JOYSTICK_INFO the tick reads from the library's joystick: the left
// stick as stick 0, the d-pad as stick 1, A and B as buttons 0 and 1.
// Kept apart from Windows so that its rules run in the unit tests of both
// systems, against a fake set of slots; pad.cpp drives it with Windows'
// XInputGetState (xinput_slots.cpp).
#pragma once

#include <allegro.h>

#include <chrono>
#include <cstdint>

// What one slot's pad says: the part of XInput's gamepad state the game
// reads, with XInput's own button bits and stick ranges (y up positive).
struct XInputReading {
  uint16_t buttons = 0;
  int16_t thumb_lx = 0, thumb_ly = 0;
};

// XInput's button bits the game reads (the same values as xinput.h's).
constexpr uint16_t XPAD_DPAD_UP = 0x0001, XPAD_DPAD_DOWN = 0x0002, XPAD_DPAD_LEFT = 0x0004,
                   XPAD_DPAD_RIGHT = 0x0008, XPAD_A = 0x1000, XPAD_B = 0x2000;

// The seam to the system: XInputGetState for slots 0 to 3.
class XInputSlots {
 public:
  static constexpr int COUNT = 4;
  virtual ~XInputSlots() = default;
  // True, with `out` filled, when a pad is connected in `slot`.
  virtual bool read(int slot, XInputReading &out) = 0;
};

// Windows' own slots, from the first XInput library the system has
// (xinput1_4.dll, xinput1_3.dll, xinput9_1_0.dll), loaded at the first read;
// without any every slot reads empty. The library's name, or null.
XInputSlots &system_xinput_slots();
const char *xinput_library_name();

// pad.cpp reads its pad from these slots; the Windows tests put a fake in
// their place. Returns the slots used until now.
XInputSlots *use_xinput_slots(XInputSlots *slots);

class XInputPad {
 public:
  using Clock = std::chrono::steady_clock;
  // Asking an empty slot is slow on real Windows (it looks for the device),
  // so slots are only looked through this often while no pad is taken.
  static constexpr Clock::duration LOOK_PERIOD = std::chrono::seconds(1);
  // A stick counts as pushed past a quarter of its travel, as the library's
  // Linux driver counts it: beyond XInput's own dead zone for the left
  // stick (7849), so a stick at rest never steers.
  static constexpr int PUSHED = 8192;

  XInputPad();
  // Keeps the pad taken while it answers, else takes the first slot with a
  // pad in it.
  void look(XInputSlots &slots, Clock::time_point now);
  // Looks when the last look is a period old.
  void watch(XInputSlots &slots, Clock::time_point now);
  // Reads the pad taken, letting go at once of one pulled out, and watches.
  void poll(XInputSlots &slots, Clock::time_point now);

  // The pad as the library's joysticks are seen, while one is taken.
  const JOYSTICK_INFO *joystick() const { return slot_ >= 0 ? &info_ : nullptr; }
  const JOYSTICK_AXIS_INFO *dpad_x() const {
    return slot_ >= 0 ? &info_.stick[1].axis[0] : nullptr;
  }
  const JOYSTICK_AXIS_INFO *dpad_y() const {
    return slot_ >= 0 ? &info_.stick[1].axis[1] : nullptr;
  }
  int slot() const { return slot_; }

 private:
  void take(int slot, const XInputReading &r);
  void let_go();

  int slot_ = -1;
  JOYSTICK_INFO info_;
  Clock::time_point next_look_;  // the first watch looks at once
};
