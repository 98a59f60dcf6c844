#include "engine/render/SdlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "render/TextureRegistry.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// World design points to output pixels: px = x·scaleX + originX, and from the bottom
// py = y·scaleY + originY (SDL counts rows from the top, so rows = height − py).
struct View {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    int width = 0;
    int height = 0;
    Rect worldArea;
    // Pixels drawing may touch (the letterbox viewport on screen); empty means all.
    SDL_Rect clip{0, 0, 0, 0};
    // Pushed clip rectangles, each already cut to the ones before and to `clip`; an empty one
    // lets nothing through (SDL would take it for "no clipping").
    std::vector<SDL_Rect> clips;

    bool isClippedOut() const { return !clips.empty() && (clips.back().w <= 0 || clips.back().h <= 0); }
};

struct UploadedTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int width = 0;
    int height = 0;
};

struct OffscreenTarget {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
// Idle render targets kept for reuse (clipping nodes ask for the same sizes every frame).
constexpr std::size_t kMaxPooledTargets = 8;

// SDL's software renderer draws a pair of triangles that forms an axis-aligned rectangle as one
// rectangle copy (exact and fast), taking the texture rectangle from two opposite corners only.
// True when the quad is such a rectangle and its texture runs along the same axes, so that the
// copy shows the right picture (a quarter-turned one would come out unturned).
bool isSoftwareRectangleCopy(const SDL_Vertex v[4])
{
    auto sameX = [&](int a, int b) { return v[a].position.x == v[b].position.x; };
    auto sameY = [&](int a, int b) { return v[a].position.y == v[b].position.y; };
    auto sameU = [&](int a, int b) { return v[a].tex_coord.x == v[b].tex_coord.x; };
    auto sameV = [&](int a, int b) { return v[a].tex_coord.y == v[b].tex_coord.y; };
    // Corners in order around the quad: 0-1 and 2-3 are one pair of opposite sides, 1-2 and 3-0
    // the other.
    if (sameY(0, 1) && sameY(2, 3) && sameX(1, 2) && sameX(3, 0))
        return sameV(0, 1) && sameV(2, 3) && sameU(1, 2) && sameU(3, 0);
    if (sameX(0, 1) && sameX(2, 3) && sameY(1, 2) && sameY(3, 0))
        return sameU(0, 1) && sameU(2, 3) && sameV(1, 2) && sameV(3, 0);
    return false;
}

// SDL's software triangle rasteriser multiplies a texel coordinate by twice the triangle's
// doubled area in 32-bit integers (positions in half pixels), which overflows for big triangles
// on big textures and then reads outside the texture. The number of pieces per side to cut the
// quad into so that each triangle stays well clear of that.
int softwareTrianglePieces(const SDL_Vertex v[4], int textureSide)
{
    const double ax = v[1].position.x - v[0].position.x;
    const double ay = v[1].position.y - v[0].position.y;
    const double bx = v[3].position.x - v[0].position.x;
    const double by = v[3].position.y - v[0].position.y;
    // Area of one of the two triangles in the rasteriser's units (half pixels, doubled).
    const double area = std::fabs(ax * by - ay * bx) * 0.5 * 8.0;
    constexpr double kLimit = 1.0e9; // half of 2^31
    const double product = area * static_cast<double>(std::max(1, textureSide));
    if (product < kLimit)
        return 1;
    return static_cast<int>(std::ceil(std::sqrt(product / kLimit)));
}

// Draws a textured quad on SDL's software renderer as triangles, cut into pieces × pieces
// smaller quads whose edges fall on whole texels. Works around two habits of its triangle
// rasteriser: it reads texel coordinates as whole numbers and pulls each triangle's largest one
// back by a texel (so a picture would lose its last column and row; handing it one more, within
// the padding column, gives the right texels), and it overflows on big triangles (see
// softwareTrianglePieces). texels[i] is the texel point shown at corner i of the picture.
std::vector<SDL_Vertex> softwareTriangles(const SDL_Vertex corners[4], const Vec2 texels[4], int paddedWidth, int paddedHeight,
                                          int pieces)
{
    // Where the s and t parameters (0 to 1 along bottom and left edges) cross whole texels.
    auto cuts = [pieces](const Vec2& from, const Vec2& to) {
        const float length = std::max(std::fabs(to.x - from.x), std::fabs(to.y - from.y));
        std::vector<float> at(static_cast<std::size_t>(pieces) + 1);
        for (int k = 0; k <= pieces; ++k) {
            float fraction = static_cast<float>(k) / static_cast<float>(pieces);
            if (length >= static_cast<float>(pieces) && k > 0 && k < pieces)
                fraction = std::round(fraction * length) / length;
            at[static_cast<std::size_t>(k)] = fraction;
        }
        return at;
    };
    const std::vector<float> sCuts = cuts(texels[0], texels[1]);
    const std::vector<float> tCuts = cuts(texels[0], texels[3]);

    struct Corner {
        SDL_FPoint position;
        Vec2 texel;
    };
    auto at = [&](float s, float t) {
        // Affine quad: bottom-left + s·(bottom-right − bottom-left) + t·(top-left − bottom-left).
        Corner c;
        c.position.x = corners[0].position.x + s * (corners[1].position.x - corners[0].position.x) +
                       t * (corners[3].position.x - corners[0].position.x);
        c.position.y = corners[0].position.y + s * (corners[1].position.y - corners[0].position.y) +
                       t * (corners[3].position.y - corners[0].position.y);
        c.texel = texels[0] + (texels[1] - texels[0]) * s + (texels[3] - texels[0]) * t;
        // Cuts fall on whole texels; keep float noise from truncating them one lower.
        c.texel = Vec2(std::round(c.texel.x * 1024.0f) / 1024.0f, std::round(c.texel.y * 1024.0f) / 1024.0f);
        return c;
    };

    std::vector<SDL_Vertex> vertices;
    vertices.reserve(static_cast<std::size_t>(pieces) * static_cast<std::size_t>(pieces) * 6);
    for (int j = 0; j < pieces; ++j) {
        for (int i = 0; i < pieces; ++i) {
            const float s0 = sCuts[static_cast<std::size_t>(i)], s1 = sCuts[static_cast<std::size_t>(i) + 1];
            const float t0 = tCuts[static_cast<std::size_t>(j)], t1 = tCuts[static_cast<std::size_t>(j) + 1];
            Corner quad[4] = {at(s0, t0), at(s1, t0), at(s1, t1), at(s0, t1)};
            float maxU = quad[0].texel.x, maxV = quad[0].texel.y;
            for (const Corner& c : quad) {
                maxU = std::max(maxU, c.texel.x);
                maxV = std::max(maxV, c.texel.y);
            }
            SDL_Vertex out[4];
            for (int k = 0; k < 4; ++k) {
                Vec2 texel = quad[k].texel;
                if (texel.x == maxU)
                    texel.x += 1.0f;
                if (texel.y == maxV)
                    texel.y += 1.0f;
                // A hair past the texel so SDL's truncation lands on it (SDL refuses coordinates
                // beyond 1, which is exact anyway).
                out[k] = SDL_Vertex{quad[k].position, corners[0].color,
                                    SDL_FPoint{std::min(1.0f, (texel.x + 1e-3f) / static_cast<float>(paddedWidth)),
                                               std::min(1.0f, (texel.y + 1e-3f) / static_cast<float>(paddedHeight))}};
            }
            vertices.insert(vertices.end(), {out[0], out[1], out[2], out[0], out[2], out[3]});
        }
    }
    return vertices;
}

// Every triangle with vertices of its own and explicit indices: SDL then never merges two
// triangles back into a rectangle copy.
void drawTriangles(SDL_Renderer* renderer, SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices)
{
    static thread_local std::vector<int> indices;
    if (indices.size() < vertices.size()) {
        const std::size_t from = indices.size();
        indices.resize(vertices.size());
        for (std::size_t i = from; i < indices.size(); ++i)
            indices[i] = static_cast<int>(i);
    }
    SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(vertices.size()));
}

