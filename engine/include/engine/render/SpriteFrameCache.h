#pragma once

#include "engine/core/Variant.h"
#include "engine/render/SpriteFrame.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

// Sprite frames by name, loaded from atlases described by property lists. The accepted plist
// layout (docs/atlas-format.md): a "frames" dictionary of frame name to frame description and
// an optional "metadata" dictionary ("format", "textureFileName"). A frame description is
// read by the keys it has:
// - format 3: "textureRect" "{{x,y},{w,h}}", "spriteOffset" "{x,y}", "textureRotated" bool,
//   "spriteSourceSize" "{w,h}", optional "aliases" (more names for the same frame);
// - formats 1 and 2: "frame", "offset", "rotated" (format 2), "sourceSize";
// - format 0: numbers "x", "y", "width", "height", "offsetX", "offsetY", "originalWidth",
//   "originalHeight".
// Rectangles are texels from the texture's top-left corner; offsets are points, y up. A frame
// whose rectangle does not fit its texture is skipped with a log line. Main thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Loads every frame of the atlas with the given texture file (found through the search
    // paths, possibly encrypted). False with a log line when the plist or the texture cannot
    // be loaded; frames already in the cache stay. Loading the same plist again reloads it.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // The texture named by the plist's metadata (relative to the plist's folder), else the
    // plist's name with ".png".
    bool addSpriteFramesWithFile(const std::string& plist);
    // From a plist already parsed; `context` names it in log lines.
    bool addSpriteFramesWithDictionary(const VariantMap& dictionary, Texture2D* texture, const std::string& context);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr when there is no such frame (no log line: callers probe).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void removeSpriteFrameByName(const std::string& name);
    // The frames that plist loaded.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return m_frames.size(); }

    // "{x,y}" / "{w,h}" and "{{x,y},{w,h}}" as atlases write them; false for anything else.
    static bool parseVec2(const std::string& text, Vec2& out);
    static bool parseRect(const std::string& text, Rect& out);

private:
    SpriteFrameCache() = default;

    bool loadFrames(const VariantMap& dictionary, Texture2D* texture, const std::string& context,
                    std::vector<std::string>* loadedNames);

    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
    // plist name → the frame names it loaded.
    std::map<std::string, std::vector<std::string>> m_framesByFile;
};

} // namespace engine
