// The window on Windows: the library's DirectDraw window, its screen kept at
// the game's 640 x 480, shown at the largest whole multiple that fits (the
// same rule as on Linux, src/shell/picture_fit.h), resizable, and fullscreen
// on F11 or Alt+Enter as a borderless window over its monitor (no change of
// display mode). Its icon is the executable's icon resource named
// "allegro_icon", which the library looks for when it makes the window.
//
// What the library lets us take over (src/win/wddwin.c, wmouse.c):
// - _al_wd_update_window, which it calls with the rows of the screen that
//   changed (and with none for a whole new picture): ours copies those rows
//   from the screen's surface to the window with StretchBlt in COLORONCOLOR
//   mode, which repeats pixels and never blends them;
// - the window's messages before its own handling (win_set_msg_pre_proc):
//   painting (the picture and the black around it), sizes, fullscreen, and
//   the cursor read again at each mouse move;
// - _al_win_mouse_map (our patch allegro-04-window-mouse-map): the cursor
//   read in picture pixels, floor((x - offset) / scale);
// - the keyboard's callbacks: F11 and Alt+Enter toggle fullscreen on every
//   screen (the file selector's and the alerts' loops too) and never reach
//   the game or the dialogs.
// The pointer is drawn into the picture (no system cursor), so it scales
// with it. Everything that touches the window runs on the window's thread.
#include <allegro.h>
#include <winalleg.h>

#include <ddraw.h>

#include <algorithm>
#include <atomic>

#include "platform/platform.h"
#include "platform/windows/window_messages.h"
#include "shell/picture_fit.h"

extern "C" {
// The library's windowed DirectDraw driver (wddwin.c, wddraw.h): its
// updater, the rows it marks as changed, and the section that guards the
// screen's surface.
extern void (*_al_wd_update_window)(RECT *rect);
extern char *_al_wd_dirty_lines;
extern CRITICAL_SECTION gfx_crit_sect;
extern int gfx_crit_sect_nesting;
// Our patch to the library's mouse (dist/windows/patches).
extern void (*_al_win_mouse_map)(int *x, int *y, int to_window);
// The library's window-thread reading of the cursor (wmouse.c, aintwin.h),
// and whether the system menu holds the mouse.
int mouse_set_sysmenu(int state);
extern int wnd_sysmenu;
}

namespace {

constexpr int PW = 640, PH = 480;
// Asked of the window's thread by the others.
constexpr UINT FIT_AT_OPENING = WM_APP + 31;
constexpr UINT TOGGLE_FULLSCREEN = WM_APP + 32;
// Sent to a per-monitor aware window moved to a monitor of other dots per
// inch (Windows 8.1 and later).
constexpr UINT DPI_CHANGED = 0x02E0;

// The head of the library's record of a DirectDraw surface (wddraw.h's
// DDRAW_SURFACE), which the screen bitmap's `extra` points to.
struct LibrarySurface {
  IDirectDrawSurface2 *id;
};

// The library's graphics section, as its own updater takes it.
class GfxSection {
 public:
  GfxSection() {
    EnterCriticalSection(&gfx_crit_sect);
    gfx_crit_sect_nesting++;
  }
  ~GfxSection() {
    gfx_crit_sect_nesting--;
    LeaveCriticalSection(&gfx_crit_sect);
  }
  GfxSection(const GfxSection &) = delete;
  GfxSection &operator=(const GfxSection &) = delete;
};

HWND window = nullptr;
void (*library_updater)(RECT *) = nullptr;
int (*library_mouse_sprite)(BITMAP *, int, int) = nullptr;

// Where the picture is in the client area: read under the graphics section
// by the updater and painting, set by the window's thread.
Placement at{1, 0, 0};
int client_w = PW, client_h = PH;
// The same for the mouse's thread, which takes no section.
std::atomic<int> mouse_scale{1}, mouse_x0{0}, mouse_y0{0};

bool fullscreen = false;
RECT windowed_rect;  // the window's place and size before fullscreen
LONG_PTR windowed_style = 0;

// ---- The picture ------------------------------------------------------------

// The screen's rectangle [x0, x1) x [y0, y1), scaled, at its place in the
// client area. The graphics section is held.
void draw_part(HDC dc, int x0, int y0, int x1, int y1) {
  if (!screen || !screen->extra) return;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, PW), y1 = std::min(y1, PH);
  if (x0 >= x1 || y0 >= y1) return;
  IDirectDrawSurface2 *surface = static_cast<LibrarySurface *>(screen->extra)->id;
  HDC source;
  if (FAILED(surface->GetDC(&source))) return;
  const int s = at.scale;
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, at.x + x0 * s, at.y + y0 * s, (x1 - x0) * s, (y1 - y0) * s, source, x0, y0,
             x1 - x0, y1 - y0, SRCCOPY);
  surface->ReleaseDC(source);
}

