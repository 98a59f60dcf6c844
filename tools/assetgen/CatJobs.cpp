/*
 * Queues the drawing work for the cats: two jobs for each usable record, one for the idle and
 * eating frames and one for icons, kittens and a contact sheet entry. Nothing is painted while
 * queueing; each job builds its own look and painter when it runs. Poses come from CatAnimation,
 * the paint helpers render each onto a fresh canvas, and the bitmaps go to the context's sink
 * under the cat's atlas. The context must therefore outlive the jobs.
 */
#include "Canvas.h"
#include "CatAnimation.h"
#include "CatPainter.h"
#include "Jobs.h"

#include <cstdio>

namespace assetgen {

// The first half goes to the first atlas, which takes the extra cat when the count is odd: of 5
// cats, indices 0 to 2 go to the first and 3 and 4 to the second.
std::string catAtlasFor(std::size_t index, std::size_t count)
{
    return index < (count + 1) / 2 ? "cats/cat1" : "cats/cat2";
}

namespace {

std::string format(const char* pattern, int a)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, a);
    return buffer;
}

// The pattern must hold one %s followed by one %d, in that order. snprintf cuts the result at 159
// characters, so file names have to stay well below that.
std::string format(const char* pattern, const std::string& s, int a)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, s.c_str(), a);
    return buffer;
}

std::string format(const char* pattern, int a, int b)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

Bitmap paintFrame(const CatPainter& painter, const CatPose& pose)
{
    Canvas canvas(CatPainter::kFrameSize, CatPainter::kFrameSize);
    painter.paintCat(canvas.cr(), pose);
    return canvas.toBitmap();
}

Bitmap paintIcon(const CatPainter& painter, const CatPose& pose)
{
    Canvas canvas(CatPainter::kIconSize, CatPainter::kIconSize);
    painter.paintIcon(canvas.cr(), pose);
    return canvas.toBitmap();
}

Bitmap paintKitten(const CatPainter& painter, const CatPose& pose, double scale = 1.0)
{
    // The canvas grows with the scale and the fraction of a pixel is dropped. Scaling the cairo
    // context as well lets the kitten be drawn in its usual coordinates and still fill the larger
    // picture.
    const int side = static_cast<int>(CatPainter::kKittenSize * scale);
    Canvas canvas(side, side);
    cairo_scale(canvas.cr(), scale, scale);
    painter.paintKitten(canvas.cr(), pose);
    return canvas.toBitmap();
}

// A kitty asleep in a soap bubble (the button that opens a cat's kitty).
Bitmap paintBubbleKitten(const CatPainter& painter)
{
    Canvas canvas(CatPainter::kIconSize, CatPainter::kIconSize);
    cairo_t* cr = canvas.cr();
    const double c = CatPainter::kIconSize / 2.0;
    // The radius stops 4 pixels short of the edge, which leaves room for the outer half of the 3
    // pixel outline. 6.2832 is just over a full turn, so the circle has no gap.
    cairo_arc(cr, c, c, c - 4.0, 0.0, 6.2832);
    cairo_set_source_rgba(cr, palette::kSky.r, palette::kSky.g, palette::kSky.b, 0.55);
    // Keeps the circle as the current path; a plain fill would clear it and leave the stroke below
    // nothing to draw.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, palette::kLine.r, palette::kLine.g, palette::kLine.b, 1.0);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    CatPose pose;
    pose.eyes = EyeStyle::Closed;
    pose.blush = true;
    painter.paintKittenHead(cr, c, c + 8.0, 0.62, pose);
    // The bubble's shine.
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.85);
    // Painted after the head so that the highlights lie on top of it, as on glass in front of the
    // kitten.
    cairo_arc(cr, c - 28.0, c - 30.0, 9.0, 0.0, 6.2832);
    cairo_fill(cr);
    cairo_arc(cr, c - 14.0, c - 40.0, 4.0, 0.0, 6.2832);
    cairo_fill(cr);
    return canvas.toBitmap();
}

// Returns 0 when no record has the pattern. That cannot match a queued cat, since addCatJobs drops
// ids below 1.
int firstOfPattern(const engine::VariantList& cats, int pattern)
{
    for (const engine::Variant& cat : cats)
        if (recordInt(cat.asMap(), "animation_pattern") == pattern)
            return recordInt(cat.asMap(), "id");
    return 0;
}

} // namespace

