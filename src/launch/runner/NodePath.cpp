/*
 * Turns a path into a node of a live scene: the text is cut into segments, and each one is looked
 * for among the descendants of the node found for the one before. The first match of a segment is
 * final; when a later segment is not found below it, the lookup ends with nullptr and no other
 * candidate is tried. A segment is compared either with the node's name or with its demangled
 * run-time class.
 */
#include "launch/runner/NodePath.h"

#include <engine/scene/Node.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace runner {

// Empty pieces are dropped, so "/a//b/" gives "a" and "b", and "" or "/" gives no segment at all.
std::vector<std::string> NodePath::segments(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

std::string NodePath::className(const engine::Node& node)
{
    const char* mangled = typeid(node).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                       std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

bool NodePath::matches(const engine::Node& node, const std::string& segment)
{
    if (segment.empty() || segment[0] != '@')
        return node.getName() == segment;
    const std::string wanted = segment.substr(1);
    const std::string full = className(node);
    if (full == wanted)
        return true;
    // The class name without its namespaces.
    const std::size_t colon = full.rfind("::");
    // "tama::BaseLayer" has its last "::" at 4, so the text from 6 on, "BaseLayer", is compared.
    return colon != std::string::npos && full.substr(colon + 2) == wanted;
}

engine::Node* NodePath::search(engine::Node* under, const std::string& segment, bool onlyVisible)
{
    for (const auto& child : under->getChildren()) {
        if (onlyVisible && !child->isVisible())
            continue;
        // A child is tested before its own descendants and before its later siblings.
        if (matches(*child, segment))
            return child.get();
        if (engine::Node* found = search(child.get(), segment, onlyVisible))
            return found;
    }
    return nullptr;
}

engine::Node* NodePath::find(engine::Node* root, const std::string& path, bool onlyVisible)
{
    if (!root)
        return nullptr;
    const std::vector<std::string> parts = segments(path);
    if (parts.empty())
        return nullptr;
    // The search starts below the root, so a segment never matches the root itself.
    engine::Node* current = root;
    for (const std::string& part : parts) {
        current = search(current, part, onlyVisible);
        if (!current)
            return nullptr;
    }
    return current;
}

bool NodePath::isShown(const engine::Node* node)
{
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

void NodePath::centreOf(const engine::Node& node, float& x, float& y)
{
    const engine::Size& size = node.getContentSize();
    const engine::Vec2 centre = node.convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
    x = centre.x;
    y = centre.y;
}

} // namespace runner
