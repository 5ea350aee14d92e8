// Windows' XInput slots, found at run time: the game imports nothing from
// an XInput library, so it starts on a system without one (and then reads
// pads through the library's DirectInput driver only). The library is the
// first of those Windows has shipped that loads: xinput1_4.dll (Windows 8
// and later), xinput1_3.dll (the DirectX runtime's), xinput9_1_0.dll (Vista
// and 7).
#include "platform/windows/xinput_pad.h"

#include <winalleg.h>

#include <xinput.h>

#include <cwchar>

static_assert(XPAD_DPAD_UP == XINPUT_GAMEPAD_DPAD_UP &&
                  XPAD_DPAD_DOWN == XINPUT_GAMEPAD_DPAD_DOWN &&
                  XPAD_DPAD_LEFT == XINPUT_GAMEPAD_DPAD_LEFT &&
                  XPAD_DPAD_RIGHT == XINPUT_GAMEPAD_DPAD_RIGHT && XPAD_A == XINPUT_GAMEPAD_A &&
                  XPAD_B == XINPUT_GAMEPAD_B,
              "the pad's button bits are XInput's");

namespace {

using GetState = DWORD(WINAPI *)(DWORD, XINPUT_STATE *);

struct Library {
  const wchar_t *file;
  const char *name;
};
const Library LIBRARIES[] = {{L"xinput1_4.dll", "xinput1_4.dll"},
                             {L"xinput1_3.dll", "xinput1_3.dll"},
                             {L"xinput9_1_0.dll", "xinput9_1_0.dll"}};

// From the system's own folder only: a file of the same name beside the
// game (or in the player's folder, its working folder) is never loaded.
HMODULE load_system_library(const wchar_t *file) {
  wchar_t path[MAX_PATH];
  const UINT n = GetSystemDirectoryW(path, MAX_PATH);
  if (n == 0 || n + 1 + wcslen(file) + 1 > MAX_PATH) return nullptr;
  path[n] = L'\\';
  wcscpy(path + n + 1, file);
  return LoadLibraryW(path);
}

class SystemSlots : public XInputSlots {
 public:
  bool read(int slot, XInputReading &out) override {
    load();
    XINPUT_STATE state = {};
    if (!get_state_ || get_state_(static_cast<DWORD>(slot), &state) != ERROR_SUCCESS) return false;
    out.buttons = state.Gamepad.wButtons;
    out.thumb_lx = state.Gamepad.sThumbLX;
    out.thumb_ly = state.Gamepad.sThumbLY;
    return true;
  }

  const char *name() {
    load();
    return name_;
  }

 private:
  // Once; kept loaded for the game's life.
  void load() {
    if (tried_) return;
    tried_ = true;
    for (const Library &l : LIBRARIES) {
      HMODULE lib = load_system_library(l.file);
      if (!lib) continue;
      const FARPROC p = GetProcAddress(lib, "XInputGetState");
      if (!p) {
        FreeLibrary(lib);
        continue;
      }
      // A function pointer of the type the library exports it as.
      get_state_ = reinterpret_cast<GetState>(reinterpret_cast<void *>(p));
      name_ = l.name;
      return;
    }
  }

  bool tried_ = false;
  GetState get_state_ = nullptr;
  const char *name_ = nullptr;
};

SystemSlots system_slots;

}  // namespace

XInputSlots &system_xinput_slots() { return system_slots; }

const char *xinput_library_name() { return system_slots.name(); }
