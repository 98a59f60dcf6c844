#pragma once

#include "Bitmap.h"

#include <string>
#include <vector>

namespace assetgen {

// Where one frame ended up in an atlas texture.
struct PackedFrame {
    std::string name;
    // In the texture, texels from its top-left corner. width and height are the trimmed
    // picture's own (unrotated) size; a rotated frame occupies height x width texels.
    PixelRect rect;
    bool rotated = false;
    // The trimmed part within the original picture, and the original's size.
    PixelRect trim;
    int sourceWidth = 0;
    int sourceHeight = 0;
};

struct PackedAtlas {
    int width = 0;
    int height = 0;
    std::vector<PackedFrame> frames;
    // The texture: every trimmed picture copied to its place (rotated ones turned clockwise).
    Bitmap texture;
};

// Packs pictures tightly into one texture: transparent borders are trimmed, rectangles are
// placed with the MaxRects best-short-side-fit rule, and a picture may be turned 90 degrees when
// that fits better. The texture's width is a power of two; its height is cut to what is used
// (a multiple of 4). Pure; any thread.
class AtlasPacker {
public:
    struct Input {
        std::string name;
        const Bitmap* image = nullptr; // not owned; must outlive pack()
    };

    // Transparent gap between neighbours, in texels (keeps filtering from bleeding).
    static constexpr int kPadding = 2;

    // False when the pictures do not fit into maxSide x maxSide.
    static bool pack(const std::vector<Input>& inputs, int maxSide, bool allowRotation, PackedAtlas& out);

    // MaxRects placement of bare sizes into a width x height bin; fills `rotated` and returns the
    // positions in input order, or an empty list when something does not fit. Exposed for tests.
    struct Placement {
        int x = 0;
        int y = 0;
        bool rotated = false;
    };
    static std::vector<Placement> place(const std::vector<PixelRect>& sizes, int width, int height, bool allowRotation);
};

} // namespace assetgen
