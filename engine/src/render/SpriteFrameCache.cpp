/*
 * Turns atlas descriptions into sprite frames and hands them out by name. A file load reads the
 * dictionary, finds the texture and passes both to loadFrames, where describeFrame reads each
 * entry and fitsTexture checks it before it is stored. m_frames maps names to frames, while
 * m_framesByFile remembers which names a file brought in, so they can be removed together. Frames
 * added from a dictionary or one at a time are not recorded there.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// Reads numbers separated by commas, ignoring braces and spaces: "{{1,2},{3,4}}" → 1 2 3 4.
bool parseNumbers(const std::string& text, float* out, int count)
{
    std::string cleaned;
    for (char c : text) {
        if (c != '{' && c != '}' && c != ' ' && c != '\t')
            cleaned.push_back(c);
    }
    const char* cursor = cleaned.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        double value = std::strtod(cursor, &end);
        // strtod leaves end at the start when it finds no number, which catches empty text and a
        // gap such as "1,,2".
        if (end == cursor || !std::isfinite(value))
            return false;
        out[i] = static_cast<float>(value);
        cursor = end;
        if (i + 1 < count) {
            if (*cursor != ',')
                return false;
            ++cursor;
        }
    }
    // Left-over text fails too, so "1,2,3" is not accepted as a pair.
    return *cursor == '\0';
}

// Keeps the trailing slash: "ui/atlas.plist" gives "ui/", and a bare file name gives an empty
// string.
std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// rect holds the upright size of the picture even when rotated is set; fitsTexture and Sprite swap
// the sides themselves.
struct FrameDescription {
    Rect rect;
    Vec2 offset;
    Size originalSize;
    bool rotated = false;
    std::vector<std::string> aliases;
};

// Recognises three entry layouts by a key that marks each: "textureRect", then "frame", then "x".
// Aliases are read only from the first. A false result may leave out partly filled, so the caller
// must discard it.
bool describeFrame(const VariantMap& frame, FrameDescription& out)
{
    auto text = [&frame](const char* key) { return lookup(frame, key).asString(); };
    auto number = [&frame](const char* key) { return lookup(frame, key).asFloat(); };
    Vec2 size;
    if (frame.count("textureRect")) {
        if (!SpriteFrameCache::parseRect(text("textureRect"), out.rect) ||
            !SpriteFrameCache::parseVec2(text("spriteOffset"), out.offset) ||
            !SpriteFrameCache::parseVec2(text("spriteSourceSize"), size))
            return false;
        out.rotated = lookup(frame, "textureRotated").asBool();
        for (const Variant& alias : lookup(frame, "aliases").asList())
            out.aliases.push_back(alias.asString());
    } else if (frame.count("frame")) {
        if (!SpriteFrameCache::parseRect(text("frame"), out.rect) || !SpriteFrameCache::parseVec2(text("offset"), out.offset) ||
            !SpriteFrameCache::parseVec2(text("sourceSize"), size))
            return false;
        out.rotated = lookup(frame, "rotated").asBool();
    } else if (frame.count("x")) {
        out.rect = Rect(number("x"), number("y"), number("width"), number("height"));
        out.offset = Vec2(number("offsetX"), number("offsetY"));
        size = Vec2(number("originalWidth"), number("originalHeight"));
        // Old atlases leave the untrimmed size out when nothing was trimmed.
        if (size.x <= 0.0f || size.y <= 0.0f)
            size = Vec2(out.rect.size.width, out.rect.size.height);
    } else {
        return false;
    }
    // The sign is dropped, so a source size written as "{-64,32}" counts as 64 x 32.
    out.originalSize = Size(std::fabs(size.x), std::fabs(size.y));
    return true;
}

// Refuses rectangles that start below zero, have no area or reach past the texture. A 30 x 50
// picture stored rotated at (10, 20) needs a texture at least 60 wide and 50 high. NaN fails as
// well, since these comparisons are false for it.
bool fitsTexture(const FrameDescription& frame, const Texture2D& texture)
{
    float width = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
    float height = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
    return frame.rect.origin.x >= 0.0f && frame.rect.origin.y >= 0.0f && width > 0.0f && height > 0.0f &&
           frame.rect.origin.x + width <= static_cast<float>(texture.getPixelsWide()) &&
           frame.rect.origin.y + height <= static_cast<float>(texture.getPixelsHigh());
}

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance()
{
    static SpriteFrameCache instance;
    return instance;
}

bool SpriteFrameCache::parseVec2(const std::string& text, Vec2& out)
{
    float values[2];
    if (!parseNumbers(text, values, 2))
        return false;
    out = Vec2(values[0], values[1]);
    return true;
}

bool SpriteFrameCache::parseRect(const std::string& text, Rect& out)
{
    float values[4];
    if (!parseNumbers(text, values, 4))
        return false;
    out = Rect(values[0], values[1], values[2], values[3]);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile)
{
    VariantMap dictionary = FileUtils::getInstance().getValueMapFromFile(plist);
    if (dictionary.empty()) {
        log("SpriteFrameCache: cannot load atlas \"%s\"", plist.c_str());
        return false;
    }
    Texture2D* texture = TextureCache::getInstance().addImage(textureFile);
    if (!texture) {
        log("SpriteFrameCache: atlas \"%s\" has no usable texture \"%s\"", plist.c_str(), textureFile.c_str());
        return false;
    }
    // The file's earlier frames go only now, with dictionary and texture in hand, so a load that
    // fails before this point leaves them usable. Names that the new contents no longer have
    // disappear.
    removeSpriteFramesFromFile(plist);
    std::vector<std::string> names;
    bool loaded = loadFrames(dictionary, texture, plist, &names);
    m_framesByFile[plist] = std::move(names);
    return loaded;
}

// Works out the texture from the atlas itself, then hands over to the two-argument form, which
// reads the file again. It tries "textureFileName", then "realTextureFileName", then the atlas
// name with its extension replaced: "ui/atlas.plist" gives "ui/atlas.png".
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    VariantMap dictionary = FileUtils::getInstance().getValueMapFromFile(plist);
    if (dictionary.empty()) {
        log("SpriteFrameCache: cannot load atlas \"%s\"", plist.c_str());
        return false;
    }
    const VariantMap& metadata = lookup(dictionary, "metadata").asMap();
    std::string textureFile = lookup(metadata, "textureFileName").asString();
    if (textureFile.empty())
        textureFile = lookup(metadata, "realTextureFileName").asString();
    if (textureFile.empty()) {
        auto dot = plist.find_last_of('.');
        textureFile = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    } else if (textureFile.find('/') == std::string::npos) {
        // A bare name is taken relative to the atlas's folder; one that contains a slash is used
        // as it stands.
        textureFile = folderOf(plist) + textureFile;
    }
    return addSpriteFramesWithFile(plist, textureFile);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const VariantMap& dictionary, Texture2D* texture,
                                                     const std::string& context)
{
    if (!texture) {
        log("SpriteFrameCache: %s: no texture", context.c_str());
        return false;
    }
    return loadFrames(dictionary, texture, context, nullptr);
}

// Returns false only when there is no "frames" map. Single bad entries are logged and skipped, so
// true does not mean that each frame was stored. A stored frame replaces one already held under
// the same name.
bool SpriteFrameCache::loadFrames(const VariantMap& dictionary, Texture2D* texture, const std::string& context,
                                  std::vector<std::string>* loadedNames)
{
    const Variant& frames = lookup(dictionary, "frames");
    if (frames.getType() != Variant::Type::Map) {
        log("SpriteFrameCache: %s: no \"frames\" dictionary", context.c_str());
        return false;
    }
    for (const auto& [name, value] : frames.asMap()) {
        FrameDescription description;
        if (!describeFrame(value.asMap(), description)) {
            log("SpriteFrameCache: %s: frame \"%s\" is not readable; skipped", context.c_str(), name.c_str());
            continue;
        }
        if (!fitsTexture(description, *texture)) {
            log("SpriteFrameCache: %s: frame \"%s\" lies outside its %d x %d texture; skipped", context.c_str(),
                name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
            continue;
        }
        RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(texture, description.rect, description.rotated,
                                                                   description.offset, description.originalSize);
        m_frames[name] = frame;
        if (loadedNames)
            loadedNames->push_back(name);
        // An alias shares the same frame object and is recorded as well, so that unloading the
        // file removes it too.
        for (const std::string& alias : description.aliases) {
            m_frames[alias] = frame;
            if (loadedNames)
                loadedNames->push_back(alias);
        }
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame) {
        log("SpriteFrameCache: addSpriteFrame \"%s\" with no frame", name.c_str());
        return;
    }
    m_frames[name] = frame;
}

// Returns a plain pointer into the cache; a caller that needs the frame after its removal must
// hold its own reference.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    return m_framesByFile.count(plist) != 0;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    m_frames.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    auto it = m_framesByFile.find(plist);
    if (it == m_framesByFile.end())
        return;
    for (const std::string& name : it->second)
        m_frames.erase(name);
    m_framesByFile.erase(it);
}

void SpriteFrameCache::removeSpriteFrames()
{
    m_frames.clear();
    m_framesByFile.clear();
}

} // namespace engine
