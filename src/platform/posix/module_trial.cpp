// The module trial on a POSIX system: a child process, forked, with a limit
// on its processor time (so a busy machine, or a run under Valgrind, does
// not refuse a sound module) and a wall-clock alarm for a child that cannot
// get the processor at all.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

struct ModuleTrial {
  pid_t pid;
};

namespace {

constexpr rlim_t TRIAL_CPU_SECONDS = 5;  // the theme needs about 0.4 s
constexpr unsigned TRIAL_WALL_SECONDS = 30;

}  // namespace

ModuleTrial *start_module_trial(const unsigned char *bytes, long size) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return nullptr;
  if (pid > 0) return new ModuleTrial{pid};
  // Only libxmp runs here; the library's handlers must not touch the
  // parent's display connection should the module crash the player.
  for (int sig = 1; sig < NSIG; sig++) signal(sig, SIG_DFL);
  // A game that ends (or is killed) while the title fades in takes its
  // trial with it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
  const struct rlimit cpu = {TRIAL_CPU_SECONDS, TRIAL_CPU_SECONDS + 1};
  setrlimit(RLIMIT_CPU, &cpu);
  alarm(TRIAL_WALL_SECONDS);
  _exit(module_trial_body(bytes, size));
}

TrialVerdict module_trial_verdict(ModuleTrial *trial, bool wait) {
  int status = 0;
  pid_t got;
  while ((got = waitpid(trial->pid, &status, wait ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got == 0) return TrialVerdict::RUNNING;
  const bool passed = got == trial->pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  delete trial;
  return passed ? TrialVerdict::PASSED : TrialVerdict::REFUSED;
}

void end_module_trial(ModuleTrial *trial) {
  kill(trial->pid, SIGKILL);
  module_trial_verdict(trial, true);
}
