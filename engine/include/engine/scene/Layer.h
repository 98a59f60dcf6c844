#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-screen grouping node: content size = the design size, anchor ignored.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

} // namespace engine
