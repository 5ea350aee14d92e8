// Windows' requests to end the game. Logging off or shutting down sends the
// window WM_ENDSESSION: it asks the game to end as the close button does
// (the quit flag: a game in progress ends as a confirmed quit, a name being
// typed is kept) and holds the answer until the table is written, since
// Windows may end the process as soon as it has the answer. Ctrl+C or a
// closed console, where there is one, ask the same.
#include <allegro.h>
#include <winalleg.h>

#include "platform/platform.h"
#include "platform/windows/window_messages.h"

namespace {

// Windows offers to end a program that keeps a log-off waiting for 5 s.
constexpr DWORD SESSION_END_WAIT_MS = 4500;

// Set by the main thread once the table is written (manual reset: it
// stays set for every wait after it).
HANDLE settled = CreateEventW(nullptr, TRUE, FALSE, nullptr);

// Waits, bounded, for the table on the window's thread. Messages other
// threads send to the window meanwhile are handled, so the main thread's
// way to the table never waits for this thread.
void wait_until_settled() {
  if (!settled) return;
  const ULONGLONG until = GetTickCount64() + SESSION_END_WAIT_MS;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= until) return;
    const DWORD got = MsgWaitForMultipleObjects(1, &settled, FALSE, static_cast<DWORD>(until - now),
                                                QS_SENDMESSAGE);
    if (got != WAIT_OBJECT_0 + 1) return;  // settled, or the time is up
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

BOOL WINAPI on_console_event(DWORD event) {
  request_quit();
  // The process ends when the handler returns from these.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    wait_until_settled();
  return TRUE;
}

}  // namespace

void hold_quit_signals() { SetConsoleCtrlHandler(on_console_event, TRUE); }

void take_quit_signals() {}

int session_end_message(HWND, UINT message, WPARAM wparam, LPARAM, int *answer) {
  switch (message) {
    case WM_QUERYENDSESSION:
      *answer = 1;  // the game never stands in the way
      return 0;
    case WM_ENDSESSION:
      // FALSE: the log-off was called off, and the game goes on.
      if (wparam) {
        request_quit();
        wait_until_settled();
      }
      *answer = 0;
      return 0;
    default: return 1;
  }
}

void watch_session_end() { win_set_msg_pre_proc(session_end_message); }

void session_end_settled() {
  if (settled) SetEvent(settled);
}
