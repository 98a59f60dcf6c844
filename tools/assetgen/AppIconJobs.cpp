// The desktop icon: the first cat's face over a pond, drawn once per size the icon theme asks for
// (the install copies appicon/nyamori_<N>.png to icons/hicolor/<N>x<N>/apps/nyamori.png). Each
// size is painted at its own resolution rather than scaled down from the largest, so the small
// ones keep clean outlines.
#include "CatAnimation.h"
#include "CatPainter.h"
#include "Draw.h"
#include "Jobs.h"
#include "Pieces.h"

#include <string>
#include <vector>

namespace assetgen {

namespace {

constexpr int kDesign = 256;

void paintAppIcon(cairo_t* cr, int size)
{
    const double scale = static_cast<double>(size) / kDesign;
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    // Thin outlines vanish at 16 px: thicken them as the icon shrinks.
    const double line = size >= 64 ? 8.0 : 14.0;
    auto tile = [](cairo_t* c) { draw::roundedRect(c, 10, 10, 236, 236, 52); };
    draw::part(cr, tile, palette::kSky, {}, 0.6, line);
    // The pond across the lower third, clipped to the tile.
    cairo_save(cr);
    cairo_new_path(cr);
    tile(cr);
    cairo_clip(cr);
    draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 128, 250, 190, 80); }, palette::kWater, {}, 0.5, 0.0);
    cairo_restore(cr);
    draw::outline(cr, tile, line);
    // The head fills the middle of the tile (the icon painter draws into a 120 square).
    cairo_save(cr);
    cairo_translate(cr, 28, 22);
    cairo_scale(cr, 200.0 / CatPainter::kIconSize, 200.0 / CatPainter::kIconSize);
    CatPainter(catLookFor(1, 1)).paintIcon(cr, CatAnimation::iconPose(1));
    cairo_restore(cr);
    if (size >= 32)
        pieces::bobber(cr, 206, 178, 40, false, -8);
    cairo_restore(cr);
}

} // namespace

void addAppIconJobs(Context& context, JobList& jobs)
{
    std::vector<PictureJob> pictures;
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
        pictures.push_back({"appicon/nyamori_" + std::to_string(size) + ".png", size, size,
                            [size](cairo_t* cr) { paintAppIcon(cr, size); }});
    addPictureJobs(context, jobs, pictures, "app icon", 0);
}

} // namespace assetgen
