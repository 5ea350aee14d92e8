// The name-entry box: GotHighScore opens it over the last frame of the game
// once a score has made the table, and takes the typed name from `text`.
// Only Enter ends it (or the program closing, which keeps the name typed so
// far); there is no way to cancel.
#include <allegro.h>

#include "audio/audio.h"
#include "records/records.h"
#include "shell/shell.h"
#include "ui/ui.h"

namespace {

constexpr int NAME_X = 245, NAME_Y = 212;

}  // namespace

NameKey name_entry_key(char *name, int *length, int code, int backspace_down, int enter_down) {
  if (code >= 32 && code <= 126 && *length < NAME_CHARS_MAX) {
    name[*length] = static_cast<char>(code);
    ++*length;
    name[*length] = '\0';
    return NAME_KEY_ADDED;
  }
  if (backspace_down && *length > 0) {
    --*length;
    name[*length] = '\0';
    return NAME_KEY_REMOVED;
  }
  // Only the main Enter: the keypad's is not taken, and neither is Esc.
  if (enter_down) return NAME_KEY_DONE;
  return NAME_KEY_NONE;
}

void draw_name_box() {
  fill_with_tile(190, 150, 430, 280);
  rect(screen, 190, 150, 430, 280, COL_BOX_BORDER);
  textout_centre_ex(screen, font_of(graphics, GFX_FONT_CAPTION),
                    TXT_NAME_BOX_TITLE, 310, 170, COL_NAME_BOX_TITLE, -1);
  rectfill(screen, 240, 200, 380, 240, 0);
  rect(screen, 240, 200, 380, 240, COL_BOX_BORDER);
}

void draw_typed_name(const char *name) {
  // Drawn over the field without clearing it: the caret that stood where a
  // new character goes stays visible under it until a deletion clears.
  FONT *f = font_of(graphics, GFX_FONT_TABLE);
  textout_ex(screen, f, name, NAME_X, NAME_Y, COL_TEXT, -1);
  textout_ex(screen, f, "_", NAME_X + text_length(f, name), NAME_Y, COL_TEXT, -1);
}

void clear_name_field() { rectfill(screen, 241, 201, 379, 239, 0); }

void GetHighScore() {
  draw_name_box();
  text[0] = '\0';
  // Keys pressed during the game must not end up in the name.
  clear_keybuf();
  int length = 0;
  draw_typed_name(text);
  for (;;) {
    while (!keypressed()) {
      // Closing the program takes the name typed so far, as Enter would.
      if (quit_requested()) return;
      poll_rest();
    }
    // The key's own character: readkey() turns anything past Latin-1 into
    // '^', which would then be typed.
    int scancode = 0;
    const int code = ureadkey(&scancode);
    switch (name_entry_key(text, &length, code, key[KEY_BACKSPACE], key[KEY_ENTER])) {
      case NAME_KEY_DONE:
        return;
      case NAME_KEY_ADDED:
        PlaySoundA(SND_TYPE);
        break;
      case NAME_KEY_REMOVED:
        PlaySoundA(SND_TYPE);
        clear_name_field();
        break;
      case NAME_KEY_NONE:
        break;
    }
    draw_typed_name(text);
  }
}
