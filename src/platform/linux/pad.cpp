// The first joystick as players use a pad today: found when it is plugged in
// after start-up, let go when it is pulled out, and its d-pad read as well as
// stick 0. The game loop calls poll_pad once a pass, the idle screens
// watch_pad (through poll_rest), and the tick reads the pad only through
// pad_joystick, pad_dpad_x and pad_dpad_y.
//
// Allegro's Linux driver opens the kernel's joystick device once, in
// install_joystick. When the pad is pulled out its reads fail, and it keeps
// whatever joy[0] said last: a button or d-pad held at that moment would stay
// held for good. So the pad is watched through a handle of our own on the
// same device: the kernel reports it hung up the moment the pad is gone, and
// the library's joystick is then removed (which clears joy[]). Another is
// looked for once a second, with one open() of the device path while there
// is none: no library call and no allocation until a pad is really there.
// Taking one costs the library's install_joystick, a fraction of a
// millisecond: a game pass may do it without a late frame.
#include "shell/shell.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>

// After the catalogue: the kernel's input codes define macros (SND_CLICK
// among them) that would clash with its names.
#include <linux/joystick.h>

namespace {

using PadClock = std::chrono::steady_clock;
constexpr PadClock::duration LOOK_PERIOD = std::chrono::seconds(1);

// A stick and axis of joy[0]; -1 for none.
struct AxisPlace {
  int stick = -1;
  int axis = -1;
};

int watch_fd = -1;             // our own handle on the pad's device, -1 without one
AxisPlace dpad_x, dpad_y;      // where the library put the kernel's hat axes
PadClock::time_point next_look;  // the first call looks at once

// The device the library's driver opens for the first joystick, in its
// order: the configured one (which it never falls back from), else the
// kernel's two usual names.
int open_device() {
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  const char *name = get_config_string("joystick", "joystick_device_0", nullptr);
  if (!name) name = get_config_string("joystick", "joystick_device", nullptr);
  if (name) return open(name, flags);
  const int fd = open("/dev/input/js0", flags);
  return fd >= 0 ? fd : open("/dev/js0", flags);
}

// The kernel hangs up a joystick handle when its device goes away.
bool device_gone(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
}

// Where the library's Linux driver puts the kernel's axis k of `count`: a
// stick for each pair of axes in order, but the configured throttle axis and
// a last odd axis stand alone, and axes past the last stick are dropped.
AxisPlace place_of_axis(int k, int count, int throttle) {
  if (count > MAX_JOYSTICK_STICKS * MAX_JOYSTICK_AXIS) count = MAX_JOYSTICK_STICKS * MAX_JOYSTICK_AXIS;
  for (int s = 0, a = 0; s < MAX_JOYSTICK_STICKS && a < count; s++) {
    const bool alone = a == throttle || a == count - 1;
    for (int n = 0; n < (alone ? 1 : 2); n++, a++) {
      if (a == k) return {s, n};
    }
  }
  return {};
}

// The d-pad: the axes the kernel names as the first hat.
void find_dpad(int fd) {
  dpad_x = dpad_y = AxisPlace{};
  unsigned char count = 0;
  unsigned char codes[ABS_CNT] = {};
  if (ioctl(fd, JSIOCGAXES, &count) < 0 || ioctl(fd, JSIOCGAXMAP, codes) < 0) return;
  int throttle = get_config_int("joystick", "throttle_axis_0", -1);
  if (throttle == -1) throttle = get_config_int("joystick", "throttle_axis", -1);
  for (int k = 0; k < count && k < ABS_CNT; k++) {
    if (codes[k] == ABS_HAT0X) dpad_x = place_of_axis(k, count, throttle);
    if (codes[k] == ABS_HAT0Y) dpad_y = place_of_axis(k, count, throttle);
  }
}

// Removing the library's joystick closes its handle and clears joy[]: no
// flag of a pad that is gone is ever read again.
void let_go() {
  remove_joystick();
  if (watch_fd >= 0) close(watch_fd);
  watch_fd = -1;
  dpad_x = dpad_y = AxisPlace{};
}

const JOYSTICK_AXIS_INFO *axis_at(AxisPlace p) {
  const JOYSTICK_INFO *j = pad_joystick();
  if (!j || p.stick < 0 || p.stick >= j->num_sticks || p.axis >= j->stick[p.stick].num_axis)
    return nullptr;
  return &j->stick[p.stick].axis[p.axis];
}

}  // namespace

void look_for_pad() {
  next_look = PadClock::now() + LOOK_PERIOD;
  if (watch_fd >= 0) {
    if (!device_gone(watch_fd)) return;
    let_go();
  }
  const int fd = open_device();
  if (fd < 0) {
    // One found at start-up may have gone before the first look.
    if (num_joysticks > 0) let_go();
    return;
  }
  // Installed afresh, the library opens the device after us: its handle is
  // of the same pad as ours.
  remove_joystick();
  install_joystick(JOY_TYPE_AUTODETECT);
  // Ours is kept also when the library takes no joystick from the device (a
  // joystick type configured as none, a driver it refuses): asking again
  // would only get the same answer, at a cost that grows with every install
  // (the library files each of its texts again), so the next look is for
  // when this device has gone.
  watch_fd = fd;
  if (num_joysticks > 0) find_dpad(fd);
}

void watch_pad() {
  if (PadClock::now() >= next_look) look_for_pad();
}

void poll_pad() {
  if (watch_fd >= 0 && device_gone(watch_fd)) let_go();
  watch_pad();
  poll_joystick();
}

const JOYSTICK_INFO *pad_joystick() { return num_joysticks > 0 ? &joy[0] : nullptr; }

const JOYSTICK_AXIS_INFO *pad_dpad_x() { return axis_at(dpad_x); }

const JOYSTICK_AXIS_INFO *pad_dpad_y() { return axis_at(dpad_y); }
