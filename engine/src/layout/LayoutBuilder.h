#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Widget.h"
#include "layout/JsonReader.h"
#include "layout/LayoutDocument.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class CallbackHandler;
class Node;

// Builds the node tree of one createNode call: constructs each node (built-in type, reader or
// nested layout), applies its properties, adds its children, and at the end binds the widget
// callbacks through the nearest CallbackHandler. One builder per call, so a reader that loads
// another layout while being constructed gets a builder of its own.
class LayoutBuilder {
public:
    // `owner` answers the callbacks no handler inside the tree answers (nullptr: none).
    LayoutBuilder(LayoutLoader& loader, CallbackHandler* owner) : m_loader(loader), m_owner(owner) {}

    // The document's root node with everything under it, or nullptr when the root itself
    // cannot be built.
    RefPtr<Node> build(const std::shared_ptr<const LayoutLoader::Document>& document);

private:
    struct PendingCallback {
        RefPtr<ui::Widget> widget;
        std::string type;
        std::string name;
    };

    RefPtr<Node> buildNode(const LayoutLoader::Document& document, const rapidjson::Value& json,
                           const std::string& path);
    RefPtr<Node> construct(JsonReader& reader, const std::string& path, const std::string& where);
    void applyProperties(Node* node, JsonReader& reader, const std::string& where);
    bool checkImage(const ImageRef& image, const std::string& property, const std::string& where);
    void readCallbacks(Node* node, const rapidjson::Value& value, const std::string& where);
    void addChildren(const LayoutLoader::Document& document, Node* node, const rapidjson::Value& children,
                     const std::string& path, const std::string& where);
    void bindCallbacks(Node* root);
    void problem(const std::string& where, const std::string& message);

    LayoutLoader& m_loader;
    CallbackHandler* m_owner;
    // Keys of the files being built, outermost first (a file may not include itself).
    std::vector<std::string> m_nesting;
    // Documents in use, kept even if the cache is purged meanwhile.
    std::vector<std::shared_ptr<const LayoutLoader::Document>> m_documents;
    std::vector<PendingCallback> m_callbacks;
    // Depth of the node being built (the root is 1), nested layouts included.
    int m_depth = 0;
};

} // namespace engine
