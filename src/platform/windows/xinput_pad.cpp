// The XInput pad's rules: see xinput_pad.h.
#include "platform/windows/xinput_pad.h"

namespace {

// One axis of a stick the library's way: pos from -127 to 127, d1 pushed
// towards the negative end, d2 towards the positive; nothing inside the
// dead zone.
void set_stick_axis(JOYSTICK_AXIS_INFO &a, int value) {
  const bool pushed = value < -XInputPad::PUSHED || value > XInputPad::PUSHED;
  a.pos = pushed ? value * 127 / 32768 : 0;
  a.d1 = value < -XInputPad::PUSHED;
  a.d2 = value > XInputPad::PUSHED;
}

void set_digital_axis(JOYSTICK_AXIS_INFO &a, bool negative, bool positive) {
  // Both halves of a worn d-pad at once cancel out, as on a stick.
  a.d1 = negative && !positive;
  a.d2 = positive && !negative;
  a.pos = a.d1 ? -128 : a.d2 ? 128 : 0;
}

}  // namespace

XInputPad::XInputPad() { let_go(); }

void XInputPad::let_go() {
  slot_ = -1;
  info_ = JOYSTICK_INFO{};
  info_.flags = JOYFLAG_ANALOGUE | JOYFLAG_SIGNED;
  info_.num_sticks = 2;
  info_.num_buttons = 2;
  info_.stick[0] = {JOYFLAG_ANALOGUE | JOYFLAG_SIGNED, 2, {}, "Left stick"};
  info_.stick[0].axis[0].name = "X";
  info_.stick[0].axis[1].name = "Y";
  info_.stick[1] = {JOYFLAG_DIGITAL | JOYFLAG_SIGNED, 2, {}, "D-pad"};
  info_.stick[1].axis[0].name = "X";
  info_.stick[1].axis[1].name = "Y";
  info_.button[0] = {0, "A"};
  info_.button[1] = {0, "B"};
}

void XInputPad::take(int slot, const XInputReading &r) {
  slot_ = slot;
  set_stick_axis(info_.stick[0].axis[0], r.thumb_lx);
  // XInput's y grows upwards, the library's downwards (d1 is up).
  set_stick_axis(info_.stick[0].axis[1], -static_cast<int>(r.thumb_ly));
  set_digital_axis(info_.stick[1].axis[0], r.buttons & XPAD_DPAD_LEFT, r.buttons & XPAD_DPAD_RIGHT);
  set_digital_axis(info_.stick[1].axis[1], r.buttons & XPAD_DPAD_UP, r.buttons & XPAD_DPAD_DOWN);
  info_.button[0].b = (r.buttons & XPAD_A) != 0;
  info_.button[1].b = (r.buttons & XPAD_B) != 0;
}

void XInputPad::look(XInputSlots &slots, Clock::time_point now) {
  next_look_ = now + LOOK_PERIOD;
  XInputReading r;
  if (slot_ >= 0) {
    if (slots.read(slot_, r)) {
      take(slot_, r);
      return;
    }
    let_go();
  }
  for (int s = 0; s < XInputSlots::COUNT; s++) {
    if (slots.read(s, r)) {
      take(s, r);
      return;
    }
  }
}

void XInputPad::watch(XInputSlots &slots, Clock::time_point now) {
  if (now >= next_look_) look(slots, now);
}

void XInputPad::poll(XInputSlots &slots, Clock::time_point now) {
  XInputReading r;
  if (slot_ >= 0) {
    if (slots.read(slot_, r))
      take(slot_, r);
    else
      let_go();
  }
  // With a pad taken, a look only reads it again: only look for one.
  if (slot_ < 0) watch(slots, now);
}
