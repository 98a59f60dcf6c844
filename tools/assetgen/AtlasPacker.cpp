/*
 * Trims each picture to its opaque bounds, finds a page size that holds them all and copies them
 * into one texture. pack() works out padded sizes and tries growing pages; for each page place()
 * puts the rectangles one by one into the free space, and splitFree() updates that space after
 * each placement. Free rectangles may overlap each other, but none may overlap a placed picture,
 * and that is what keeps pictures apart. Nothing is drawn until a page takes every picture.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace assetgen {

namespace {

// Shared edges count as inside, so two equal rectangles contain each other; splitFree() has to
// allow for that when it drops duplicates.
bool contains(const PixelRect& outer, const PixelRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Strict comparisons: rectangles that merely touch don't overlap, so a free area next to a placed
// picture stays whole.
bool overlaps(const PixelRect& a, const PixelRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Splits every free rectangle that `used` cuts into up to four maximal pieces, then drops the
// rectangles another one contains. Untouched rectangles were already maximal among themselves, so
// only pairs involving a new piece need checking.
void splitFree(std::vector<PixelRect>& free, const PixelRect& used)
{
    std::vector<PixelRect> kept;
    std::vector<PixelRect> pieces;
    kept.reserve(free.size());
    for (const PixelRect& f : free) {
        if (!overlaps(f, used)) {
            kept.push_back(f);
            continue;
        }
        // Each piece keeps the full height or width of the free rectangle, so pieces overlap.
        // Placing 30 x 20 in the corner of a free 100 x 100 leaves a right piece (30, 0, 70, 100)
        // and a lower one (0, 20, 100, 80). A later picture can then use either long side.
        if (used.x > f.x)
            pieces.push_back({f.x, f.y, used.x - f.x, f.height});
        if (used.x + used.width < f.x + f.width)
            pieces.push_back({used.x + used.width, f.y, f.x + f.width - (used.x + used.width), f.height});
        if (used.y > f.y)
            pieces.push_back({f.x, f.y, f.width, used.y - f.y});
        if (used.y + used.height < f.y + f.height)
            pieces.push_back({f.x, used.y + used.height, f.width, f.y + f.height - (used.y + used.height)});
    }
    std::vector<bool> deadPiece(pieces.size(), false);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (const PixelRect& k : kept) {
            if (contains(k, pieces[i])) {
                deadPiece[i] = true;
                break;
            }
        }
        for (std::size_t j = 0; j < pieces.size() && !deadPiece[i]; ++j) {
            // A dropped piece is not used as a reason to drop another; without this, equal pieces
            // could remove each other and lose free space.
            if (i == j || deadPiece[j])
                continue;
            // Of two equal pieces the later one goes.
            if (contains(pieces[j], pieces[i]) && !(contains(pieces[i], pieces[j]) && i < j))
                deadPiece[i] = true;
        }
    }
    free.clear();
    for (const PixelRect& k : kept) {
        bool dead = false;
        for (std::size_t i = 0; i < pieces.size() && !dead; ++i)
            dead = !deadPiece[i] && contains(pieces[i], k);
        if (!dead)
            free.push_back(k);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!deadPiece[i])
            free.push_back(pieces[i]);
}

} // namespace

std::vector<AtlasPacker::Placement> AtlasPacker::place(const std::vector<PixelRect>& sizes, int width, int height,
                                                       bool allowRotation)
{
    std::vector<Placement> result(sizes.size());
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Big pictures first: they are the hard ones to fit.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Sorted by longer side, then by area: 100 x 10 goes before 60 x 60. The stable sort keeps
        // input order for full ties, so the same input gives the same layout.
        const int ma = std::max(sizes[a].width, sizes[a].height);
        const int mb = std::max(sizes[b].width, sizes[b].height);
        if (ma != mb)
            return ma > mb;
        return sizes[a].width * sizes[a].height > sizes[b].width * sizes[b].height;
    });
    std::vector<PixelRect> free = {{0, 0, width, height}};
    for (std::size_t index : order) {
        const int w = sizes[index].width;
        const int h = sizes[index].height;
        int bestShort = INT_MAX;
        int bestLong = INT_MAX;
        PixelRect best;
        bool bestRotated = false;
        bool found = false;
        for (const PixelRect& f : free) {
            // Squares are tried once, since turning them changes nothing.
            for (int turn = 0; turn < (allowRotation && w != h ? 2 : 1); ++turn) {
                const int pw = turn ? h : w;
                const int ph = turn ? w : h;
                if (pw > f.width || ph > f.height)
                    continue;
                const int leftW = f.width - pw;
                const int leftH = f.height - ph;
                // The smaller leftover decides and the larger one breaks ties. A 30 x 20 picture
                // leaves 70 and 5 in a 100 x 25 space but 2 and 40 in a 32 x 60 one, so the second
                // wins with 2.
                const int shortSide = std::min(leftW, leftH);
                const int longSide = std::max(leftW, leftH);
                // Ties go to the upper placement, which keeps the used height low.
                if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong) ||
                    (shortSide == bestShort && longSide == bestLong && f.y < best.y)) {
                    bestShort = shortSide;
                    bestLong = longSide;
                    // Stores the size as turned, so splitFree() cuts away the area really covered.
                    best = {f.x, f.y, pw, ph};
                    bestRotated = turn == 1;
                    found = true;
                }
            }
        }
        if (!found)
            return {};
        result[index] = {best.x, best.y, bestRotated};
        splitFree(free, best);
    }
    return result;
}

bool AtlasPacker::pack(const std::vector<Input>& inputs, int maxSide, bool allowRotation, PackedAtlas& out)
{
    out = PackedAtlas{};
    std::vector<PackedFrame> frames;
    std::vector<Bitmap> trimmed;
    std::vector<PixelRect> sizes;
    long long area = 0;
    for (const Input& input : inputs) {
        PackedFrame frame;
        frame.name = input.name;
        frame.sourceWidth = input.image->getWidth();
        frame.sourceHeight = input.image->getHeight();
        frame.trim = input.image->opaqueBounds();
        if (frame.trim.isEmpty())
            frame.trim = {0, 0, 1, 1}; // a fully transparent frame still needs one texel
        trimmed.push_back(input.image->crop(frame.trim));
        // The gap is reserved on the right and bottom only, which is enough to part any two
        // neighbours: a 30 x 40 picture claims 32 x 42.
        sizes.push_back({0, 0, frame.trim.width + kPadding, frame.trim.height + kPadding});
        area += static_cast<long long>(sizes.back().width) * sizes.back().height;
        frames.push_back(std::move(frame));
    }
    int widest = 1;
    // With rotation a picture can stand on its short side, so a padded 300 x 20 strip needs a
    // width of only 20.
    for (const PixelRect& s : sizes)
        widest = std::max(widest, allowRotation ? std::min(s.width, s.height) : s.width);
    // Smallest power-of-two width that could hold the area in a roughly square page, then grow.
    int width = 64;
    // An area of 10000 is too much for 64 x 64 (4096) but not for 128 x 128 (16384), so the search
    // starts at width 128.
    while (width < widest || static_cast<long long>(width) * width < area)
        width *= 2;
    for (; width <= maxSide; width *= 2) {
        // All heights up to maxSide are tried before the width doubles, starting at half the
        // width. Pages with too little area are skipped without a placement run.
        for (int height = std::max(64, width / 2); height <= maxSide; height *= 2) {
            if (static_cast<long long>(width) * height < area)
                continue;
            std::vector<Placement> placed = place(sizes, width, height, allowRotation);
            if (placed.empty())
                continue;
            int usedHeight = 0;
            for (std::size_t i = 0; i < frames.size(); ++i) {
                PackedFrame& f = frames[i];
                f.rotated = placed[i].rotated;
                f.rect = {placed[i].x, placed[i].y, f.trim.width, f.trim.height};
                // rect keeps the unrotated size, so a turned picture reaches down by its width.
                const int occupied = f.rotated ? f.trim.width : f.trim.height;
                usedHeight = std::max(usedHeight, placed[i].y + occupied);
            }
            out.width = width;
            // Rounds up to a multiple of 4: 61 becomes 64 and 64 stays. The padding under the
            // lowest picture isn't counted.
            out.height = std::max(4, (usedHeight + 3) / 4 * 4);
            out.texture = Bitmap(out.width, out.height);
            for (std::size_t i = 0; i < frames.size(); ++i) {
                const PackedFrame& f = frames[i];
                if (f.rotated)
                    trimmed[i].rotatedClockwise().blitInto(out.texture, f.rect.x, f.rect.y);
                else
                    trimmed[i].blitInto(out.texture, f.rect.x, f.rect.y);
            }
            // Moved only on success, just before returning; sizes that failed left the list intact
            // for the next try.
            out.frames = std::move(frames);
            return true;
        }
    }
    return false;
}

} // namespace assetgen
