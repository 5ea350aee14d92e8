// Waits on Windows: an event the game timer sets for a game pass waiting
// for a tick. Windows has no timer slack to relax and no signals to keep
// from the game's threads.

#include <allegro.h>
#include <winalleg.h>

#include "platform/platform.h"

namespace {

// Auto-reset: any number of sets before a wait count as one.
HANDLE tick_due = CreateEventW(nullptr, FALSE, FALSE, nullptr);

}  // namespace

RelaxedWaits::RelaxedWaits() : was_(0) {}

RelaxedWaits::~RelaxedWaits() {}

void post_tick_due() {
  if (tick_due) SetEvent(tick_due);
}

bool wait_tick_due(long bound_ns) {
  const DWORD ms = static_cast<DWORD>((bound_ns + 999999) / 1000000);
  if (!tick_due) {
    Sleep(1);
    return false;
  }
  return WaitForSingleObject(tick_due, ms) == WAIT_OBJECT_0;
}

SignalsKeptOut::SignalsKeptOut() : before_() {}

SignalsKeptOut::~SignalsKeptOut() {}