// A picture the software renderer draws as triangles (turned, scaled too), drawn once into a
// texture of its own while it holds still, so that later frames copy it unscaled. SDL's
// rasteriser cuts every vertex position to a whole pixel first and is the same everywhere on
// whole-pixel shifts, so the picture only depends on the texels, the colour and the corners'
// pixels relative to each other: drawing the same triangles shifted by whole pixels into the
// texture and copying that back gives the frame the triangles would have drawn.
struct StillKey {
    std::array<std::uint32_t, 21> words{};

    bool operator==(const StillKey& other) const { return words == other.words; }
};

struct StillKeyHash {
    std::size_t operator()(const StillKey& key) const
    {
        std::uint64_t hash = 1469598103934665603ull;
        for (std::uint32_t word : key.words) {
            hash ^= word;
            hash *= 1099511628211ull;
        }
        return static_cast<std::size_t>(hash);
    }
};

struct StillPicture {
    SDL_Texture* texture = nullptr; // null until the picture has been seen in two frames
    std::uint64_t lastFrame = 0;
    int width = 0;
    int height = 0;
};

// A still picture is drawn into its texture from the second frame it shows in (one shown once, or
// turning, scaling or fading every frame, stays with the triangles; one that only moves keeps it,
// its corners staying the same pixels apart), and let go when it has not been drawn for this
// many frames.
constexpr std::uint64_t kStillFramesKept = 2;
// At most this many pixels held in still pictures (4 bytes each); past it, triangles.
constexpr std::size_t kMaxStillPixels = std::size_t(1) << 21;

// A textured quad that SDL can draw as one (possibly turned and mirrored) rectangle copy: the
// texels shown, where they land and how they are turned.
struct RectangleCopy {
    SDL_Rect source{0, 0, 0, 0};
    SDL_FRect target{0.0f, 0.0f, 0.0f, 0.0f};
    double angle = 0.0; // degrees, clockwise on the output, about the target's centre
    int flip = SDL_FLIP_NONE;
};

constexpr float kCopyEpsilon = 1e-3f;

bool near(float a, float b, float tolerance = kCopyEpsilon)
{
    return std::fabs(a - b) <= tolerance;
}

