#pragma once

#include <cairo.h>

namespace assetgen {

// Draws the pond's lords ("friends"): big fish, turtles, crabs, birds and the rest, each by its
// id, in the house style (soft fills, one outline weight, big friendly eyes). An id without a
// design of its own gets a fish coloured from its id. Stateless; any thread.
class FriendPainter {
public:
    static constexpr int kFrameSize = 320;

    // The friend in a kFrameSize square at the origin, resting on the bottom edge.
    static void paint(cairo_t* cr, int id, int rare);
};

} // namespace assetgen
