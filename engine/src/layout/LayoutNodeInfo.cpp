/*
 * Stores a node's ids as a small list of layout key and id pairs, searched from the front. of()
 * attaches an info on first use, while find() leaves the node as it is.
 */
#include "layout/LayoutNodeInfo.h"

#include "engine/scene/Node.h"

namespace engine {

// A second id for the same layout replaces the first, so a key occurs once.
void LayoutNodeInfo::addId(const std::string& layoutKey, const std::string& id)
{
    for (auto& entry : m_ids) {
        if (entry.first == layoutKey) {
            entry.second = id;
            return;
        }
    }
    m_ids.emplace_back(layoutKey, id);
}

// The pointer refers into m_ids, so a later addId may invalidate it.
const std::string* LayoutNodeInfo::findId(const std::string& layoutKey) const
{
    for (const auto& entry : m_ids)
        if (entry.first == layoutKey)
            return &entry.second;
    return nullptr;
}

LayoutNodeInfo* LayoutNodeInfo::of(Node* node)
{
    // An attached info of another type fails the cast as well and is replaced below.
    if (auto* info = dynamic_cast<LayoutNodeInfo*>(node->getLayoutInfo()))
        return info;
    RefPtr<LayoutNodeInfo> info(LayoutNodeInfo::create());
    node->setLayoutInfo(info);
    return info.get();
}

const LayoutNodeInfo* LayoutNodeInfo::find(const Node* node)
{
    return dynamic_cast<const LayoutNodeInfo*>(node->getLayoutInfo());
}

} // namespace engine
