// Waits on Linux: the timer slack of the library's polling threads, the
// semaphore the game timer posts to a waiting game pass, and the signal mask
// of the game's own threads.
#include <semaphore.h>
#include <signal.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/platform.h"

namespace {

// Posted by the timer callback when a tick falls due. The count is kept
// near zero: the callback posts only while it is zero.
sem_t tick_due;
bool tick_due_ready = sem_init(&tick_due, 0, 0) == 0;

}  // namespace

RelaxedWaits::RelaxedWaits() : was_(prctl(PR_GET_TIMERSLACK)) {
  prctl(PR_SET_TIMERSLACK, RELAXED_TIMER_SLACK_NS);
}

RelaxedWaits::~RelaxedWaits() {
  if (was_ > 0) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(was_));
}

void post_tick_due() {
  int posted = 0;
  if (tick_due_ready && sem_getvalue(&tick_due, &posted) == 0 && posted <= 0) sem_post(&tick_due);
}

bool wait_tick_due(long bound_ns) {
  if (!tick_due_ready) {
    rest(1);
    return false;
  }
  timespec until;
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_nsec += bound_ns;
  while (until.tv_nsec >= 1000000000L) {
    until.tv_sec++;
    until.tv_nsec -= 1000000000L;
  }
  int got;
  while ((got = sem_clockwait(&tick_due, CLOCK_MONOTONIC, &until)) != 0 && errno == EINTR) {
  }
  return got == 0;
}

SignalsKeptOut::SignalsKeptOut() {
  static_assert(sizeof(sigset_t) <= sizeof before_, "the saved mask fits");
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  memcpy(before_, &before, sizeof before);
}

SignalsKeptOut::~SignalsKeptOut() {
  sigset_t before;
  memcpy(&before, before_, sizeof before);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}