void addCatJobs(Context& context, JobList& jobs)
{
    const engine::VariantList& cats = context.data.cats;
    for (std::size_t index = 0; index < cats.size(); ++index) {
        const engine::VariantMap& record = cats[index].asMap();
        const int id = recordInt(record, "id");
        const std::string file = recordText(record, "filename");
        // A skipped record still uses up its index, so it counts towards the atlas split and
        // leaves a gap in the contact sheet order.
        if (id < 1 || file.empty())
            continue;
        const int rare = recordInt(record, "rare", 1);
        const int pattern = recordInt(record, "animation_pattern");
        const int frameNumber = recordInt(record, "frame_number", 1);
        const std::string atlas = catAtlasFor(index, cats.size());
        const std::string name = recordText(record, "name");
        AssetSink* sink = &context.sink;
        const int order = static_cast<int>(index);
        // Captures the record's values by copy, because the loop variables are gone when the job
        // runs. Only the cat list is held by reference, and it must stay alive and unchanged until
        // then.
        jobs.push_back([=, &cats]() {
            const CatLook look = catLookFor(id, rare);
            const CatPainter painter(look);
            const int frames = CatAnimation::frameCount(pattern, frameNumber);
            // The first cat of each animation pattern shows all its frames on the contact sheet.
            const bool showPoses = id == firstOfPattern(cats, pattern);
            for (int k = 1; k <= frames; ++k) {
                Bitmap frame = paintFrame(painter, CatAnimation::idlePose(look, pattern, frameNumber, k));
                if (showPoses) {
                    ContactEntry entry;
                    entry.section = "poses";
                    // Gives each pattern its own block of numbers: frame 13 of pattern 4 becomes
                    // 413. Blocks stay apart up to 100 frames.
                    entry.order = pattern * 100 + k;
                    entry.label = format("%s_a%d.png", file, k);
                    entry.sublabel = "pattern " + std::to_string(pattern);
                    // Assigned rather than moved, because the same frame is still needed for the
                    // atlas below, where it is finally moved away.
                    entry.image = frame;
                    sink->addContact(std::move(entry));
                }
                sink->addFrame(atlas, format("%s_a%d.png", file, k), std::move(frame));
            }
            for (int k = 1; k <= CatAnimation::kEatingFrames; ++k)
                sink->addFrame(atlas, format("%s_b%d.png", file, k), paintFrame(painter, CatAnimation::eatingPose(k)));
        });
        // Needs nothing from the cat list, so everything except the sink it points to is held by
        // value.
        jobs.push_back([=]() {
            const CatLook look = catLookFor(id, rare);
            const CatPainter painter(look);
            for (int mood = 1; mood <= 3; ++mood)
                sink->addFrame(atlas, format("icon%.2d_%d.png", id, mood), paintIcon(painter, CatAnimation::iconPose(mood)));
            CatPose awake;
            CatPose play;
            play.eyes = EyeStyle::Happy;
            play.mouth = MouthStyle::Open;
            play.tail = 0.8;
            play.hop = 4.0;
            sink->addFrame(atlas, format("coneco%d_a%d.png", id, 1), paintKitten(painter, awake));
            sink->addFrame(atlas, format("coneco%d_a%d.png", id, 2), paintKitten(painter, play));
            CatPose born;
            born.eyes = EyeStyle::Sparkle;
            born.mouth = MouthStyle::Open;
            born.blush = true;
            // Redrawn at 1.6 times the size rather than enlarged from the small picture, so the
            // lines stay sharp.
            sink->addFrame(atlas, format("birth_coneko%d.png", id), paintKitten(painter, born, 1.6));
            sink->addFrame(atlas, format("husen_coneko%d.png", id), paintBubbleKitten(painter));

            ContactEntry entry;
            entry.section = "cats";
            // Uses the position in the record list, not the id, so the entry's order follows the
            // data.
            entry.order = order;
            entry.label = format("%.2d", id) + " " + name;
            entry.sublabel = describeLook(look);
            entry.image = paintFrame(painter, CatPose{});
            entry.extra = paintIcon(painter, CatAnimation::iconPose(1));
            entry.rare = rare;
            sink->addContact(std::move(entry));
        });
    }
}

} // namespace assetgen
