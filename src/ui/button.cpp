// The push-button widget and the small drawing helpers beside it: the bevelled
// frame, shadowed text and the pointer hit test. Every menu screen (title,
// start-game menu, options, high scores) builds its page from these.
#include <cstdio>

#include "audio/audio.h"
#include "shell/shell.h"
#include "ui/ui_internal.h"

int click_sounds_started = 0;

// The click sounds when a press begins and each time the held pointer comes
// back onto the button, never on release.
static void click_sound() {
  if (sound_on != -1) return;
  play_sample(sample_of(sounds, SND_CLICK), sound_volume, MENU_SOUND_PAN, NORMAL_PITCH, 0);
  click_sounds_started++;
}

Button::Button(const char *caption, int left, int top, int right, int bottom, int c1, int c2,
               BITMAP *picture)
    : x1(left), x2(right), y1(top), y2(bottom), color1(c1), color2(c2), bitmap(picture),
      name{}, pressed(0) {
  ChangeName(caption);
}

// A caption longer than the 27 characters name holds is cut, so it can never
// run over into `pressed`.
void Button::ChangeName(const char *caption) {
  snprintf(name, sizeof name, "%s", caption ? caption : "");
}

void Button::DrawButton() {
  show_mouse(nullptr);
  if (name[0])
    rectfill(screen, x1, y1, x2, y2, COL_BUTTON_FACE);
  else if (bitmap)
    blit(bitmap, screen, 0, 0, x1, y1, x2 - x1, y2 - y1);
  solid_mode();

  FONT *f = font_of(graphics, GFX_FONT_CAPTION);
  int ty = y1 + (y2 - y1 - text_height(f)) / 2;
  int caption_colour;
  if (pressed) {
    DrawFrame(x1, y1, x2, y2, color1, color2);
    caption_colour = color1;
  } else {
    DrawFrame(x1, y1, x2, y2, color2, color1);
    caption_colour = color2;
  }
  if (name[0]) textout_centre_ex(screen, f, name, x1 + (x2 - x1) / 2, ty, caption_colour, -1);
  show_mouse(screen);
}

// mouse_x, mouse_y and mouse_b are Allegro's volatile globals, so every test
// below sees the pointer as it is now, not as it was when the press began.
int Button::Clicked() {
  watch_quick_clicks();
  if (!(mouse_b & 1) && take_quick_click(x1, y1, x2, y2)) {
    // Pressed and released on the button before this poll: the same sound
    // and result as a slow click; the sunken look would not be seen anyway.
    click_sound();
    DrawButton();
    return -1;
  }
  if (!mouseinbox(x1, y1, x2, y2) || !(mouse_b & 1)) return 0;

  forget_quick_click();
  pressed = -1;
  DrawButton();
  click_sound();

  // Redraw only when the shown state changes; between polls give the
  // processor away, so a held button does not burn a core.
  int shown = pressed;
  do {
    if (mouseinbox(x1, y1, x2, y2) && shown == 0) {
      click_sound();
      pressed = -1;
      DrawButton();
      shown = pressed;
    } else if (!mouseinbox(x1, y1, x2, y2) && shown == -1) {
      pressed = 0;
      DrawButton();
      shown = pressed;
    }
    poll_rest();
  } while ((mouse_b & 1) && !quit_requested());

  pressed = 0;
  DrawButton();
  // A press cut short by a request to close is no click.
  return quit_requested() ? 0 : shown;
}

// Outer ring first, then the inner one; the vertical edges go last, so in each
// ring the bottom-left corner takes c1 and the top-right corner c2.
void DrawFrame(int x1, int y1, int x2, int y2, int c1, int c2) {
  for (int i = 0; i < 2; i++) {
    int l = x1 + i, t = y1 + i, r = x2 - i, b = y2 - i;
    hline(screen, l, t, r, c1);
    hline(screen, l, b, r, c2);
    vline(screen, l, t, b, c1);
    vline(screen, r, t, b, c2);
  }
}

void Dtextout(BITMAP *bmp, FONT *f, const char *str, int x, int y, int c1, int c2) {
  textout_ex(bmp, f, str, x + 1, y + 1, c2, -1);
  textout_ex(bmp, f, str, x, y, c1, -1);
}

void Dtextout_centre(BITMAP *bmp, FONT *f, const char *str, int x, int y, int c1, int c2) {
  textout_centre_ex(bmp, f, str, x + 1, y + 1, c2, -1);
  textout_centre_ex(bmp, f, str, x, y, c1, -1);
}

// Open box: a pointer on an edge line is outside.
int mouseinbox(int x1, int y1, int x2, int y2) {
  return (x1 < mouse_x && mouse_x < x2 && y1 < mouse_y && mouse_y < y2) ? -1 : 0;
}
