/*
 * Checks whether an image file or sprite frame can be found and shows it on a node that has a
 * picture. The check can also load the atlas into the sprite frame cache, so it belongs before
 * setNodeImage.
 */
#include "layout/NodeImage.h"

#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "engine/ui/ImageView.h"

namespace engine {

// Accepts the same two types as setNodeImage; a new picture type has to be added to both.
bool canShowImage(const Node* node)
{
    return dynamic_cast<const ui::ImageView*>(node) != nullptr || dynamic_cast<const Sprite*>(node) != nullptr;
}

bool setNodeImage(Node* node, const std::string& name, ui::TextureType type)
{
    if (auto* imageView = dynamic_cast<ui::ImageView*>(node)) {
        imageView->loadTexture(name, type);
        return true;
    }
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        if (type == ui::TextureType::File)
            sprite->setTexture(name);
        else
            sprite->setSpriteFrame(name);
        return true;
    }
    return false;
}

std::string findImageProblem(const std::string& name, ui::TextureType type, const std::string& atlas)
{
    // Only the path is looked up; the file is not opened here.
    if (type == ui::TextureType::File) {
        if (FileUtils::getInstance().fullPathForFilename(name).empty())
            return "image file \"" + name + "\" not found in the search paths";
        return "";
    }
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    // A frame already in the cache is enough, whichever atlas it came from; `atlas` is then not
    // loaded.
    if (frames.getSpriteFrameByName(name))
        return "";
    if (!atlas.empty()) {
        // A loaded atlas is not read again. The second lookup below then tells a missing frame
        // from an atlas that failed to load.
        if (!frames.isSpriteFramesWithFileLoaded(atlas) && !frames.addSpriteFramesWithFile(atlas))
            return "atlas \"" + atlas + "\" for sprite frame \"" + name + "\" could not be loaded";
        if (frames.getSpriteFrameByName(name))
            return "";
        return "sprite frame \"" + name + "\" is not in atlas \"" + atlas + "\"";
    }
    return "sprite frame \"" + name + "\" is not loaded (no atlas holds it)";
}

} // namespace engine
