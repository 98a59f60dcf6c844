#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Size.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextureType.h"

#include <string>

namespace engine {
class Node;
}

namespace engine::ui::detail {

// The node that draws an image for a widget (a Sprite), or nullptr when the image cannot be
// found (logged by the sprite code) or nothing can draw images yet. Its content size is the
// image's size; it is placed by the widget.
RefPtr<Node> createImageRenderer(const std::string& name, TextureType type);
// Stretches an image renderer to `size` (its own size when zero).
void fitImageRenderer(Node* renderer, const Size& size);

// The node that draws a text for a widget (a Label), or nullptr while nothing can draw text.
RefPtr<Node> createTextRenderer(const TextStyle& style);
// Shows the style; the renderer's content size becomes the laid-out text's.
void updateTextRenderer(Node* renderer, const TextStyle& style);

} // namespace engine::ui::detail
