/*
 * Draws a node tree over black into an offscreen image and saves it as a PNG. captureScreen picks
 * the path, has captureNode draw the running scene within the call, then hands the outcome to the
 * callback through runOnMainThread.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

Image captureNode(Renderer& renderer, Node* node)
{
    Director& director = Director::getInstance();
    if (!node)
        node = director.getRunningScene();
    if (!node) {
        log("captureNode: no node and no running scene; nothing captured");
        return Image();
    }
    const Size& design = director.getWinSize();
    int width = 0;
    int height = 0;
    Rect area = renderer.alignToOutputPixels(Rect(0.0f, 0.0f, design.width, design.height), width, height);
    // A refused begin must return here, since the endOffscreen below closes the image that a
    // successful one opened.
    if (width == 0 || height == 0 || !renderer.beginOffscreen(area, width, height)) {
        log("captureNode: the design area is not on the output; nothing captured");
        return Image();
    }
    // The screen's black behind the scene, so that the capture shows what the screen shows.
    const Vec2 corners[4] = {Vec2(area.getMinX(), area.getMinY()), Vec2(area.getMaxX(), area.getMinY()),
                             Vec2(area.getMaxX(), area.getMaxY()), Vec2(area.getMinX(), area.getMaxY())};
    renderer.drawSolidQuad(corners, Color4B(0, 0, 0, 255));
    // Starting from the parent's world transform puts a nested node where it stands in the scene.
    Node* parent = node->getParent();
    node->visit(renderer, parent ? parent->getNodeToWorldTransform() : AffineTransform::identity());
    return renderer.endOffscreen();
}

std::string outputPathFor(const std::string& filename)
{
    // Other names are appended as they are, with no separator added.
    if (!filename.empty() && filename.front() == '/')
        return filename;
    return FileUtils::getInstance().getWritablePath() + filename;
}

void captureScreen(std::function<void(bool, const std::string&)> callback, const std::string& filename)
{
    Director& director = Director::getInstance();
    bool succeeded = false;
    std::string path;
    if (filename.empty()) {
        log("captureScreen: no file name");
    } else if (Renderer* renderer = director.getRenderer()) {
        path = outputPathFor(filename);
        Image image = captureNode(*renderer, nullptr);
        succeeded = !image.isEmpty() && image.savePng(path);
    } else {
        log("captureScreen: no renderer attached; nothing captured");
    }
    // Failures are reported too, with an empty path when no name or renderer was available. Values
    // are captured by copy because the locals may be gone when the callback runs.
    if (callback)
        director.runOnMainThread([callback = std::move(callback), succeeded, path] { callback(succeeded, path); });
}

} // namespace engine
