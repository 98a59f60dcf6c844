#pragma once

#include "engine/ui/TextureType.h"

#include <string>

namespace engine {

class Node;

// Whether the node shows one picture that setNodeImage can change (a Sprite or an ImageView).
bool canShowImage(const Node* node);
// Shows the image on the node; false when the node cannot show one.
bool setNodeImage(Node* node, const std::string& name, ui::TextureType type);
// "" when the image can be found, else what is wrong. A frame missing from the sprite frame
// cache is looked for again after loading `atlas`, when one is given.
std::string findImageProblem(const std::string& name, ui::TextureType type, const std::string& atlas);

} // namespace engine
