/*
 * Composes mock game screens from the generated pictures and writes each one as a PNG. The render
 * method builds one lookup over the atlas frames and the resource folder, then runs a painter per
 * screen on a fresh canvas. Painters place pictures by centre point and layer them in call order,
 * mixing in text and shapes drawn directly. A picture that cannot be loaded is reported on stderr
 * and left out; only a failed PNG write makes the result false.
 */
#include "SampleScreens.h"

#include "Canvas.h"
#include "Draw.h"
#include "Pieces.h"
#include "Text.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr double kW = 640;
constexpr double kH = 1136;

// Finds pictures by name and paints them. It stores pointers to the caller's bitmaps, so the
// frames map must outlive it and stay unchanged. Names are not qualified by atlas: if two atlases
// share one, the atlas later in map order wins.
class Screen {
public:
    Screen(const std::string& res, const std::map<std::string, std::vector<AtlasFrame>>& frames)
        : m_res(res)
    {
        for (const auto& [atlas, list] : frames)
            for (const AtlasFrame& f : list)
                m_frames[f.name] = &f.image;
    }

    // A picture centred at (x, y) (top-left origin), scaled.
    bool put(cairo_t* cr, const std::string& name, double x, double y, double scale = 1.0, double alpha = 1.0) const
    {
        cairo_surface_t* surface = nullptr;
        auto it = m_frames.find(name);
        // Atlas frames take priority; any other name is read as a file path below the resource
        // folder.
        if (it != m_frames.end()) {
            surface = it->second->makeSurface();
        } else {
            surface = cairo_image_surface_create_from_png((m_res + "/" + name).c_str());
            if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
                // On failure cairo returns an error surface rather than null, and it still has to
                // be destroyed.
                cairo_surface_destroy(surface);
                std::fprintf(stderr, "assetgen: sample screens: no picture %s\n", name.c_str());
                return false;
            }
        }
        const double w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        // Half the size is subtracted after translate and scale, so the picture stays centred on
        // (x, y) at any scale.
        cairo_set_source_surface(cr, surface, -w / 2, -h / 2);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        cairo_surface_destroy(surface);
        return true;
    }

private:
    std::string m_res;
    std::map<std::string, const Bitmap*> m_frames;
};

void header(cairo_t* cr, const Screen& s)
{
    draw::setColor(cr, palette::kWhite.withAlpha(0.85));
    draw::roundedRect(cr, 10, 10, kW - 20, 70, 30);
    cairo_fill(cr);
    text::Style t;
    t.size = 30;
    t.bold = true;
    t.align = text::Align::Left;
    s.put(cr, "common/obj_money1.png", 60, 45, 0.8);
    text::line(cr, "12,480", 95, 56, t);
    s.put(cr, "common/obj_money2.png", 340, 45, 0.8);
    text::line(cr, "35", 375, 56, t);
    s.put(cr, "main/new_oshirase.png", 560, 45, 0.8);
}

void field(cairo_t* cr, const Screen& s)
{
    s.put(cr, "main/bg/spot1.png", kW / 2, kH / 2);
    header(cr, s);
    const double rows[3] = {360, 590, 820};
    // Rows higher on the screen are drawn smaller, which suggests distance.
    const double scales[3] = {0.86, 0.93, 1.0};
    const char* icons[6] = {"icon01_1.png", "icon03_2.png", "", "icon24_3.png", "icon12_1.png", ""};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            const double x = c == 0 ? 165 : 475, y = rows[r];
            // Spots are numbered row by row, 0 to 5. Spots 2 and 5 are special cases that skip the
            // rest of the loop, so their empty icon names are never looked up.
            const int i = r * 2 + c;
            s.put(cr, "main/field" + std::to_string(r + 1) + ".png", x, y, scales[r]);
            if (i == 2) {
                s.put(cr, "main/marker3.png", x + 8, y, scales[r]);
                continue;
            }
            if (i == 5) {
                s.put(cr, "neko2_come2.png", x, y - 10, scales[r]);
                s.put(cr, "kirakira3.png", x, y - 20, scales[r]);
                continue;
            }
            s.put(cr, "lure1.png", x, y + 26, scales[r]);
            if (i == 3)
                s.put(cr, "signal1.png", x + 34, y - 10, scales[r]);
            s.put(cr, icons[i], x, y - 80, scales[r] * 0.9);
            if (i == 1)
                s.put(cr, "kage3.png", x, y + 10, scales[r] * 0.6, 0.8);
        }
    }
    s.put(cr, "sao1.png", 470, 930);
    s.put(cr, "fish_s2.png", 260, 260, 0.9);
    s.put(cr, "fish_g3.png", 330, 220, 0.9);
    // Footer.
    draw::setColor(cr, palette::kWhite.withAlpha(0.85));
    draw::roundedRect(cr, 10, kH - 100, kW - 20, 90, 36);
    cairo_fill(cr);
    // Four buttons 120 wide, 146 apart: the first starts at x = 40 and the last ends at 598.
    for (int i = 0; i < 4; ++i)
        pieces::panel(cr, 40 + i * 146, kH - 88, 120, 66, 28, i == 0 ? palette::kOrange : (i == 1 ? palette::kPink : (i == 2 ? palette::kSkyDeep : palette::kLeaf)),
                      palette::kLine.withAlpha(0.3));
    s.put(cr, "common/new.png", 246, kH - 96, 0.8);
}

