#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what is on screen; the director runs one at a time. Its content size is the
// design size and its position places its bottom-left corner (the anchor is ignored).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

} // namespace engine
