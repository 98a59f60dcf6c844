/*
 * Turns picture descriptions into deferred jobs; each paints on its own canvas, writes the bitmap
 * through the sink, then moves it into a contact entry.
 */
#include "Canvas.h"
#include "Jobs.h"

namespace assetgen {

void addPictureJobs(Context& context, JobList& jobs, const std::vector<PictureJob>& pictures,
                    const std::string& section, int firstOrder)
{
    AssetSink* sink = &context.sink;
    int order = firstOrder;
    for (const PictureJob& p : pictures) {
        const int at = order++;
        // The job holds copies because it can outlive the caller's list; the sink is only a
        // pointer and must outlive every job.
        jobs.push_back([sink, p, section, at]() {
            Canvas canvas(p.width, p.height);
            p.paint(canvas.cr());
            Bitmap image = canvas.toBitmap();
            sink->writeImage(p.path, image);
            ContactEntry entry;
            entry.section = section;
            entry.order = at;
            entry.label = p.path;
            entry.sublabel = std::to_string(p.width) + " x " + std::to_string(p.height);
            entry.image = std::move(image);
            sink->addContact(std::move(entry));
        });
    }
}

} // namespace assetgen