// The library calls its updater with the rows its drawing marked (whole
// rows), with a rectangle DirectDraw filled or copied itself (its
// accelerated rectangles, lines and blits, which mark no rows), or with none
// for a whole new picture. Its C version marks rows and never clears them
// (its assembler one did) and skips the row after each run it passes on; so
// each call here draws every run of marked rows and clears them (the rest
// of the library's pass then finds none), and the rectangle it was given.
void update_window(RECT *rect) {
  GfxSection hold;
  if (!window) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  if (!rect) {
    draw_part(dc, 0, 0, PW, PH);
  } else {
    draw_part(dc, rect->left, rect->top, rect->right, rect->bottom);
  }
  for (int y = 0; _al_wd_dirty_lines && y < PH;) {
    if (!_al_wd_dirty_lines[y]) {
      y++;
      continue;
    }
    int end = y;
    while (end < PH && _al_wd_dirty_lines[end]) _al_wd_dirty_lines[end++] = 0;
    draw_part(dc, 0, y, PW, end);
    y = end;
  }
  ReleaseDC(window, dc);
}

void paint(HWND w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  {
    GfxSection hold;
    const int s = at.scale, right = at.x + PW * s, bottom = at.y + PH * s;
    const RECT around[] = {{0, 0, client_w, at.y},
                           {0, bottom, client_w, client_h},
                           {0, at.y, at.x, bottom},
                           {right, at.y, client_w, bottom}};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (const RECT &r : around)
      if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, black);
    draw_part(dc, 0, 0, PW, PH);
  }
  EndPaint(w, &ps);
}

// ---- The mouse and the keys ---------------------------------------------------

// On the mouse's thread. A point on the black border reads as the nearest
// edge of the picture, where no button is: a click there is outside every
// button, and the pointer stays on the picture.
void map_mouse(int *x, int *y, int to_window) {
  const int s = mouse_scale.load(), x0 = mouse_x0.load(), y0 = mouse_y0.load();
  if (to_window) {
    *x = x0 + *x * s + s / 2;
    *y = y0 + *y * s + s / 2;
  } else {
    *x = std::clamp(to_picture(*x, x0, s), 0, PW - 1);
    *y = std::clamp(to_picture(*y, y0, s), 0, PH - 1);
  }
}

bool alt_held() { return (key_shifts & KB_ALT_FLAG) != 0; }

bool toggles(int scancode) { return scancode == KEY_F11 || (scancode == KEY_ENTER && alt_held()); }

// A toggle moves the window's focus about, and Wine then reports a key still
// held as pressed again: with every report a toggle, F11 could flip the
// window back and forth for seconds. So a toggle takes a release of the key
// since the last one and half a second since it.
constexpr DWORD TOGGLE_QUIET_MS = 500;
bool toggle_armed = true;
DWORD last_toggle = 0;

// On the keyboard's thread, at each press and release.
void on_key(int scancode) {
  const int code = scancode & 0x7f;
  if (code != KEY_F11 && code != KEY_ENTER) return;
  if (scancode & 0x80) {
    toggle_armed = true;
    return;
  }
  if (!toggles(code)) return;
  key[code] = 0;  // never seen held by the game
  const DWORD now = GetTickCount();
  if (!toggle_armed || now - last_toggle < TOGGLE_QUIET_MS) return;
  toggle_armed = false;
  last_toggle = now;
  if (window) PostMessageW(window, TOGGLE_FULLSCREEN, 0, 0);
}

// What goes into the key buffer (readkey, the dialogs): the toggles never.
int filter_key(int code, int *scancode) {
  if (!toggles(*scancode)) return code;
  *scancode = 0;
  return 0;
}

// ---- The window's size ----------------------------------------------------------

Box box_of(const RECT &r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// The frame a window of `style` has around its client area, at the window's
// dots per inch where Windows can say (Windows 10 and later).
FrameExtents frame_of(HWND w, LONG_PTR style, UINT dpi = 0) {
  using ForDpi = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);
  using DpiOf = UINT(WINAPI *)(HWND);
  static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  static const auto for_dpi = reinterpret_cast<ForDpi>(
      reinterpret_cast<void *>(GetProcAddress(user32, "AdjustWindowRectExForDpi")));
  static const auto dpi_of =
      reinterpret_cast<DpiOf>(reinterpret_cast<void *>(GetProcAddress(user32, "GetDpiForWindow")));
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_EXSTYLE));
  RECT r{0, 0, 0, 0};
  if (for_dpi && dpi_of)
    for_dpi(&r, static_cast<DWORD>(style), FALSE, ex_style, dpi ? dpi : dpi_of(w));
  else
    AdjustWindowRectEx(&r, static_cast<DWORD>(style), FALSE, ex_style);
  return {-r.left, r.right, -r.top, r.bottom};
}

MONITORINFO monitor_of(HWND w) {
  MONITORINFO mi;
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
  return mi;
}

