// The game's paths are the library's text (UTF-8); Windows takes the wide
// form, so a player's folder may have any letters in its name.
#pragma once

#include <string>

// `path` in UTF-16; false when it is not valid UTF-8.
bool widen(const char *path, std::wstring *out);