// The corners (output pixels, in order around the quad) and the texel points shown at them as a
// rectangle copy, when the quad is a rectangle on the output, shows an upright rectangle of whole
// texels and maps it without shear.
bool planRectangleCopy(const SDL_FPoint p[4], const Vec2 t[4], RectangleCopy& plan)
{
    // Both must be parallelograms: opposite sides equal.
    const float tolerance = kCopyEpsilon * 8.0f;
    if (!near(p[1].x - p[0].x, p[2].x - p[3].x, tolerance) || !near(p[1].y - p[0].y, p[2].y - p[3].y, tolerance) ||
        !near(p[3].x - p[0].x, p[2].x - p[1].x, tolerance) || !near(p[3].y - p[0].y, p[2].y - p[1].y, tolerance))
        return false;
    const Vec2 t01 = t[1] - t[0];
    const Vec2 t03 = t[3] - t[0];
    if (!near(t01.x, t[2].x - t[3].x) || !near(t01.y, t[2].y - t[3].y) || !near(t03.x, t[2].x - t[1].x) ||
        !near(t03.y, t[2].y - t[1].y))
        return false;
    // The texel rectangle must be upright: one side runs along u, the other along v.
    const Vec2 p01(p[1].x - p[0].x, p[1].y - p[0].y);
    const Vec2 p03(p[3].x - p[0].x, p[3].y - p[0].y);
    Vec2 alongU, alongV; // output pixels per texel along u and along v
    if (near(t01.y, 0.0f) && near(t03.x, 0.0f) && !near(t01.x, 0.0f) && !near(t03.y, 0.0f)) {
        alongU = p01 * (1.0f / t01.x);
        alongV = p03 * (1.0f / t03.y);
    } else if (near(t01.x, 0.0f) && near(t03.y, 0.0f) && !near(t01.y, 0.0f) && !near(t03.x, 0.0f)) {
        alongU = p03 * (1.0f / t03.x);
        alongV = p01 * (1.0f / t01.y);
    } else {
        return false;
    }
    const float scaleU = std::hypot(alongU.x, alongU.y);
    const float scaleV = std::hypot(alongV.x, alongV.y);
    if (scaleU <= 0.0f || scaleV <= 0.0f)
        return false;
    // No shear: the two directions stand at right angles.
    if (std::fabs(alongU.x * alongV.x + alongU.y * alongV.y) > 1e-4f * scaleU * scaleV)
        return false;
    // Whole texels only (SDL takes the source as an integer rectangle).
    const float minU = std::min({t[0].x, t[1].x, t[2].x, t[3].x});
    const float maxU = std::max({t[0].x, t[1].x, t[2].x, t[3].x});
    const float minV = std::min({t[0].y, t[1].y, t[2].y, t[3].y});
    const float maxV = std::max({t[0].y, t[1].y, t[2].y, t[3].y});
    const float edges[4] = {minU, maxU, minV, maxV};
    for (float edge : edges) {
        if (!near(edge, std::round(edge)))
            return false;
    }
    plan.source = SDL_Rect{static_cast<int>(std::lround(minU)), static_cast<int>(std::lround(minV)),
                           static_cast<int>(std::lround(maxU - minU)), static_cast<int>(std::lround(maxV - minV))};
    // Unturned, u runs right and v down (output rows count downwards); a mirror shows as the two
    // directions turning the other way round.
    const bool mirrored = alongU.x * alongV.y - alongU.y * alongV.x < 0.0f;
    double angle = mirrored ? std::atan2(-alongU.y, -alongU.x) : std::atan2(alongU.y, alongU.x);
    angle = angle * 180.0 / 3.14159265358979323846;
    int flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    if (std::fabs(angle) < 1e-3) {
        angle = 0.0;
    } else if (std::fabs(std::fabs(angle) - 180.0) < 1e-3) {
        // Half a turn is both mirrors at once.
        angle = 0.0;
        flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
    }
    plan.angle = angle;
    plan.flip = flip;
    const float width = scaleU * static_cast<float>(plan.source.w);
    const float height = scaleV * static_cast<float>(plan.source.h);
    const float centreX = (p[0].x + p[2].x) * 0.5f;
    const float centreY = (p[0].y + p[2].y) * 0.5f;
    plan.target = SDL_FRect{centreX - width * 0.5f, centreY - height * 0.5f, width, height};
    return true;
}

// An upright rectangle on whole pixels as SDL's software triangles cover it: each edge pulled
// back to the pixel it falls in, so that copies and triangles put a picture on the same pixels.
SDL_FRect snapToPixels(const SDL_FRect& r)
{
    auto edge = [](float at) { return std::floor(at + kCopyEpsilon); };
    const float left = edge(r.x);
    const float top = edge(r.y);
    return SDL_FRect{left, top, edge(r.x + r.w) - left, edge(r.y + r.h) - top};
}

// The quad's corners as an upright rectangle of output pixels, when it is one.
bool uprightRectangle(const SDL_FPoint p[4], SDL_FRect& rect)
{
    const bool rowsFirst = p[0].y == p[1].y && p[2].y == p[3].y && p[1].x == p[2].x && p[3].x == p[0].x;
    const bool columnsFirst = p[0].x == p[1].x && p[2].x == p[3].x && p[1].y == p[2].y && p[3].y == p[0].y;
    if (!rowsFirst && !columnsFirst)
        return false;
    const float left = std::min(p[0].x, p[2].x);
    const float top = std::min(p[0].y, p[2].y);
    rect = SDL_FRect{left, top, std::max(p[0].x, p[2].x) - left, std::max(p[0].y, p[2].y) - top};
    return true;
}

SDL_BlendMode toSdl(BlendMode blend)
{
    switch (blend) {
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Opaque:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}

} // namespace