// The window made resizable and as large as fits its monitor's work area,
// centred there.
void fit_at_opening(HWND w) {
  const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE) | WS_THICKFRAME | WS_MAXIMIZEBOX;
  SetWindowLongPtrW(w, GWL_STYLE, style);
  const MONITORINFO mi = monitor_of(w);
  const Box monitor = box_of(mi.rcMonitor), work = box_of(mi.rcWork);
  const FrameExtents f = frame_of(w, style);
  const int s = opening_scale(monitor, &work, f, PW, PH);
  const int ow = PW * s + f.left + f.right, oh = PH * s + f.top + f.bottom;
  const int x = work.x + std::max(0, (work.w - ow) / 2),
            y = work.y + std::max(0, (work.h - oh) / 2);
  SetWindowPos(w, nullptr, x, y, ow, oh, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void toggle_fullscreen(HWND w) {
  if (!fullscreen) {
    GetWindowRect(w, &windowed_rect);
    windowed_style = GetWindowLongPtrW(w, GWL_STYLE);
    const RECT m = monitor_of(w).rcMonitor;
    fullscreen = true;
    SetWindowLongPtrW(w, GWL_STYLE,
                      (windowed_style & ~(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX |
                                          WS_MAXIMIZEBOX)) |
                          WS_POPUP);
    SetWindowPos(w, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  } else {
    fullscreen = false;
    SetWindowLongPtrW(w, GWL_STYLE, windowed_style);
    const RECT &r = windowed_rect;
    SetWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  }
}

void take_client_size(int w, int h) {
  {
    GfxSection hold;
    client_w = w;
    client_h = h;
    at = place_picture(w, h, PW, PH);
    mouse_scale = at.scale;
    mouse_x0 = at.x;
    mouse_y0 = at.y;
  }
  InvalidateRect(window, nullptr, FALSE);
}

int on_message(HWND w, UINT message, WPARAM wparam, LPARAM lparam, int *answer) {
  switch (message) {
    case FIT_AT_OPENING:
      fit_at_opening(w);
      *answer = 0;
      return 0;
    case TOGGLE_FULLSCREEN:
      toggle_fullscreen(w);
      *answer = 0;
      return 0;
    case WM_PAINT:
      paint(w);
      *answer = 0;
      return 0;
    case WM_ERASEBKGND:
      *answer = 1;  // painting covers the whole client area
      return 0;
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED) take_client_size(LOWORD(lparam), HIWORD(lparam));
      return 1;  // the library keeps the size too
    case WM_MOUSEMOVE:
      // The library reads the cursor's place when DirectInput reports a
      // motion. Wine (10) reports it from a low-level hook, before the
      // cursor has moved: the place read is the one before, and where the
      // mouse then rests the pointer stays one motion behind (a single move
      // was never seen at all). By the time this message comes the cursor
      // is where it went: read it again (the library's own way back from
      // the system menu).
      if (!wnd_sysmenu) mouse_set_sysmenu(FALSE);
      return 1;
    case WM_GETMINMAXINFO: {
      // Never smaller than the picture at 1x.
      const FrameExtents f = frame_of(w, GetWindowLongPtrW(w, GWL_STYLE));
      auto *info = reinterpret_cast<MINMAXINFO *>(lparam);
      info->ptMinTrackSize.x = PW + f.left + f.right;
      info->ptMinTrackSize.y = PH + f.top + f.bottom;
      *answer = 0;
      return 0;
    }
    case DPI_CHANGED: {
      // Moved to a monitor of other dots per inch: the same client size
      // (real pixels), the frame at the new monitor's, where Windows asks.
      if (fullscreen) return 1;
      const FrameExtents f = frame_of(w, GetWindowLongPtrW(w, GWL_STYLE), HIWORD(wparam));
      const RECT *to = reinterpret_cast<const RECT *>(lparam);
      SetWindowPos(w, nullptr, to->left, to->top, client_w + f.left + f.right,
                   client_h + f.top + f.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
      *answer = 0;
      return 0;
    }
    default: return session_end_message(w, message, wparam, lparam, answer);
  }
}

}  // namespace

int windowed_gfx_driver() { return GFX_DIRECTX_WIN; }

void name_the_window() {}

void fit_window() {
  if (!gfx_driver || gfx_driver->id != GFX_DIRECTX_WIN || !_al_wd_update_window) return;
  window = win_get_window();
  // The pointer drawn into the picture, which is scaled, rather than a
  // system cursor made from it at 1x.
  show_mouse(nullptr);
  library_mouse_sprite = gfx_driver->set_mouse_sprite;
  gfx_driver->set_mouse_sprite = nullptr;
  {
    GfxSection hold;
    library_updater = _al_wd_update_window;
    _al_wd_update_window = update_window;
  }
  _al_win_mouse_map = map_mouse;
  keyboard_lowlevel_callback = on_key;
  keyboard_ucallback = filter_key;
  win_set_msg_pre_proc(on_message);
  SendMessageW(window, FIT_AT_OPENING, 0, 0);
}

void read_window_input() {}
void send_frame() {}

void unfit_window() {
  if (!library_updater) return;
  keyboard_lowlevel_callback = nullptr;
  keyboard_ucallback = nullptr;
  _al_win_mouse_map = nullptr;
  win_set_msg_pre_proc(session_end_message);
  {
    GfxSection hold;
    _al_wd_update_window = library_updater;
    library_updater = nullptr;
  }
  if (gfx_driver) gfx_driver->set_mouse_sprite = library_mouse_sprite;
}
