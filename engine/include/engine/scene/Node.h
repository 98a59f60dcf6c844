#pragma once

#include "engine/core/Ref.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Component;
class Renderer;

// The element of the scene graph. Coordinates are design points, origin bottom-left, y up;
// rotation is in degrees clockwise. A parent owns its children (RefPtr); getParent() is a
// non-owning back pointer cleared when the child leaves. Nodes are made with create()
// factories (autoreleased) and kept by a parent or a RefPtr. Main thread only.
//
// Lifecycle: when a node joins a running tree it and its subtree get onEnter (parent before
// children), then onEnterTransitionDidFinish (parent before children). When it leaves,
// onExitTransitionDidStart then onExit run children before parent, and cleanup() follows when
// asked. The engine walks the tree itself, so overrides may call the base class at any point.
// A node's actions and timers only run while it is running.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();

    Node();
    ~Node() override;

    // Identity.
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // Free text a layout attaches to the node (its custom property).
    const std::string& getUserData() const { return m_userData; }
    void setUserData(const std::string& text) { m_userData = text; }
    // What the layout loader remembers about a node it built (the node's id in its file, for
    // timelines). Kept alive by the node; nullptr for nodes made in code.
    Ref* getLayoutInfo() const { return m_layoutInfo.get(); }
    void setLayoutInfo(RefPtr<Ref> info) { m_layoutInfo = std::move(info); }

    // Geometry, in the parent's space.
    void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    // Anchor point as a fraction of the content size ((0, 0) bottom-left, the default).
    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the position places the bottom-left corner and the anchor plays no part in
    // the transform (scenes and layers).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return m_contentSize; }

    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // The x scale (the common case of uniform scaling).
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    // Opacity 0-255. The displayed opacity is own × parent's displayed / 255 while the parent
    // cascades its opacity (on by default).
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return m_realOpacity; }
    std::uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    // Recomputes the displayed opacity from the parent's and passes it down when cascading.
    // Drawing nodes override it to refresh what they draw.
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);

    // Colour tint, channel by channel like opacity; cascading is off by default.
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_realColor; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // Children. Drawing order is by local z-order, then by order of arrival (adding a child or
    // changing its z-order makes it the latest arrival among its equals). Virtual so that a
    // container may keep its content elsewhere (a scroll view adds to its inner container);
    // an override overrides all four.
    virtual void addChild(RefPtr<Node> child);
    virtual void addChild(RefPtr<Node> child, int localZOrder);
    virtual void addChild(RefPtr<Node> child, int localZOrder, int tag);
    virtual void addChild(RefPtr<Node> child, int localZOrder, const std::string& name);
    const std::vector<RefPtr<Node>>& getChildren() const { return m_children; }
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }

    // First child with that name or tag, or nullptr (direct children only).
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    // Depth-first search of the whole subtree, children in their current order.
    Node* findChildRecursive(const std::string& name) const;

    void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return m_localZOrder; }
    void reorderChild(Node* child, int localZOrder);
    // Puts the children in drawing order if an addition or reorder has disturbed it.
    void sortAllChildren();

    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);

    // Components, by name (one per name; adding a second with the same name fails).
    bool addComponent(RefPtr<Component> component);
    Component* getComponent(const std::string& name) const;
    bool removeComponent(const std::string& name);

    // Lifecycle hooks (see the class comment for the order).
    virtual void onEnter() {}
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExitTransitionDidStart() {}
    virtual void onExit() {}
    // Stops the node's actions and timers and drops its event listeners, then does the same for
    // every child. Called on removal with cleanup; overrides must call the base.
    virtual void cleanup();
    bool isRunning() const { return m_isRunning; }

    // The tree walks behind the lifecycle: each calls the hook on this node and its subtree in
    // the documented order. The parent and the director call them; scene transitions may too.
    void dispatchEnter();
    // For an onEnter override whose own work reads what its children set up when they enter:
    // enters the children (and their subtrees) now; the walk that follows skips them. Call it
    // only from onEnter.
    void enterChildren();
    void dispatchEnterTransitionDidFinish();
    void dispatchExitTransitionDidStart();
    void dispatchExit();

    // Stops or restarts the node's actions, timers, updates and event listeners (not its
    // children's). Entering resumes and exiting pauses; call directly only for a node that
    // should freeze in place.
    virtual void pause();
    virtual void resume();

    // Actions. The action manager keeps a running action, and the action keeps its target.
    // Returns the action (started at once; its first step comes with the next frame).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Scheduling (seconds). update(dt) runs every frame once scheduleUpdate is called.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Timers keyed by name, see Scheduler::schedule; `repeat` counts extra calls after the
    // first (Scheduler::kRepeatForever never stops).
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    // Every timer and the per-frame update.
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Transforms. Node to parent = translate(position) · rotate(-rotation) · scale ·
    // translate(-anchor in points), the last factor left out when the anchor is ignored.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, with node points measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space (bounding box of the transformed corners).
    Rect getBoundingBox() const;

    // Drawing: skips invisible nodes, sorts the children, visits those with z < 0, draws this
    // node, then visits the rest. Draw code must not change the tree.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Nothing in a plain node.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

private:
    void insertChild(RefPtr<Node> child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    void markTransformDirty() { m_isTransformDirty = true; }

    std::string m_name;
    std::string m_userData;
    RefPtr<Ref> m_layoutInfo;
    int m_tag = kInvalidTag;

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    bool m_ignoreAnchorPointForPosition = false;
    mutable bool m_isTransformDirty = true;
    mutable AffineTransform m_transform;

    bool m_visible = true;
    bool m_cascadeOpacity = true;
    bool m_cascadeColor = false;
    std::uint8_t m_realOpacity = 255;
    std::uint8_t m_displayedOpacity = 255;
    Color3B m_realColor;
    Color3B m_displayedColor;

    int m_localZOrder = 0;
    // Order of arrival among siblings; from one counter for the whole process.
    std::uint64_t m_orderOfArrival = 0;
    bool m_isReorderChildDirty = false;
    std::vector<RefPtr<Node>> m_children;
    Node* m_parent = nullptr;

    std::vector<RefPtr<Component>> m_components;

    bool m_isRunning = false;
};

} // namespace engine
