// The first joystick on Windows, as on Linux: found when it is plugged in
// after start-up, let go when it is pulled out, its d-pad read as well as
// stick 0. The game loop calls poll_pad once a pass, the idle screens
// watch_pad (through poll_rest), and the tick reads the pad only through
// pad_joystick, pad_dpad_x and pad_dpad_y.
//
// Allegro's Windows driver (DirectInput) takes the pads there are in
// install_joystick and keeps whatever joy[0] said last once its pad is
// gone. So the pad is watched through Windows' own joystick calls: one
// question to the system's joystick list a pass while a pad is taken, and
// once a second while there is none; the library's joystick is installed
// afresh when one appears and removed (which clears joy[]) when it goes.
#include <allegro.h>
#include <winalleg.h>

#include <mmsystem.h>

#include <chrono>

#include "platform/platform.h"

namespace {

using PadClock = std::chrono::steady_clock;
constexpr PadClock::duration LOOK_PERIOD = std::chrono::seconds(1);
constexpr UINT MAX_WATCHED = 16;  // the joystick ids Windows hands out

UINT watched = MAX_WATCHED;      // the system's id of the pad taken, MAX_WATCHED for none
int dpad_stick = -1;             // joy[0]'s stick that is the d-pad, -1 for none
PadClock::time_point next_look;  // the first call looks at once

bool plugged(UINT id) {
  JOYINFOEX info = {};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNBUTTONS;
  return joyGetPosEx(id, &info) == JOYERR_NOERROR;
}

// The first id with a pad plugged in, or MAX_WATCHED.
UINT first_plugged() {
  const UINT ids = joyGetNumDevs();
  for (UINT id = 0; id < ids && id < MAX_WATCHED; id++)
    if (plugged(id)) return id;
  return MAX_WATCHED;
}

// The library puts a pad's hat (its d-pad) last among its sticks: two
// digital axes, "left/right" and "up/down", where every other stick is
// analogue.
void find_dpad() {
  dpad_stick = -1;
  if (num_joysticks <= 0) return;
  const JOYSTICK_INFO &j = joy[0];
  const int last = j.num_sticks - 1;
  if (last > 0 && j.stick[last].num_axis == 2 && !(j.stick[last].flags & JOYFLAG_ANALOGUE))
    dpad_stick = last;
}

// Removing the library's joystick clears joy[]: no flag of a pad that is
// gone is ever read again.
void let_go() {
  remove_joystick();
  watched = MAX_WATCHED;
  dpad_stick = -1;
}

const JOYSTICK_AXIS_INFO *dpad_axis(int axis) {
  const JOYSTICK_INFO *j = pad_joystick();
  if (!j || dpad_stick < 0 || dpad_stick >= j->num_sticks) return nullptr;
  return &j->stick[dpad_stick].axis[axis];
}

}  // namespace

void look_for_pad() {
  next_look = PadClock::now() + LOOK_PERIOD;
  if (watched < MAX_WATCHED) {
    if (plugged(watched)) return;
    let_go();
  }
  const UINT id = first_plugged();
  if (id == MAX_WATCHED) {
    // One found at start-up may have gone before the first look.
    if (num_joysticks > 0) let_go();
    return;
  }
  remove_joystick();
  install_joystick(JOY_TYPE_AUTODETECT);
  // Kept also when the library takes no joystick: asking again would only
  // get the same answer, so the next look is for when this pad has gone.
  watched = id;
  find_dpad();
}

void watch_pad() {
  if (PadClock::now() >= next_look) look_for_pad();
}

void poll_pad() {
  if (watched < MAX_WATCHED && !plugged(watched)) let_go();
  watch_pad();
  poll_joystick();
}

const JOYSTICK_INFO *pad_joystick() { return num_joysticks > 0 ? &joy[0] : nullptr; }

const JOYSTICK_AXIS_INFO *pad_dpad_x() { return dpad_axis(0); }

const JOYSTICK_AXIS_INFO *pad_dpad_y() { return dpad_axis(1); }
