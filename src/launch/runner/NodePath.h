#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
} // namespace engine

namespace runner {

// Finds nodes by a path as scenarios write it: segments separated by "/", each searched
// depth-first (in child order, the order the children are drawn) among the descendants of the
// previous match, starting at the given root. A segment is a node name, or "@ClassName": a node
// whose own class (not a base class) is ClassName, with or without its namespace
// ("@HelpLayer", "@tama::BaseLayer", "@BaseLayer"). Main thread only.
class NodePath {
public:
    // The first match, or nullptr. With onlyVisible, only nodes that are drawn match: the node
    // and every ancestor up to the root are visible (and the search does not descend into hidden
    // nodes).
    static engine::Node* find(engine::Node* root, const std::string& path, bool onlyVisible);
    // Whether the node and all its ancestors are visible.
    static bool isShown(const engine::Node* node);
    // The node's own class as C++ names it ("tama::BaseLayer").
    static std::string className(const engine::Node& node);
    // The centre of the node's content rectangle in design points (world space).
    static void centreOf(const engine::Node& node, float& x, float& y);

private:
    static std::vector<std::string> segments(const std::string& path);
    static bool matches(const engine::Node& node, const std::string& segment);
    static engine::Node* search(engine::Node* under, const std::string& segment, bool onlyVisible);
};

} // namespace runner
