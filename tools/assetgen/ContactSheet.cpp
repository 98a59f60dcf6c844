/*
 * Lays out labelled pictures as one tall sheet: entries are grouped by section name, sorted within
 * each group and drawn as cards, eight to a row. The section list is walked twice, first to add up
 * the height the canvas needs and then to paint, so both walks must advance by the same amounts.
 * An entry whose section is not in that list gets no space and is not drawn.
 */
#include "ContactSheet.h"

#include "Canvas.h"
#include "Draw.h"
#include "Text.h"

#include <algorithm>
#include <map>

namespace assetgen {

namespace {

constexpr int kColumns = 8;
constexpr int kCell = 200;
constexpr int kCellHeight = 250;
constexpr int kMargin = 24;
constexpr int kSectionTitle = 56;

// Shrinks the image to fit the box but never enlarges it, centres it across and stands it on the
// bottom edge. A 640 x 320 image in a 180 x 160 box gets scale 0.28125, so it is 180 x 90 and
// starts 70 pixels down.
void paintScaled(cairo_t* cr, const Bitmap& image, double x, double y, double boxW, double boxH)
{
    if (image.isEmpty())
        return;
    const double scale = std::min({boxW / image.getWidth(), boxH / image.getHeight(), 1.0});
    cairo_surface_t* surface = image.makeSurface();
    cairo_save(cr);
    const double w = image.getWidth() * scale;
    const double h = image.getHeight() * scale;
    cairo_translate(cr, x + (boxW - w) / 2.0, y + (boxH - h));
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, surface, 0.0, 0.0);
    // The filter belongs to the pattern made by the call above, so it has to be set after the
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

} // namespace

Bitmap ContactSheet::render(std::vector<ContactEntry> entries)
{
    static const char* const kSections[] = {"cats", "poses", "friends", "items", "banners", "frames", "pictures"};
    std::map<std::string, std::vector<ContactEntry*>> bySection;
    // The groups hold pointers into entries, so this must loop by reference and the vector must
    // not grow afterwards.
    for (ContactEntry& e : entries)
        bySection[e.section].push_back(&e);
    for (auto& [section, list] : bySection)
        std::sort(list.begin(), list.end(), [](const ContactEntry* a, const ContactEntry* b) {
            return a->order != b->order ? a->order < b->order : a->label < b->label;
        });
    int height = kMargin;
    for (const char* s : kSections) {
        auto it = bySection.find(s);
        if (it == bySection.end())
            continue;
        // Rounds up to whole rows: 9 entries give (9 + 7) / 8 = 2 rows, so the section takes 56 +
        // 500 + 24 = 580 pixels.
        const int rows = (static_cast<int>(it->second.size()) + kColumns - 1) / kColumns;
        height += kSectionTitle + rows * kCellHeight + kMargin;
    }
    const int width = kMargin * 2 + kColumns * kCell;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    draw::setColor(cr, palette::kCream);
    cairo_paint(cr);
    double y = kMargin;
    for (const char* s : kSections) {
        auto it = bySection.find(s);
        if (it == bySection.end())
            continue;
        text::Style title;
        title.size = 34.0;
        title.bold = true;
        title.align = text::Align::Left;
        text::line(cr, s, kMargin, y + 40.0, title);
        y += kSectionTitle;
        int column = 0;
        for (const ContactEntry* e : it->second) {
            const double x = kMargin + column * kCell;
            draw::setColor(cr, palette::kWhite.withAlpha(0.7));
            draw::roundedRect(cr, x + 4, y + 4, kCell - 8, kCellHeight - 8, 16);
            cairo_fill(cr);
            paintScaled(cr, e->image, x + 10, y + 10, kCell - 20, 160);
            if (!e->extra.isEmpty())
                paintScaled(cr, e->extra, x + kCell - 74, y + 8, 64, 64);
            if (e->rare > 0) {
                for (int i = 0; i < e->rare; ++i) {
                    draw::setColor(cr, palette::rarityColor(e->rare));
                    draw::star(cr, x + 20 + i * 18, y + 22, 9, 4.2, 5, 0.0, 1.0);
                    cairo_fill_preserve(cr);
                    draw::setColor(cr, palette::kLine);
                    cairo_set_line_width(cr, 1.5);
                    cairo_stroke(cr);
                }
            }
            text::Style label;
            label.size = 18.0;
            label.bold = true;
            label.size = text::fitSize(cr, e->label, kCell - 16, label);
            text::line(cr, e->label, x + kCell / 2.0, y + 200, label);
            text::Style sub;
            sub.size = 14.0;
            sub.color = palette::kInk.withAlpha(0.7);
            sub.size = text::fitSize(cr, e->sublabel, kCell - 16, sub);
            text::line(cr, e->sublabel, x + kCell / 2.0, y + 224, sub);
            if (++column == kColumns) {
                column = 0;
                y += kCellHeight;
            }
        }
        // Only a part-filled last row still needs its height; a full one was already added when
        // the column wrapped.
        if (column != 0)
            y += kCellHeight;
        y += kMargin;
    }
    return canvas.toBitmap();
}

} // namespace assetgen
