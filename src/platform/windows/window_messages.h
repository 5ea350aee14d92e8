// The window's messages seen before the library's own handling, on the
// window's thread. The library takes one such handler: the scaled window's
// (window.cpp) while the picture is fitted, passing on what it leaves to the
// session's, which stands alone otherwise. Each returns 0 when it has
// answered the message (with *answer), else non-zero.
#pragma once

#include <allegro.h>
#include <winalleg.h>

int session_end_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int *answer);
