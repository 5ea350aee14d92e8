// Clicks shorter than one poll. A press and its release can reach the program
// together, between two polls of a button (a tap on a touchpad, a synthetic
// click): mouse_b then never shows the button down, and a button that only
// polled would lose the click. The mouse driver's callback keeps the last
// completed press here, and Button::Clicked takes it when it lies on the
// button. A click is only kept briefly, so one made while no button was being
// polled (during a game, a fade) does not fire later on another screen.
#include <chrono>
#include <mutex>

#include "ui/ui_internal.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto QUICK_CLICK_LIFE = std::chrono::milliseconds(100);

std::mutex latch_lock;
bool down_seen = false;   // a left press began and is not yet released
bool click_ready = false; // a whole press and release wait to be taken
int press_x, press_y, release_x, release_y;
Clock::time_point released_at;

bool strictly_inside(int x, int y, int x1, int y1, int x2, int y2) {
  return x1 < x && x < x2 && y1 < y && y < y2;
}

}  // namespace

// Runs on the library's input thread, right after it has updated mouse_x,
// mouse_y and mouse_b.
void button_mouse_event(int flags) {
  std::lock_guard<std::mutex> hold(latch_lock);
  if (flags & MOUSE_FLAG_LEFT_DOWN) {
    down_seen = true;
    click_ready = false;
    press_x = mouse_x;
    press_y = mouse_y;
  }
  if ((flags & MOUSE_FLAG_LEFT_UP) && down_seen) {
    down_seen = false;
    click_ready = true;
    release_x = mouse_x;
    release_y = mouse_y;
    released_at = Clock::now();
  }
}

void watch_quick_clicks() {
  if (!mouse_callback) mouse_callback = button_mouse_event;
}

void forget_quick_click() {
  std::lock_guard<std::mutex> hold(latch_lock);
  down_seen = false;
  click_ready = false;
}

int take_quick_click(int x1, int y1, int x2, int y2) {
  std::lock_guard<std::mutex> hold(latch_lock);
  if (!click_ready) return 0;
  if (Clock::now() - released_at > QUICK_CLICK_LIFE) {
    click_ready = false;
    return 0;
  }
  if (!strictly_inside(press_x, press_y, x1, y1, x2, y2) ||
      !strictly_inside(release_x, release_y, x1, y1, x2, y2))
    return 0;
  click_ready = false;
  return -1;
}
