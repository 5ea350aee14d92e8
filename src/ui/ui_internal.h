// Pieces the front end's screens share among themselves, and the single steps
// of the options screen, kept apart so that tests can drive them one by one.
// Nothing outside src/ui (and its tests) needs this header.
#pragma once

#include "ui/ui.h"

// How many click sounds the buttons have started since the program began. A
// test tells a press that clicked from one that did not by this count.
extern int click_sounds_started;

// Clicks whose press and release both fall between two polls of a button.
// button_mouse_event is the mouse driver's callback (Clicked installs it with
// watch_quick_clicks when no other is set); take_quick_click returns -1 and
// uses the click up when a fresh one was pressed and released strictly inside
// the box; forget_quick_click drops the press a live poll is handling.
void button_mouse_event(int flags);
void watch_quick_clicks();
int take_quick_click(int x1, int y1, int x2, int y2);
void forget_quick_click();

// The volume arrows' guarded step: +10 while the value is at most 249, -10
// while it is above 0; otherwise the value is returned unchanged.
int volume_step(int value, int delta);

// One action of the options screen each, as a click on that control does it.
void options_toggle_sound(Button &sound_switch);
void options_toggle_music(Button &music_switch);
void options_sound_volume(Button &readout, int delta);
void options_music_volume(Button &readout, int delta);

// The credits block's next position: 2 pixels up, and back below the bottom
// edge once the whole block (blank lines included) has passed the top.
int credits_next_y(int y);
constexpr int CREDITS_LINES = 6;
constexpr int CREDITS_LINE_HEIGHT = 20;
extern const char *const credits_text[CREDITS_LINES];
