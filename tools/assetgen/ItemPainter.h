#pragma once

#include <cairo.h>

namespace assetgen {

// The shop's good of that item id in a 160 x 160 box at the origin (nothing for an unknown id).
void paintItem(cairo_t* cr, int id);

} // namespace assetgen