struct SdlRenderer::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr; // headless only, owned
    SDL_Window* window = nullptr; // not owned
    bool software = false;
    int listenerHandle = 0;

    std::unordered_map<std::uint64_t, UploadedTexture> textures;
    std::vector<OffscreenTarget> pool;
    // Open offscreen images, innermost last.
    std::vector<std::pair<OffscreenTarget, View>> offscreen;
    View screen;
    std::unordered_map<StillKey, StillPicture, StillKeyHash> stills;
    std::size_t stillPixels = 0;
    std::uint64_t frameNumber = 0;

    ~Impl()
    {
        detail::removeTextureDestroyedListener(listenerHandle);
        // Destroying the renderer frees its textures too; free them explicitly first so that
        // nothing depends on that order.
        for (auto& [id, uploaded] : textures)
            SDL_DestroyTexture(uploaded.texture);
        for (auto& [key, still] : stills)
            if (still.texture)
                SDL_DestroyTexture(still.texture);
        for (auto& target : pool)
            SDL_DestroyTexture(target.texture);
        for (auto& [target, view] : offscreen)
            SDL_DestroyTexture(target.texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
    }

    void listenForTextureDeaths()
    {
        listenerHandle = detail::addTextureDestroyedListener([this](std::uint64_t id) {
            forgetStills([id](const StillKey& key, const StillPicture&) { return stillTextureId(key) == id; });
            auto it = textures.find(id);
            if (it == textures.end())
                return;
            SDL_DestroyTexture(it->second.texture);
            textures.erase(it);
        });
    }

    static std::uint64_t stillTextureId(const StillKey& key)
    {
        return (static_cast<std::uint64_t>(key.words[0]) << 32) | key.words[1];
    }

    template <typename Predicate>
    void forgetStills(Predicate&& forget)
    {
        for (auto it = stills.begin(); it != stills.end();) {
            if (!forget(it->first, it->second)) {
                ++it;
                continue;
            }
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
                stillPixels -= static_cast<std::size_t>(it->second.width) * static_cast<std::size_t>(it->second.height);
            }
            it = stills.erase(it);
        }
    }

    // Draws the triangles of a picture (software renderer, on screen) through its still picture
    // when it has one or it is due for one; false when the triangles must be drawn as they are.
    bool drawStill(SDL_Texture* source, const Texture2D& texture, std::vector<SDL_Vertex> vertices, BlendMode blend)
    {
        // One quad's two triangles: the corners 0, 1, 2 and 5 (see softwareTriangles).
        if (!offscreen.empty() || vertices.size() != 6)
            return false;
        // Pixels SDL puts the corners on, and the box they span.
        int left = 0, top = 0, right = 0, bottom = 0;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const int x = static_cast<int>(vertices[i].position.x);
            const int y = static_cast<int>(vertices[i].position.y);
            vertices[i].position = SDL_FPoint{static_cast<float>(x), static_cast<float>(y)};
            left = i == 0 ? x : std::min(left, x);
            right = i == 0 ? x : std::max(right, x);
            top = i == 0 ? y : std::min(top, y);
            bottom = i == 0 ? y : std::max(bottom, y);
        }
        const int width = right - left;
        const int height = bottom - top;
        if (width <= 0 || height <= 0)
            return false;
        // Drawn without blending into the picture, the box's pixels outside the triangles stay
        // transparent, which only an opaque copy would not leave alone.
        if (blend == BlendMode::Opaque) {
            const SDL_FPoint corners[4] = {vertices[0].position, vertices[1].position, vertices[2].position,
                                           vertices[5].position};
            SDL_FRect box;
            if (!uprightRectangle(corners, box))
                return false;
        }
        StillKey key;
        std::size_t at = 0;
        key.words[at++] = static_cast<std::uint32_t>(texture.getId() >> 32);
        key.words[at++] = static_cast<std::uint32_t>(texture.getId());
        key.words[at++] = static_cast<std::uint32_t>(texture.getVersion() >> 32);
        key.words[at++] = static_cast<std::uint32_t>(texture.getVersion());
        const SDL_Color color = vertices[0].color;
        key.words[at++] = (std::uint32_t(color.r) << 24) | (std::uint32_t(color.g) << 16) | (std::uint32_t(color.b) << 8) | color.a;
        for (std::size_t corner : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(5)}) {
            const SDL_Vertex& v = vertices[corner];
            key.words[at++] = static_cast<std::uint32_t>(static_cast<int>(v.position.x) - left);
            key.words[at++] = static_cast<std::uint32_t>(static_cast<int>(v.position.y) - top);
            std::uint32_t u = 0, w = 0;
            std::memcpy(&u, &v.tex_coord.x, sizeof u);
            std::memcpy(&w, &v.tex_coord.y, sizeof w);
            key.words[at++] = u;
            key.words[at++] = w;
        }
        StillPicture& still = stills[key];
        if (!still.texture) {
            const bool due = still.lastFrame != 0 && still.lastFrame < frameNumber;
            still.lastFrame = frameNumber;
            const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
            if (!due || stillPixels + pixels > kMaxStillPixels)
                return false;
            SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
            if (!picture)
                return false;
            if (SDL_SetRenderTarget(renderer, picture) != 0) {
                SDL_DestroyTexture(picture);
                SDL_SetRenderTarget(renderer, nullptr);
                applyView(screen);
                return false;
            }
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            for (SDL_Vertex& v : vertices)
                v.position = SDL_FPoint{v.position.x - static_cast<float>(left), v.position.y - static_cast<float>(top)};
            SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
            drawTriangles(renderer, source, vertices);
            SDL_SetTextureBlendMode(source, toSdl(blend));
            SDL_SetRenderTarget(renderer, nullptr);
            applyView(screen);
            still.texture = picture;
            still.width = width;
            still.height = height;
            stillPixels += pixels;
        }
        still.lastFrame = frameNumber;
        SDL_SetTextureBlendMode(still.texture, toSdl(blend));
        const SDL_Rect target{left, top, width, height};
        SDL_RenderCopy(renderer, still.texture, nullptr, &target);
        return true;
    }

    void outputSize(int& width, int& height) const
    {
        width = height = 0;
        if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0)
            width = height = 0;
    }

    View computeScreenView() const
    {
        View view;
        outputSize(view.width, view.height);
        const Director& director = Director::getInstance();
        const Size design = director.getWinSize();
        if (view.width <= 0 || view.height <= 0 || design.isEmpty())
            return view;
        float scaleX = static_cast<float>(view.width) / design.width;
        float scaleY = static_cast<float>(view.height) / design.height;
        float scale = director.getResolutionPolicy() == ResolutionPolicy::ShowAll ? std::min(scaleX, scaleY)
                                                                                   : std::max(scaleX, scaleY);
        view.scaleX = view.scaleY = scale;
        view.originX = (static_cast<float>(view.width) - design.width * scale) * 0.5f;
        view.originY = (static_cast<float>(view.height) - design.height * scale) * 0.5f;
        // The design area, cut to the output (NoBorder crops it).
        float left = std::max(0.0f, -view.originX / scale);
        float bottom = std::max(0.0f, -view.originY / scale);
        float right = std::min(design.width, (static_cast<float>(view.width) - view.originX) / scale);
        float top = std::min(design.height, (static_cast<float>(view.height) - view.originY) / scale);
        view.worldArea = Rect(left, bottom, right - left, top - bottom);
        int clipLeft = std::max(0, static_cast<int>(std::lround(view.originX)));
        int clipTop = std::max(0, static_cast<int>(std::lround(view.originY)));
        view.clip = SDL_Rect{clipLeft, clipTop, view.width - 2 * clipLeft, view.height - 2 * clipTop};
        return view;
    }

    View& currentView() { return offscreen.empty() ? screen : offscreen.back().second; }

    void applyView(const View& view)
    {
        if (!view.clips.empty() && !view.isClippedOut())
            SDL_RenderSetClipRect(renderer, &view.clips.back());
        else if (view.clip.w > 0 && view.clip.h > 0)
            SDL_RenderSetClipRect(renderer, &view.clip);
        else
            SDL_RenderSetClipRect(renderer, nullptr);
    }

    SDL_FPoint toPixels(const View& view, const Vec2& p) const
    {
        return SDL_FPoint{p.x * view.scaleX + view.originX,
                          static_cast<float>(view.height) - (p.y * view.scaleY + view.originY)};
    }

    // The texture as this renderer holds it. On the software renderer it carries one more
    // column and row (copies of the last ones): SDL's software triangle rasteriser clamps a
    // vertex's texel coordinate to the last texel, which would squeeze a whole picture by one
    // texel; texture coordinates are scaled by uvScale to match.
    SDL_Texture* uploaded(Texture2D& texture, Vec2& uvScale)
    {
        if (texture.getPixelsWide() <= 0 || texture.getPixelsHigh() <= 0)
            return nullptr;
        const int pad = software ? 1 : 0;
        const int width = texture.getPixelsWide() + pad;
        const int height = texture.getPixelsHigh() + pad;
        uvScale = Vec2(static_cast<float>(texture.getPixelsWide()) / static_cast<float>(width),
                       static_cast<float>(texture.getPixelsHigh()) / static_cast<float>(height));
        UploadedTexture& entry = textures[texture.getId()];
        if (entry.texture && entry.version == texture.getVersion())
            return entry.texture;
        // Read again here when another renderer let the pixels go.
        const Image& image = texture.getImage();
        if (image.isEmpty()) {
            if (entry.texture)
                SDL_DestroyTexture(entry.texture);
            textures.erase(texture.getId());
            return nullptr;
        }
        if (entry.texture && (entry.width != width || entry.height != height)) {
            SDL_DestroyTexture(entry.texture);
            entry.texture = nullptr;
        }
        if (!entry.texture) {
            entry.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
            if (!entry.texture) {
                log("SdlRenderer: cannot create a %d x %d texture for %s (%s)", width, height,
                    texture.getSourceName().c_str(), SDL_GetError());
                textures.erase(texture.getId());
                return nullptr;
            }
            SDL_SetTextureScaleMode(entry.texture, software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            entry.width = width;
            entry.height = height;
        }
        if (pad == 0) {
            SDL_UpdateTexture(entry.texture, nullptr, image.getData().data(), image.getWidth() * 4);
        } else {
            // The last column and the last row once more, straight from the picture into the
            // texture (no padded copy of a whole atlas on the way).
            const int sourceWidth = image.getWidth();
            const int sourceHeight = image.getHeight();
            const int pitch = sourceWidth * 4;
            const std::uint8_t* pixels = image.getData().data();
            const std::uint8_t* lastColumn = pixels + static_cast<std::size_t>(sourceWidth - 1) * 4;
            const std::uint8_t* lastRow = pixels + static_cast<std::size_t>(sourceHeight - 1) * static_cast<std::size_t>(pitch);
            const SDL_Rect body{0, 0, sourceWidth, sourceHeight};
            const SDL_Rect column{sourceWidth, 0, 1, sourceHeight};
            const SDL_Rect row{0, sourceHeight, sourceWidth, 1};
            const SDL_Rect corner{sourceWidth, sourceHeight, 1, 1};
            SDL_UpdateTexture(entry.texture, &body, pixels, pitch);
            SDL_UpdateTexture(entry.texture, &column, lastColumn, pitch);
            SDL_UpdateTexture(entry.texture, &row, lastRow, pitch);
            SDL_UpdateTexture(entry.texture, &corner, lastRow + static_cast<std::size_t>(sourceWidth - 1) * 4, 4);
        }
        entry.version = texture.getVersion();
        // This copy is what gets drawn from now on.
        texture.releasePixels();
        return entry.texture;
    }

    OffscreenTarget takeTarget(int width, int height)
    {
        for (auto it = pool.begin(); it != pool.end(); ++it) {
            if (it->width == width && it->height == height) {
                OffscreenTarget target = *it;
                pool.erase(it);
                return target;
            }
        }
        OffscreenTarget target;
        target.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        target.width = width;
        target.height = height;
        if (target.texture)
            SDL_SetTextureBlendMode(target.texture, SDL_BLENDMODE_BLEND);
        return target;
    }

    void giveBackTarget(OffscreenTarget target)
    {
        pool.push_back(target);
        if (pool.size() > kMaxPooledTargets) {
            SDL_DestroyTexture(pool.front().texture);
            pool.erase(pool.begin());
        }
    }

    Image readPixels(int width, int height) const
    {
        Image image(width, height);
        if (image.isEmpty())
            return image;
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.getData().data(), width * 4) != 0) {
            log("SdlRenderer: cannot read %d x %d pixels back (%s)", width, height, SDL_GetError());
            return Image();
        }
        return image;
    }
};

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl))
{
    m_impl->listenForTextureDeaths();
    m_impl->screen = m_impl->computeScreenView();
}

SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int widthPx, int heightPx)
{
    if (widthPx <= 0 || heightPx <= 0 || widthPx > Image::kMaxSide || heightPx > Image::kMaxSide) {
        log("SdlRenderer: bad headless size %d x %d", widthPx, heightPx);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_RGBA32);
    if (!impl->surface) {
        log("SdlRenderer: cannot create a %d x %d surface (%s)", widthPx, heightPx, SDL_GetError());
        return nullptr;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        log("SdlRenderer: cannot create the software renderer (%s)", SDL_GetError());
        return nullptr;
    }
    impl->software = true;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

namespace {

// The software renderer draws into the window's surface. Left to itself SDL shows that surface
// through an OpenGL texture, which loads the GL driver (tens of MiB) and, on a software OpenGL,
// costs a second rasterising pass per frame; the window system's own image upload is cheaper.
// Only asked for before the first surface of the window is made; a player's setting wins.
void presentSurfaceDirectly()
{
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool preferSoftware)
{
    if (!window) {
        log("SdlRenderer: no window");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (preferSoftware || (driver && SDL_strcasecmp(driver, "software") == 0))
        presentSurfaceDirectly();
    // Presenting waits for the display's refresh where the driver offers it, so that an idle
    // screen costs no more than the frames it shows.
    if (!preferSoftware)
        impl->renderer = SDL_CreateRenderer(window, -1,
                                            SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    if (!preferSoftware && !impl->renderer)
        impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!impl->renderer) {
        if (!preferSoftware)
            log("SdlRenderer: no accelerated renderer (%s); using software", SDL_GetError());
        presentSurfaceDirectly();
        impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!impl->renderer) {
        log("SdlRenderer: cannot create a renderer for the window (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl->renderer, &info) == 0)
        impl->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

void SdlRenderer::beginFrame()
{
    Impl& d = *m_impl;
    if (!d.offscreen.empty()) {
        log("SdlRenderer: beginFrame with %zu offscreen images open; closing them", d.offscreen.size());
        while (!d.offscreen.empty())
            endOffscreen();
    }
    d.screen = d.computeScreenView();
    ++d.frameNumber;
    const std::uint64_t frame = d.frameNumber;
    d.forgetStills([frame](const StillKey&, const StillPicture& still) { return still.lastFrame + kStillFramesKept < frame; });
    SDL_SetRenderTarget(d.renderer, nullptr);
    SDL_RenderSetClipRect(d.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.renderer);
    d.applyView(d.screen);
}

void SdlRenderer::endFrame()
{
    Impl& d = *m_impl;
    while (!d.offscreen.empty()) {
        log("SdlRenderer: endFrame with an offscreen image open; closing it");
        endOffscreen();
    }
    if (d.window)
        SDL_RenderPresent(d.renderer);
    else
        SDL_RenderFlush(d.renderer);
}

void SdlRenderer::drawSolidQuad(const Vec2 corners[4], Color4B color)
{
    Impl& d = *m_impl;
    const View& view = d.currentView();
    if (view.isClippedOut())
        return;
    SDL_Vertex vertices[4];
    SDL_Color sdlColor{color.r, color.g, color.b, color.a};
    for (int i = 0; i < 4; ++i)
        vertices[i] = SDL_Vertex{d.toPixels(view, corners[i]), sdlColor, SDL_FPoint{0.0f, 0.0f}};
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
    const SDL_FPoint points[4] = {vertices[0].position, vertices[1].position, vertices[2].position,
                                  vertices[3].position};
    SDL_FRect rect;
    if (uprightRectangle(points, rect)) {
        SDL_SetRenderDrawColor(d.renderer, color.r, color.g, color.b, color.a);
        if (d.software)
            rect = snapToPixels(rect);
        if (rect.w > 0.0f && rect.h > 0.0f)
            SDL_RenderFillRectF(d.renderer, &rect);
        return;
    }
    SDL_RenderGeometry(d.renderer, nullptr, vertices, 4, kIndices, 6);
}

void SdlRenderer::drawTexturedQuad(Texture2D& texture, const Vec2 corners[4], const Vec2 texCoords[4], Color4B color,
                                   BlendMode blend)
{
    if (isCoverageOnly()) {
        drawSolidQuad(corners, Color4B(255, 255, 255, 255));
        return;
    }
    Impl& d = *m_impl;
    if (d.currentView().isClippedOut())
        return;
    Vec2 uvScale;
    SDL_Texture* sdlTexture = d.uploaded(texture, uvScale);
    if (!sdlTexture)
        return;
    const View& view = d.currentView();
    SDL_Vertex vertices[4];
    SDL_Color sdlColor{color.r, color.g, color.b, color.a};
    const float width = static_cast<float>(texture.getPixelsWide());
    const float height = static_cast<float>(texture.getPixelsHigh());
    // The software renderer truncates texel coordinates; a hair more keeps 11.9999 on 12.
    const float nudgeU = d.software ? 1e-3f / (width + 1.0f) : 0.0f;
    const float nudgeV = d.software ? 1e-3f / (height + 1.0f) : 0.0f;
    for (int i = 0; i < 4; ++i)
        vertices[i] = SDL_Vertex{d.toPixels(view, corners[i]), sdlColor,
                                 SDL_FPoint{texCoords[i].x * uvScale.x + nudgeU, texCoords[i].y * uvScale.y + nudgeV}};
    SDL_SetTextureBlendMode(sdlTexture, toSdl(blend));
    {
        const SDL_FPoint points[4] = {vertices[0].position, vertices[1].position, vertices[2].position,
                                      vertices[3].position};
        Vec2 texels[4];
        for (int i = 0; i < 4; ++i)
            texels[i] = Vec2(texCoords[i].x * width, texCoords[i].y * height);
        RectangleCopy plan;
        // The software renderer's turned copies land up to a pixel off; its triangles are exact.
        if (planRectangleCopy(points, texels, plan) && (plan.angle == 0.0 || !d.software)) {
            SDL_SetTextureColorMod(sdlTexture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(sdlTexture, color.a);
            if (plan.angle == 0.0) {
                // On whole pixels for the software renderer, which would otherwise cut the
                // fractions off.
                SDL_FRect target = d.software ? snapToPixels(plan.target) : plan.target;
                if (target.w <= 0.0f || target.h <= 0.0f)
                    return;
                // The software renderer stretches a copy with a sampling of its own; scaled
                // pictures stay with its triangles, which show the texels they should.
                if (d.software && (static_cast<int>(target.w) != plan.source.w || static_cast<int>(target.h) != plan.source.h))
                    goto triangles;
                if (plan.flip == SDL_FLIP_NONE)
                    SDL_RenderCopyF(d.renderer, sdlTexture, &plan.source, &target);
                else
                    SDL_RenderCopyExF(d.renderer, sdlTexture, &plan.source, &target, 0.0, nullptr,
                                      static_cast<SDL_RendererFlip>(plan.flip));
            } else {
                SDL_RenderCopyExF(d.renderer, sdlTexture, &plan.source, &plan.target, plan.angle, nullptr,
                                  static_cast<SDL_RendererFlip>(plan.flip));
            }
            return;
        }
    }
triangles:
    // The colour goes with the vertices from here on.
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
    if (d.software) {
        const int pieces = softwareTrianglePieces(vertices, static_cast<int>(std::max(width, height)) + 1);
        if (pieces > 1 || !isSoftwareRectangleCopy(vertices)) {
            Vec2 texels[4];
            for (int i = 0; i < 4; ++i)
                texels[i] = Vec2(texCoords[i].x * width, texCoords[i].y * height);
            std::vector<SDL_Vertex> triangles =
                softwareTriangles(vertices, texels, static_cast<int>(width) + 1, static_cast<int>(height) + 1, pieces);
            if (pieces == 1 && d.drawStill(sdlTexture, texture, triangles, blend))
                return;
            drawTriangles(d.renderer, sdlTexture, triangles);
            return;
        }
    }
    SDL_RenderGeometry(d.renderer, sdlTexture, vertices, 4, kIndices, 6);
}

Rect SdlRenderer::getOutputArea() const
{
    return m_impl->currentView().worldArea;
}

Vec2 SdlRenderer::getPixelScale() const
{
    const View& view = m_impl->currentView();
    return Vec2(view.scaleX, view.scaleY);
}

Rect SdlRenderer::alignToOutputPixels(const Rect& area, int& pixelWidth, int& pixelHeight) const
{
    pixelWidth = pixelHeight = 0;
    const View& view = m_impl->currentView();
    if (view.scaleX <= 0.0f || view.scaleY <= 0.0f)
        return Rect();
    // Pixel edges measured from the bottom-left of the output.
    const Rect& output = view.worldArea;
    float minX = std::max(area.getMinX(), output.getMinX()) * view.scaleX + view.originX;
    float maxX = std::min(area.getMaxX(), output.getMaxX()) * view.scaleX + view.originX;
    float minY = std::max(area.getMinY(), output.getMinY()) * view.scaleY + view.originY;
    float maxY = std::min(area.getMaxY(), output.getMaxY()) * view.scaleY + view.originY;
    if (!(maxX > minX && maxY > minY))
        return Rect();
    // A hair of slack so that an edge computed as 9.9999 does not add a whole pixel.
    constexpr float kSlack = 1e-3f;
    float left = std::floor(minX + kSlack);
    float right = std::ceil(maxX - kSlack);
    float bottom = std::floor(minY + kSlack);
    float top = std::ceil(maxY - kSlack);
    if (right <= left || top <= bottom)
        return Rect();
    pixelWidth = static_cast<int>(right - left);
    pixelHeight = static_cast<int>(top - bottom);
    return Rect((left - view.originX) / view.scaleX, (bottom - view.originY) / view.scaleY,
                (right - left) / view.scaleX, (top - bottom) / view.scaleY);
}

bool SdlRenderer::beginOffscreen(const Rect& worldArea, int widthPx, int heightPx)
{
    Impl& d = *m_impl;
    if (widthPx <= 0 || heightPx <= 0 || widthPx > Image::kMaxSide || heightPx > Image::kMaxSide ||
        worldArea.size.isEmpty()) {
        log("SdlRenderer: offscreen image of %d x %d pixels for %g x %g points refused", widthPx, heightPx,
            static_cast<double>(worldArea.size.width), static_cast<double>(worldArea.size.height));
        return false;
    }
    if (d.offscreen.empty())
        d.screen = d.computeScreenView();
    OffscreenTarget target = d.takeTarget(widthPx, heightPx);
    if (!target.texture || SDL_SetRenderTarget(d.renderer, target.texture) != 0) {
        log("SdlRenderer: cannot draw into a %d x %d image (%s)", widthPx, heightPx, SDL_GetError());
        if (target.texture)
            SDL_DestroyTexture(target.texture);
        SDL_SetRenderTarget(d.renderer, d.offscreen.empty() ? nullptr : d.offscreen.back().first.texture);
        return false;
    }
    View view;
    view.width = widthPx;
    view.height = heightPx;
    view.scaleX = static_cast<float>(widthPx) / worldArea.size.width;
    view.scaleY = static_cast<float>(heightPx) / worldArea.size.height;
    view.originX = -worldArea.origin.x * view.scaleX;
    view.originY = -worldArea.origin.y * view.scaleY;
    view.worldArea = worldArea;
    SDL_RenderSetClipRect(d.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 0);
    SDL_RenderClear(d.renderer);
    d.offscreen.emplace_back(target, view);
    return true;
}

void SdlRenderer::pushClipRect(const Rect& worldArea)
{
    Impl& d = *m_impl;
    View& view = d.currentView();
    const SDL_FPoint a = d.toPixels(view, Vec2(worldArea.getMinX(), worldArea.getMinY()));
    const SDL_FPoint b = d.toPixels(view, Vec2(worldArea.getMaxX(), worldArea.getMaxY()));
    // Whole pixels whose centres lie inside the area.
    const int left = static_cast<int>(std::lround(std::min(a.x, b.x)));
    const int right = static_cast<int>(std::lround(std::max(a.x, b.x)));
    const int top = static_cast<int>(std::lround(std::min(a.y, b.y)));
    const int bottom = static_cast<int>(std::lround(std::max(a.y, b.y)));
    SDL_Rect wanted{left, top, right - left, bottom - top};
    SDL_Rect outer = !view.clips.empty()                  ? view.clips.back()
                     : (view.clip.w > 0 && view.clip.h > 0) ? view.clip
                                                            : SDL_Rect{0, 0, view.width, view.height};
    SDL_Rect cut{0, 0, 0, 0};
    if (wanted.w <= 0 || wanted.h <= 0 || !SDL_IntersectRect(&wanted, &outer, &cut))
        cut = SDL_Rect{0, 0, 0, 0};
    view.clips.push_back(cut);
    d.applyView(view);
}

void SdlRenderer::popClipRect()
{
    Impl& d = *m_impl;
    View& view = d.currentView();
    if (view.clips.empty()) {
        log("SdlRenderer: popClipRect without pushClipRect");
        return;
    }
    view.clips.pop_back();
    d.applyView(view);
}

Image SdlRenderer::endOffscreen()
{
    Impl& d = *m_impl;
    if (d.offscreen.empty()) {
        log("SdlRenderer: endOffscreen without beginOffscreen");
        return Image();
    }
    auto [target, view] = d.offscreen.back();
    d.offscreen.pop_back();
    // Straight-alpha blending onto transparent black leaves premultiplied colour behind.
    Image image = d.readPixels(target.width, target.height);
    image.unpremultiplyAlpha();
    SDL_SetRenderTarget(d.renderer, d.offscreen.empty() ? nullptr : d.offscreen.back().first.texture);
    d.applyView(d.currentView());
    d.giveBackTarget(target);
    return image;
}

int SdlRenderer::getOutputWidth() const
{
    int width = 0, height = 0;
    m_impl->outputSize(width, height);
    return width;
}

int SdlRenderer::getOutputHeight() const
{
    int width = 0, height = 0;
    m_impl->outputSize(width, height);
    return height;
}

Rect SdlRenderer::getViewportPixels() const
{
    View view = m_impl->computeScreenView();
    const Size design = Director::getInstance().getWinSize();
    return Rect(view.originX, view.originY, design.width * view.scaleX, design.height * view.scaleY);
}

Image SdlRenderer::readOutput() const
{
    Impl& d = *m_impl;
    if (!d.offscreen.empty()) {
        log("SdlRenderer: readOutput while an offscreen image is open");
        return Image();
    }
    SDL_SetRenderTarget(d.renderer, nullptr);
    int width = 0, height = 0;
    d.outputSize(width, height);
    return d.readPixels(width, height);
}

bool SdlRenderer::isHeadless() const
{
    return m_impl->window == nullptr;
}

bool SdlRenderer::isSoftware() const
{
    return m_impl->software;
}

std::string SdlRenderer::getDriverName() const
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_impl->renderer, &info) != 0 || !info.name)
        return "unknown";
    return info.name;
}

SDL_Renderer* SdlRenderer::getSdlRenderer() const
{
    return m_impl->renderer;
}

} // namespace engine
