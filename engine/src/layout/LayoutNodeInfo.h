#pragma once

#include "engine/core/Ref.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

class Node;

// What the loader attaches to each node it builds (Node::setLayoutInfo): the node's id in
// every layout file it belongs to. A nested layout's root belongs to two files: its own and the
// one that includes it.
class LayoutNodeInfo : public Ref {
public:
    static LayoutNodeInfo* create() { return createObject<LayoutNodeInfo>(); }
    bool init() { return true; }

    void addId(const std::string& layoutKey, const std::string& id);
    // nullptr when the node has no id in that layout.
    const std::string* findId(const std::string& layoutKey) const;

    // The info of a node, creating it when absent.
    static LayoutNodeInfo* of(Node* node);
    // The info of a node, or nullptr.
    static const LayoutNodeInfo* find(const Node* node);

private:
    std::vector<std::pair<std::string, std::string>> m_ids;
};

} // namespace engine
