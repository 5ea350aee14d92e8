// The module trial on Windows: the game's own executable started again as
// a child process that only plays the module through (it finds the bytes
// through an inherited, read-only shared memory handle named in its
// environment, and leaves before main), in a job that limits its processor
// time and ends it with the game. The parent checks the same bounds itself
// (processor time and the clock), so they hold also where the job's limit
// is not enforced.

#include <allegro.h>
#include <winalleg.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/platform.h"

struct ModuleTrial {
  HANDLE process;
  HANDLE thread;  // the child's only thread, which plays the module
  HANDLE job;
  ULONGLONG deadline;  // GetTickCount64 at the end of the clock's bound
};

namespace {

constexpr ULONGLONG TRIAL_CPU_SECONDS = 5;  // the theme needs about 0.4 s
constexpr ULONGLONG TRIAL_WALL_SECONDS = 30;
constexpr DWORD CHECK_MS = 100;  // how often a waiting parent looks at the child's time
constexpr wchar_t TRIAL_VARIABLE[] = L"SKARN_MODULE_TRIAL";

// The processor time of the child's playing thread. (Wine answers
// GetProcessTimes for another process with the caller's own times.)
ULONGLONG user_time_100ns(HANDLE thread) {
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(thread, &created, &ended, &kernel, &user)) return 0;
  return (static_cast<ULONGLONG>(user.dwHighDateTime) << 32) | user.dwLowDateTime;
}

// In the child, before main: the trial's module in, the verdict out as the
// exit status. Nothing else of the program runs there.
struct TrialChild {
  TrialChild() {
    wchar_t value[64];
    const DWORD n = GetEnvironmentVariableW(TRIAL_VARIABLE, value, 64);
    if (n == 0 || n >= 64) return;
    unsigned long long handle = 0, size = 0;
    if (swscanf(value, L"%llx:%llx", &handle, &size) != 2) std::_Exit(1);
    // A crash in the player ends the child quietly, without a report box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    const HANDLE shared = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle));
    const void *view = MapViewOfFile(shared, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
    if (!view) std::_Exit(1);
    std::_Exit(module_trial_body(static_cast<const unsigned char *>(view), static_cast<long>(size)));
  }
} trial_child;

// The environment the child gets: the parent's and the trial's variable.
std::vector<wchar_t> child_environment(const std::wstring &variable) {
  std::vector<wchar_t> env;
  if (wchar_t *parent = GetEnvironmentStringsW()) {
    const wchar_t *p = parent;
    while (*p) p += wcslen(p) + 1;
    env.assign(static_cast<const wchar_t *>(parent), p);
    FreeEnvironmentStringsW(parent);
  }
  env.insert(env.end(), variable.begin(), variable.end());
  env.push_back(L'\0');
  env.push_back(L'\0');
  return env;
}

HANDLE limited_job() {
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_TIME |
                                            JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
                                            JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  limits.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = TRIAL_CPU_SECONDS * 10000000;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return job;
}

// A copy of the bytes the child may inherit and only read.
HANDLE shared_copy(const unsigned char *bytes, long size) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  const HANDLE shared = CreateFileMappingW(INVALID_HANDLE_VALUE, &inherit, PAGE_READWRITE, 0,
                                           static_cast<DWORD>(size), nullptr);
  if (!shared) return nullptr;
  void *view = MapViewOfFile(shared, FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(size));
  if (!view) {
    CloseHandle(shared);
    return nullptr;
  }
  memcpy(view, bytes, static_cast<size_t>(size));
  UnmapViewOfFile(view);
  return shared;
}

void finish(ModuleTrial *trial) {
  // The process itself too: Wine's jobs end nothing.
  TerminateJobObject(trial->job, 1);
  TerminateProcess(trial->process, 1);
  WaitForSingleObject(trial->process, CHECK_MS);
  CloseHandle(trial->thread);
  CloseHandle(trial->process);
  CloseHandle(trial->job);
  delete trial;
}

}  // namespace

ModuleTrial *start_module_trial(const unsigned char *bytes, long size) {
  if (size <= 0) return nullptr;
  std::wstring self(32768, L'\0');
  const DWORD len = GetModuleFileNameW(nullptr, &self[0], static_cast<DWORD>(self.size()));
  if (len == 0 || len >= self.size()) return nullptr;
  self.resize(len);
  const HANDLE shared = shared_copy(bytes, size);
  if (!shared) return nullptr;
  const HANDLE job = limited_job();
  wchar_t value[64];
  swprintf(value, 64, L"%ls=%llx:%llx", TRIAL_VARIABLE,
           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(shared)),
           static_cast<unsigned long long>(size));
  std::vector<wchar_t> env = child_environment(value);
  std::wstring command = L"\"" + self + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  const BOOL started =
      job && CreateProcessW(self.c_str(), &command[0], nullptr, nullptr, TRUE,
                            CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT,
                            env.data(), nullptr, &si, &pi);
  CloseHandle(shared);  // the child has its own
  if (!started) {
    if (job) CloseHandle(job);
    return nullptr;
  }
  AssignProcessToJobObject(job, pi.hProcess);
  ResumeThread(pi.hThread);
  return new ModuleTrial{pi.hProcess, pi.hThread, job, GetTickCount64() + TRIAL_WALL_SECONDS * 1000};
}

TrialVerdict module_trial_verdict(ModuleTrial *trial, bool wait) {
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    const bool over_time = now >= trial->deadline ||
                           user_time_100ns(trial->thread) > TRIAL_CPU_SECONDS * 10000000;
    if (over_time) {
      finish(trial);
      return TrialVerdict::REFUSED;
    }
    const DWORD slice = wait ? CHECK_MS : 0;
    if (WaitForSingleObject(trial->process, slice) == WAIT_OBJECT_0) break;
    if (!wait) return TrialVerdict::RUNNING;
  }
  DWORD status = 1;
  GetExitCodeProcess(trial->process, &status);
  finish(trial);
  return status == 0 ? TrialVerdict::PASSED : TrialVerdict::REFUSED;
}

void end_module_trial(ModuleTrial *trial) { finish(trial); }
