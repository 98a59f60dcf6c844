#pragma once

#include "Palette.h"

#include <cairo.h>

#include <string>

// Small pictures that several groups share: the money fish, rarity stars, the lure, the rod,
// buttons and panels. Sizes are pixels; (cx, cy) is the centre. Any thread.
namespace assetgen::pieces {

// The game's money: a silver or a golden fish, swimming left; `flap` -1..1 bends its tail.
void moneyFish(cairo_t* cr, double cx, double cy, double length, bool gold, double angle = 0.0, double flap = 0.0);
// A rarity star (colour by rarity: 1-3 warm, 4 gold, 5 rainbow pink).
void rarityStar(cairo_t* cr, double cx, double cy, double radius, int rare);
// The float of the fishing line (red and white, or golden for the gacha), hanging from its top.
void bobber(cairo_t* cr, double cx, double top, double size, bool gold, double tilt = 0.0);
// The fishing rod from its grip at (x, y) pointing at `angle` degrees (0 = up, + clockwise);
// `bend` curves the tip down (a bite), `line` lets the line hang from the tip.
void rod(cairo_t* cr, double x, double y, double length, double angle, double bend, bool gold, double line);
// A candy-like rounded panel with a darker rim (buttons, cards).
void panel(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgb& fill, const Rgb& rim);
// A paw print.
void paw(cairo_t* cr, double cx, double cy, double size, const Rgb& color);
// A fluffy cloud.
void cloud(cairo_t* cr, double cx, double cy, double w, double h, const Rgb& color);
// Rays spreading from the centre: `count` wedges alternating with gaps.
void rays(cairo_t* cr, double cx, double cy, double radius, int count, const Rgb& inner, const Rgb& outer);
// A ribbon banner across (x, y, w, h) with folded ends.
void ribbon(cairo_t* cr, double x, double y, double w, double h, const Rgb& color);
// A lock (locked themes).
void lock(cairo_t* cr, double cx, double cy, double size);
// A camera (photo markers).
void camera(cairo_t* cr, double cx, double cy, double size);
// The sign of a catch: a "!" in a speech bubble pointing down, `scale` 1 about 80 pixels wide.
void catchSign(cairo_t* cr, double cx, double cy, double scale, const Rgb& color);

} // namespace assetgen::pieces
