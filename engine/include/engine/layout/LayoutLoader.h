#pragma once

#include "engine/layout/Timeline.h"
#include "engine/layout/TimelineData.h"
#include "engine/scene/Node.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class CallbackHandler;

// Builds node trees and timelines from our JSON layout files (docs/layout-format.md).
//
// Names: the game asks for "main/MainScene.csb"; the loader reads "layouts/main/MainScene.json"
// through the FileUtils search paths (a ".csb" or ".json" ending is replaced, none is added
// to). Each file is read and parsed once and kept until purge().
//
// Custom classes: a node whose type is not built in is made by the reader registered under the
// type's name followed by "Reader" ("HouseLayer" → "HouseLayerReader"). The reader constructs
// and initialises the object (typically `HouseLayer::create`); the loader then applies the
// node's properties and adds its children. When the tree is complete, widget callbacks named in
// the file are bound through the nearest CallbackHandler at or above each widget
// (CallbackHandler.h).
//
// Problems (a missing file, bad JSON, an unknown type or property, a missing image, a duplicate
// reader ...) are logged as one line naming the file and the node path, and the loader goes on
// with what it can: an unknown type becomes a plain Node, a missing image an empty picture. In
// strict mode each problem is also handed to a handler, which tests use to fail on any of them.
//
// Main thread only. Singleton; lives until the process ends.
class LayoutLoader {
public:
    // Makes one initialised, autoreleased node (nullptr when it cannot).
    using ReaderFactory = Node* (*)();
    using ProblemHandler = std::function<void(const std::string& problem)>;

    static LayoutLoader& getInstance();

    LayoutLoader(const LayoutLoader&) = delete;
    LayoutLoader& operator=(const LayoutLoader&) = delete;

    // The tree of a layout file (autoreleased), or nullptr when the file is missing, is not
    // valid JSON or has no usable root node.
    Node* createNode(const std::string& name);
    // The same; callbacks of widgets with no CallbackHandler at or above them in the new tree
    // are asked of `owner` (the object that will hold the tree; may be nullptr). The owner is
    // only used during the call.
    Node* createNode(const std::string& name, CallbackHandler* owner);
    // The same, when the root is a T (a custom class); nullptr with a problem otherwise.
    template <class T>
    T* createNode(const std::string& name)
    {
        Node* node = createNode(name);
        if (!node)
            return nullptr;
        if (auto* typed = dynamic_cast<T*>(node))
            return typed;
        reportProblem("layout \"" + name + "\": the root node is not of the class asked for");
        return nullptr;
    }

    // The file's timeline, not yet playing (autoreleased). Never nullptr: a file that is
    // missing or has no timeline gives an empty one (0 frames, so a play ends on its first
    // step and still calls the last-frame callback), with a problem logged.
    Timeline* createTimeline(const std::string& name);

    // Registers the factory of a custom class. Registering the same factory again under the
    // same name does nothing and succeeds (screens register before each load); another factory
    // under a name already taken is a problem: the first one stays and this returns false.
    bool registerReader(const std::string& readerName, ReaderFactory factory);
    bool isReaderRegistered(const std::string& readerName) const { return findReader(readerName) != nullptr; }
    // The factory registered under the name, or nullptr.
    ReaderFactory findReader(const std::string& readerName) const;
    void unregisterReader(const std::string& readerName);

    // Forgets every parsed file, so the next load reads it again (after a language change or a
    // change of search paths). Registered readers stay.
    void purge();
    // Whether a file is held parsed (for tests).
    bool isCached(const std::string& name) const;

    // Strict mode: with a handler set, every problem is passed to it as well as logged (tests
    // install one that fails the test). An empty handler turns strict mode off.
    void setStrictMode(ProblemHandler handler) { m_problemHandler = std::move(handler); }
    bool isStrictMode() const { return static_cast<bool>(m_problemHandler); }

    // "main/MainScene.csb" → "layouts/main/MainScene.json".
    static std::string layoutPathFor(const std::string& name);
    // "main/MainScene.csb" → "main/MainScene" (how files and node ids are keyed).
    static std::string layoutKeyFor(const std::string& name);

    // Logs a problem (and hands it to the strict-mode handler).
    void reportProblem(const std::string& problem);

    struct Document;

private:
    friend class LayoutBuilder;

    LayoutLoader();
    ~LayoutLoader();

    // The parsed file, from the cache or read now; nullptr (problem reported) when unusable.
    std::shared_ptr<const Document> loadDocument(const std::string& name);

    std::map<std::string, ReaderFactory> m_readers;
    std::map<std::string, std::shared_ptr<const Document>> m_documents;
    ProblemHandler m_problemHandler;
};

} // namespace engine