void landing(cairo_t* cr, const Screen& s)
{
    // The complete field screen is painted first, then dimmed by a translucent layer, so
    // everything after that stands out at full brightness.
    field(cr, s);
    draw::setColor(cr, palette::kInk.withAlpha(0.55));
    cairo_paint(cr);
    s.put(cr, "main/landing/radiation_rare3_4.png", kW / 2, 470, 1.2);
    s.put(cr, "main/landing/list_rare4.png", kW / 2, 560);
    s.put(cr, "cat24_a1.png", kW / 2, 470, 1.2);
    s.put(cr, "main/landing/rare4.png", kW / 2, 300);
    // Subtracting 1.5 centres the four stars, at offsets -57, -19, 19 and 57.
    for (int i = 0; i < 4; ++i)
        s.put(cr, "common/star_rare4.png", kW / 2 + (i - 1.5) * 38, 660);
    text::Style t;
    t.size = 38;
    t.bold = true;
    text::line(cr, "おうさまねこ", kW / 2, 730, t);
    t.size = 26;
    t.bold = false;
    text::line(cr, "×3", kW / 2, 775, t);
    s.put(cr, "common/gauge_nushi_on.png", kW / 2, 820);
}

void shop(cairo_t* cr, const Screen& s)
{
    s.put(cr, "main/bg/spot4.png", kW / 2, kH / 2);
    header(cr, s);
    draw::setColor(cr, palette::kPaper.withAlpha(0.95));
    draw::roundedRect(cr, 30, 110, kW - 60, kH - 240, 40);
    cairo_fill(cr);
    for (int i = 0; i < 12; ++i) {
        // Three columns, filled row by row: i = 4 lands in the middle column of the second row, at
        // (320, 440).
        const double x = 130 + (i % 3) * 190, y = 230 + (i / 3) * 210;
        // File numbers start at 1 and are padded to two digits: i = 8 gives item09.png and i = 9
        // gives item10.png.
        const std::string file = "item" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1) + ".png";
        s.put(cr, (i == 4 ? "items/highlight/" : "items/") + file, x, y);
        s.put(cr, "common/obj_money1.png", x - 30, y + 90, 0.5);
        text::Style t;
        t.size = 22;
        t.bold = true;
        t.align = text::Align::Left;
        text::line(cr, std::to_string((i + 1) * 30), x - 10, y + 98, t);
    }
}

} // namespace

bool SampleScreens::render(const std::string& resourceDir, const std::map<std::string, std::vector<AtlasFrame>>& frames,
                           const std::string& outputPrefix)
{
    const Screen screen(resourceDir, frames);
    // Each name becomes part of the output file name, directly after the prefix, so a folder
    // prefix needs its own trailing slash.
    const std::pair<const char*, void (*)(cairo_t*, const Screen&)> screens[] = {
        {"field", &field}, {"landing", &landing}, {"shop", &shop}};
    bool ok = true;
    for (const auto& [name, paint] : screens) {
        Canvas canvas(static_cast<int>(kW), static_cast<int>(kH));
        paint(canvas.cr(), screen);
        // The write stands left of && so that it still runs after an earlier failure; the other
        // way round, one failed screen would skip writing the rest.
        ok = canvas.toBitmap().writePng(outputPrefix + name + ".png") && ok;
    }
    return ok;
}

} // namespace assetgen
