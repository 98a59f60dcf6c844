// The landing screens' own pieces that no other screen shares: the empty gauge under the
// partnership meter, the frame of the fishing cat's icon, the "a lord is coming" bubble and the
// two pictures of a feeding's result.
#include "Canvas.h"
#include "Draw.h"
#include "Jobs.h"
#include "Pieces.h"

#include <cmath>
#include <functional>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

using LandingPicture = PictureJob;

std::vector<LandingPicture> landingPictures()
{
    std::vector<LandingPicture> list;
    list.push_back({"common/gauge_nushi_off.png", 308, 36, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::roundedRect(c, 3, 3, 302, 30, 15); }, palette::kLine.lighter(0.55), {}, 0.3, 3.0);
    }});
    list.push_back({"main/landing/fishing_cat_base.png", 110, 110, [](cairo_t* cr) {
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 55, 57, 48, 48); }, palette::kSky, {}, 0.3, 4.0);
        draw::part(cr, [](cairo_t* c) { draw::ellipse(c, 55, 55, 40, 40); }, palette::kCream, {}, 0.1, 2.0);
    }});
    list.push_back({"main/landing/friend_coming.png", 420, 160, [](cairo_t* cr) {
        // A speech bubble with a tail at the bottom left; the text is set by the game.
        draw::part(cr, [](cairo_t* c) {
            draw::roundedRect(c, 10, 10, 400, 120, 56);
            cairo_move_to(c, 70, 128);
            cairo_line_to(c, 60, 156);
            cairo_line_to(c, 110, 128);
            cairo_close_path(c);
        }, palette::kOrange, {}, 0.4, 4.0);
        for (int i = 0; i < 3; ++i) {
            draw::setColor(cr, palette::kWhite.withAlpha(0.8));
            draw::sparkle(cr, 40 + i * 170, 30 + (i % 2) * 80, 10);
            cairo_fill(cr);
        }
    }});
    list.push_back({"main/become_friend_ok.png", 560, 560, [](cairo_t* cr) {
        // A burst of hearts behind the friend.
        pieces::rays(cr, 280, 280, 280, 18, palette::kPink.withAlpha(0.7), palette::kPink.withAlpha(0.0));
        for (int i = 0; i < 10; ++i) {
            const double a = i * 2 * kPi / 10;
            draw::setColor(cr, i % 2 ? palette::kRed : palette::kPink);
            draw::heart(cr, 280 + std::cos(a) * 220, 280 + std::sin(a) * 220, 44);
            cairo_fill(cr);
        }
    }});
    list.push_back({"main/become_friend_no.png", 400, 300, [](cairo_t* cr) {
        // A little grey cloud with rain: the friend has gone home.
        pieces::cloud(cr, 200, 120, 300, 150, palette::kWhite.darker(0.25));
        for (int i = 0; i < 6; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, 110 + i * 36, 210 + (i % 2) * 14);
            cairo_line_to(cr, 100 + i * 36, 250 + (i % 2) * 14);
            draw::setColor(cr, palette::kSea);
            cairo_set_line_width(cr, 7);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }});
    return list;
}

} // namespace

void addLandingJobs(Context& context, JobList& jobs)
{
    addPictureJobs(context, jobs, landingPictures(), "pictures", 1000);
}

} // namespace assetgen
