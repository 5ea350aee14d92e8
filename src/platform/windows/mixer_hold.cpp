// Holding the sound driver's mixing off on Windows. The library's Windows
// drivers mix on its timer thread, as a timer callback (every 20 ms, one
// fragment at a time), and the library has no lock of its own to lend for
// that: its timer and mixer locks are private. The timer thread runs one
// callback at a time, though, so a callback of ours that waits there holds
// every other callback, the mixer's among them, until it is let go. The hold
// installs that callback, waits until the timer thread is in it (at most
// one timer period, about 20 ms), and lets it go at its end.
#include <allegro.h>
#include <winalleg.h>

#include <atomic>

#include "platform/platform.h"

namespace {

constexpr DWORD PARK_WAIT_MS = 100;      // for the timer thread to come
constexpr DWORD PARK_LIMIT_MS = 1000;    // the longest the timer thread stays

HANDLE parked = CreateEventW(nullptr, FALSE, FALSE, nullptr);
HANDLE resume = CreateEventW(nullptr, FALSE, FALSE, nullptr);
std::atomic<int> wanted{0};

// On the timer thread: stays while a hold wants it.
void park() {
  if (!wanted.exchange(0)) return;
  SetEvent(parked);
  WaitForSingleObject(resume, PARK_LIMIT_MS);
}

}  // namespace

MixerHold::MixerHold() : held_(false) {
  if (!parked || !resume) return;
  ResetEvent(parked);
  ResetEvent(resume);
  wanted.store(1);
  if (install_int_ex(park, MSEC_TO_TIMER(1)) != 0) {
    wanted.store(0);
    return;
  }
  if (WaitForSingleObject(parked, PARK_WAIT_MS) == WAIT_OBJECT_0) {
    held_ = true;
  } else if (!wanted.exchange(0)) {
    // The timer thread took it just now: it is on its way into the wait.
    held_ = WaitForSingleObject(parked, PARK_WAIT_MS) == WAIT_OBJECT_0;
  }
  // Without the timer thread the change goes in unheld, as it would with
  // no hold at all.
}

MixerHold::~MixerHold() {
  if (held_) SetEvent(resume);
  remove_int(park);
}
