#pragma once

#include "engine/render/Image.h"

#include <functional>
#include <string>

namespace engine {

class Node;
class Renderer;

// Draws the node as the screen would show it (the design area, at the screen's pixel size)
// into an image. The running scene when node is null. An empty image with a log line when
// there is no renderer or nothing to draw. Main thread only, outside a frame's drawing.
Image captureNode(Renderer& renderer, Node* node = nullptr);

// Captures the running scene on the director's renderer and saves it as a PNG. A relative
// filename goes into the writable directory. The callback runs on the main thread at the next
// director step with whether it worked and the saved file's full path. Main thread only.
void captureScreen(std::function<void(bool succeeded, const std::string& path)> callback, const std::string& filename);

// Where a relative output filename is written (writable directory + filename); absolute
// paths stay as they are.
std::string outputPathFor(const std::string& filename);

} // namespace engine
