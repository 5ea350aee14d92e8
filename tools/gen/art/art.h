// The picture side of the asset generator: every sprite, picture and font
// the data files hold, each made by our own code from fixed seeds. assets.cpp
// puts them at their catalogue positions; the preview writer shows them.
#pragma once

#include <string>

#include "fonts.h"
#include "image.h"
#include "shading.h"
#include "shell/catalogue.h"

// ---- rocks.cpp --------------------------------------------------------------
// Bounding radius of a rock sprite in pixels: the body's farthest point. The
// bullet hits within 19 pixels of a rock's centre, so the mean radius sits
// about there.
constexpr double ROCK_RADIUS = 21.5;
// Kind 0..4 turned by `angle_degrees` about its own spin axis.
Shaded render_rock(int kind, double angle_degrees, double radius_px, int supersample);
// Frame 0..17 of a kind: one full turn in 20-degree steps.
Image8 make_rock_frame(int kind, int frame);

// ---- ship.cpp ---------------------------------------------------------------
// The ship seen from above, nose up, at `scale` times sprite size (56 x 40).
Shaded render_ship(double scale, int supersample);
Image8 make_ship();
// Thrust flame frame 0..6: hangs from the ship's nozzle, its top drawn at
// SCREEN_H - 24, under the ship's tail.
Image8 make_flame(int frame);
Image8 make_bullet();

// ---- scenes.cpp -------------------------------------------------------------
Image8 make_title_picture(FontSource &fonts);     // 640 x 480
Image8 make_credits_picture();                    // 640 x 480, pale panel centre
Image8 make_menu_picture(FontSource &fonts);      // masked logo, about 370 x 110

// ---- interface_art.cpp ------------------------------------------------------
Image8 make_overlay();                            // 640 x 480, mostly colour 0
Image8 make_tile();                               // seamless background tile
Image8 make_arrow(bool raises);                   // 30 x 30 arrow button face
Image8 make_button_face(int w, int h);            // never drawn by the game

// ---- logo.cpp ---------------------------------------------------------------
// The game's name as a painted logo, `width` pixels wide at most, over a
// transparent background (coverage in alpha).
ImageRGB paint_logo(FontSource &fonts, int max_width, int max_height);
extern const char *const GAME_NAME;
