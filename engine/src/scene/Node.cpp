/*
 * Builds the scene tree: parents hold children through RefPtr, and children point back with a raw
 * m_parent that insertion sets and removal clears. Drawing goes through visit, which combines
 * transforms downwards, sorts siblings if they are marked as out of order and draws a node between
 * its negative and its other children. Entry and exit run through the dispatch methods over copies
 * of the child list, because hooks may add or remove nodes on the way. Timers, actions and
 * listeners live in managers reached through Director, so pausing, cleanup and destruction must
 * keep them in step with the node.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Shared by nodes under different parents and only counted up, so a later insertion or reorder
// gets a larger number than an earlier one. Siblings with equal z order are sorted by it.
std::uint64_t g_nextOrderOfArrival = 1;

Scheduler& scheduler()
{
    return Director::getInstance().getScheduler();
}

ActionManager& actionManager()
{
    return Director::getInstance().getActionManager();
}

EventDispatcher& eventDispatcher()
{
    return Director::getInstance().getEventDispatcher();
}

} // namespace

Node* Node::create()
{
    return createObject<Node>();
}

bool Node::init()
{
    return true;
}

Node::Node() = default;

Node::~Node()
{
    // Someone else may still hold a reference to a child, so its raw back pointer is cleared
    // before this parent is gone.
    for (auto& child : m_children)
        child->m_parent = nullptr;
    for (auto& component : m_components) {
        // The update callback holds a bare component pointer, so it has to be dropped before
        // m_components releases the object.
        scheduler().unscheduleAllForTarget(component.get());
        component->m_owner = nullptr;
    }
    scheduler().unscheduleAllForTarget(this);
    actionManager().removeAllActionsFromTarget(this);
    // A node released without cleanup must not leave listeners pointing at it.
    eventDispatcher().removeEventListenersForTarget(this);
}

void Node::setPosition(const Vec2& position)
{
    if (position == m_position)
        return;
    m_position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    if (anchor == m_anchorPoint)
        return;
    m_anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const
{
    // Turns a fraction of the size into an offset in node units: anchor (0.5, 0.5) on a 40 by 20
    // node gives (20, 10).
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    // The anchor offset is a fraction of the size, so a resize can shift the node within its
    // parent even though its position is unchanged.
    markTransformDirty();
}

void Node::setScale(float scale)
{
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY)
{
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX)
{
    m_scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY)
{
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees)
{
    m_rotation = degrees;
    markTransformDirty();
}

void Node::setOpacity(std::uint8_t opacity)
{
    // The node's own value is kept apart from the displayed one, so it survives changes in the
    // parent and can be combined again later. A missing or non-cascading parent counts as 255,
    // fully opaque.
    m_realOpacity = opacity;
    std::uint8_t parentOpacity = 255;
    if (m_parent && m_parent->isCascadeOpacityEnabled())
        parentOpacity = m_parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    // Integer product scaled back to 0..255 and rounded down: own 128 under a parent at 128 gives
    // 16384 / 255 = 64. With 255 on one side the other value passes through exactly.
    m_displayedOpacity = static_cast<std::uint8_t>(m_realOpacity * parentOpacity / 255);
    if (m_cascadeOpacity)
        for (auto& child : m_children)
            child->updateDisplayedOpacity(m_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (m_cascadeOpacity == enabled)
        return;
    m_cascadeOpacity = enabled;
    // Switching off passes 255, so children fall back to their own opacity; switching on
    // multiplies this node's displayed value in. The children are called directly because
    // updateDisplayedOpacity on this node would skip them once the flag is off.
    std::uint8_t passed = enabled ? m_displayedOpacity : 255;
    for (auto& child : m_children)
        child->updateDisplayedOpacity(passed);
}

void Node::setColor(const Color3B& color)
{
    m_realColor = color;
    Color3B parentColor = Color3B::white();
    if (m_parent && m_parent->isCascadeColorEnabled())
        parentColor = m_parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    // Same scaling as for opacity, channel by channel: red 200 under a parent red of 100 gives
    // 20000 / 255 = 78.
    m_displayedColor = Color3B(static_cast<std::uint8_t>(m_realColor.r * parentColor.r / 255),
                               static_cast<std::uint8_t>(m_realColor.g * parentColor.g / 255),
                               static_cast<std::uint8_t>(m_realColor.b * parentColor.b / 255));
    if (m_cascadeColor)
        for (auto& child : m_children)
            child->updateDisplayedColor(m_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (m_cascadeColor == enabled)
        return;
    m_cascadeColor = enabled;
    // White is the neutral factor: x * 255 / 255 leaves a channel as the child set it.
    Color3B passed = enabled ? m_displayedColor : Color3B::white();
    for (auto& child : m_children)
        child->updateDisplayedColor(passed);
}

void Node::addChild(RefPtr<Node> child)
{
    // Read before the move empties child. A null child gets 0 here and is reported by insertChild.
    int z = child ? child->m_localZOrder : 0;
    insertChild(std::move(child), z);
}

void Node::addChild(RefPtr<Node> child, int localZOrder)
{
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(RefPtr<Node> child, int localZOrder, int tag)
{
    // Set before insertion, because insertChild can run the child's onEnter, which may look at the
    // tag. The tag stays set even if insertChild then refuses the child.
    if (child)
        child->setTag(tag);
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(RefPtr<Node> child, int localZOrder, const std::string& name)
{
    if (child)
        child->setName(name);
    insertChild(std::move(child), localZOrder);
}

// Takes over the reference and links the child, or logs and leaves the tree unchanged when the
// child is null, already has a parent or is this node or one of its ancestors. The checks come
// before the first write, so a refusal leaves nothing half linked.
void Node::insertChild(RefPtr<Node> child, int localZOrder)
{
    if (!child) {
        log("Node \"%s\": addChild with no child", m_name.c_str());
        return;
    }
    if (child->m_parent) {
        log("Node \"%s\": child \"%s\" already has a parent; not added", m_name.c_str(), child->m_name.c_str());
        return;
    }
    // Starts at this node, so adding a node to itself is caught as well. A cycle would make the
    // walk up m_parent in getNodeToWorldTransform endless.
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == child.get()) {
            log("Node \"%s\": cannot add \"%s\", which would contain itself", m_name.c_str(), child->m_name.c_str());
            return;
        }
    }
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    child->m_parent = this;
    // Appending keeps the order unless the newcomer sorts before the current last child.
    if (!m_children.empty() && m_children.back()->m_localZOrder > localZOrder)
        m_isReorderChildDirty = true;
    // The raw pointer stays usable after the move, since m_children then holds the reference.
    Node* added = child.get();
    m_children.push_back(std::move(child));

    if (m_cascadeOpacity)
        added->updateDisplayedOpacity(m_displayedOpacity);
    if (m_cascadeColor)
        added->updateDisplayedColor(m_displayedColor);

    // During this node's own onEnter the flag is still false, so the child waits for dispatchEnter
    // to reach it. In a running node the child gets both entry hooks here, and the extra reference
    // keeps it alive if a hook removes it.
    if (m_isRunning) {
        RefPtr<Node> keep = added;
        added->dispatchEnter();
        added->dispatchEnterTransitionDidFinish();
    }
}

Node* Node::getChildByName(const std::string& name) const
{
    for (const auto& child : m_children)
        if (child->m_name == name)
            return child.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const
{
    for (const auto& child : m_children)
        if (child->m_tag == tag)
            return child.get();
    return nullptr;
}

// Searches depth first: a child's whole subtree comes before the next sibling, so a deep match
// under the first child wins over a second child of that name. This node's own name is not tested.
Node* Node::findChildRecursive(const std::string& name) const
{
    for (const auto& child : m_children) {
        if (child->m_name == name)
            return child.get();
        if (Node* found = child->findChildRecursive(name))
            return found;
    }
    return nullptr;
}

void Node::setLocalZOrder(int localZOrder)
{
    // With a parent, the change must go through reorderChild, which also marks the sibling list
    // for sorting.
    if (m_parent)
        m_parent->reorderChild(this, localZOrder);
    else
        m_localZOrder = localZOrder;
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->m_parent != this) {
        log("Node \"%s\": reorderChild of a node that is not its child", m_name.c_str());
        return;
    }
    child->m_localZOrder = localZOrder;
    // A fresh number puts the child behind its equals in the list, so it is drawn after them even
    // when its z order did not change.
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    m_isReorderChildDirty = true;
}

void Node::sortAllChildren()
{
    if (!m_isReorderChildDirty)
        return;
    // Arrival numbers are unique, so this order is total and a plain sort is stable enough.
    std::sort(m_children.begin(), m_children.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->m_localZOrder != b->m_localZOrder)
            return a->m_localZOrder < b->m_localZOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_isReorderChildDirty = false;
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (m_parent)
        m_parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child || child->m_parent != this)
        return;
    detachChild(child, cleanup);
}

// Takes the first match in the current list order; further children with the same tag stay.
void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        detachChild(child, cleanup);
    else
        log("Node \"%s\": no child with tag %d to remove", m_name.c_str(), tag);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name))
        detachChild(child, cleanup);
    else
        log("Node \"%s\": no child named \"%s\" to remove", m_name.c_str(), name.c_str());
}

void Node::detachChild(Node* child, bool cleanup)
{
    // The child may be released by the erase below while a caller up the stack is still inside
    // one of its callbacks; it stays alive until this function returns.
    RefPtr<Node> keep = child;
    // The exit hooks run while the child is still linked, so they can reach their parent.
    // dispatchExit also pauses the child's timers; without cleanup these stay registered and carry
    // on when the child enters a running parent again.
    if (child->m_isRunning) {
        child->dispatchExitTransitionDidStart();
        child->dispatchExit();
    }
    if (cleanup)
        child->cleanup();
    // The exit callbacks may already have moved the child.
    if (child->m_parent != this)
        return;
    auto it = std::find_if(m_children.begin(), m_children.end(), [child](const auto& c) { return c.get() == child; });
    child->m_parent = nullptr;
    // 255 and white are the neutral parent values, so the detached child shows its own opacity and
    // colour again.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::white());
    if (it != m_children.end())
        m_children.erase(it);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Works on a copy in two passes: the hooks for the whole set run first, and the second pass
    // unlinks without calling any. The parent checks skip children that a hook has moved or
    // removed in the meantime.
    std::vector<RefPtr<Node>> leaving = m_children;
    for (auto& child : leaving) {
        if (child->m_parent != this)
            continue;
        if (child->m_isRunning) {
            child->dispatchExitTransitionDidStart();
            child->dispatchExit();
        }
        if (cleanup)
            child->cleanup();
    }
    for (auto& child : leaving) {
        if (child->m_parent != this)
            continue;
        child->m_parent = nullptr;
        child->updateDisplayedOpacity(255);
        child->updateDisplayedColor(Color3B::white());
    }
    // Children added by the callbacks above stay.
    std::erase_if(m_children, [this](const RefPtr<Node>& c) { return c->m_parent != this; });
}

bool Node::addComponent(RefPtr<Component> component)
{
    if (!component) {
        log("Node \"%s\": addComponent with no component", m_name.c_str());
        return false;
    }
    if (component->m_owner) {
        log("Node \"%s\": component \"%s\" already has an owner", m_name.c_str(), component->getName().c_str());
        return false;
    }
    // Lookup and removal take the first match by name, so a second component with the same name
    // could not be reached through them.
    if (getComponent(component->getName())) {
        log("Node \"%s\": already has a component named \"%s\"", m_name.c_str(), component->getName().c_str());
        return false;
    }
    Component* added = component.get();
    added->m_owner = this;
    m_components.push_back(std::move(component));
    // The component is its own scheduler target, at priority 0 and paused until the node runs,
    // which is why pause and resume loop over the components separately. The reference taken
    // inside the callback keeps the component alive if its update removes it from the node.
    scheduler().scheduleUpdate(
        [added](float dt) {
            RefPtr<Component> keep(added);
            added->update(dt);
        },
        added, 0, !m_isRunning);
    added->onAdd();
    return true;
}

Component* Node::getComponent(const std::string& name) const
{
    for (const auto& component : m_components)
        if (component->getName() == name)
            return component.get();
    return nullptr;
}

bool Node::removeComponent(const std::string& name)
{
    auto it = std::find_if(m_components.begin(), m_components.end(),
                           [&](const auto& c) { return c->getName() == name; });
    if (it == m_components.end())
        return false;
    // The list may hold the last reference, so this one carries the component through onRemove,
    // which still sees its owner.
    RefPtr<Component> component = *it;
    m_components.erase(it);
    scheduler().unscheduleUpdate(component.get());
    component->onRemove();
    component->m_owner = nullptr;
    return true;
}

// Drops the actions, timers and listeners of the whole subtree but leaves the nodes linked;
// unlinking is up to the caller, as in detachChild.
void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    eventDispatcher().removeEventListenersForTarget(this);
    std::vector<RefPtr<Node>> children = m_children;
    for (auto& child : children)
        child->cleanup();
}

// The guard makes a second call harmless, so a child already entered through insertChild is not
// entered twice. onEnter runs with m_isRunning still false: timers it starts are registered as
// paused and released by resume directly after.
void Node::dispatchEnter()
{
    if (m_isRunning)
        return;
    onEnter();
    m_isRunning = true;
    resume();
    // Taken after onEnter so that children it created enter too.
    if (m_children.empty())
        return;
    std::vector<RefPtr<Node>> children = m_children;
    for (auto& child : children)
        if (child->m_parent == this)
            child->dispatchEnter();
}

// Children that are already running are passed over by the guard in dispatchEnter.
void Node::enterChildren()
{
    std::vector<RefPtr<Node>> children = m_children;
    for (auto& child : children)
        if (child->m_parent == this)
            child->dispatchEnter();
}

void Node::dispatchEnterTransitionDidFinish()
{
    // Taken before the hook: children it adds have already had their full entry.
    std::vector<RefPtr<Node>> children = m_children;
    onEnterTransitionDidFinish();
    for (auto& child : children)
        if (child->m_parent == this && child->m_isRunning)
            child->dispatchEnterTransitionDidFinish();
}

void Node::dispatchExitTransitionDidStart()
{
    // Children are told before their parent, the reverse of the entry order.
    if (!m_children.empty()) {
        std::vector<RefPtr<Node>> children = m_children;
        for (auto& child : children)
            if (child->m_parent == this && child->m_isRunning)
                child->dispatchExitTransitionDidStart();
    }
    onExitTransitionDidStart();
}

void Node::dispatchExit()
{
    if (!m_isRunning)
        return;
    if (!m_children.empty()) {
        std::vector<RefPtr<Node>> children = m_children;
        for (auto& child : children)
            if (child->m_parent == this)
                child->dispatchExit();
    }
    // onExit still sees m_isRunning as true, so timers it starts are active at first; pause comes
    // last and stops them with the rest.
    onExit();
    m_isRunning = false;
    pause();
}

void Node::pause()
{
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
    eventDispatcher().pauseEventListenersForTarget(this);
    for (auto& component : m_components)
        scheduler().pauseTarget(component.get());
}

void Node::resume()
{
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
    eventDispatcher().resumeEventListenersForTarget(this);
    for (auto& component : m_components)
        scheduler().resumeTarget(component.get());
}

Action* Node::runAction(Action* action)
{
    if (!action) {
        log("Node \"%s\": runAction with no action", m_name.c_str());
        return nullptr;
    }
    actionManager().addAction(action, this, !m_isRunning);
    return action;
}

void Node::stopAllActions()
{
    actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    // An action that runs on another node is left alone, and null is ignored.
    if (action && action->getTarget() == this)
        actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return actionManager().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const
{
    return actionManager().getNumberOfRunningActionsInTarget(this);
}

// The scheduler does not own its targets; a node that removes itself from inside its own
// callback must still be there when the callback returns.
void Node::scheduleUpdateWithPriority(int priority)
{
    scheduler().scheduleUpdate(
        [this](float dt) {
            RefPtr<Node> keep(this);
            update(dt);
        },
        this, priority, !m_isRunning);
}

void Node::unscheduleUpdate()
{
    scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key)
{
    if (!callback) {
        log("Node \"%s\": timer \"%s\" without a callback; ignored", m_name.c_str(), key.c_str());
        return;
    }
    // The wrapper captures a bare pointer, since a captured RefPtr would let the timer keep its
    // own node alive. The reference exists only while the callback runs.
    auto keepingAlive = [this, callback = std::move(callback)](float dt) {
        RefPtr<Node> keep(this);
        callback(dt);
    };
    scheduler().schedule(std::move(keepingAlive), this, interval, repeat, delay, !m_isRunning, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key)
{
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key)
{
    // Repeat 0 means a single firing: the first call already exceeds the repeat count, so
    // fireTimer marks the timer as removed.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key)
{
    scheduler().unschedule(key, this);
}

void Node::unscheduleAllCallbacks()
{
    // Covers the per-frame update and the keyed timers of this node, but not the updates of its
    // components, which are separate targets.
    scheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const
{
    return scheduler().isScheduled(key, this);
}

// Cached until a setter for position, anchor, size, scale or rotation marks it dirty. The cache is
// relative to the parent, so moving a parent needs no marking of its children. The returned
// reference points at the cache and changes with the next recalculation.
const AffineTransform& Node::getNodeToParentTransform() const
{
    if (!m_isTransformDirty)
        return m_transform;
    float cosine = 1.0f, sine = 0.0f;
    // Unrotated nodes skip the trigonometry and keep an exact 1 and 0.
    if (m_rotation != 0.0f) {
        float radians = m_rotation * std::numbers::pi_v<float> / 180.0f;
        cosine = std::cos(radians);
        sine = std::sin(radians);
    }
    // translate(position) · rotate(-rotation) · scale · translate(-anchor), multiplied out.
    AffineTransform& t = m_transform;
    // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty. At 90 degrees and scale 1, a
    // and d are about 0, b is -1 and c is 1, so (1, 0) turns to (0, -1): clockwise when y points
    // up.
    t.a = cosine * m_scaleX;
    t.b = -sine * m_scaleX;
    t.c = sine * m_scaleY;
    t.d = cosine * m_scaleY;
    t.tx = m_position.x;
    t.ty = m_position.y;
    if (!m_ignoreAnchorPointForPosition) {
        Vec2 anchor = getAnchorPointInPoints();
        // Puts the anchor, not the origin, onto the position. Unrotated at scale 2, position (100,
        // 50) and an anchor offset of (20, 10) give tx = 100 - 40 = 60 and ty = 50 - 20 = 30.
        t.tx -= t.a * anchor.x + t.c * anchor.y;
        t.ty -= t.b * anchor.x + t.d * anchor.y;
    }
    m_isTransformDirty = false;
    return m_transform;
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    // Ancestors are combined on the left from the inside out, so the node's own transform is
    // applied first, as in visit. The world result is not cached, so the cost grows with depth.
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // The result is measured from the anchor: on a 40 by 20 node with a middle anchor, the world
    // position of its origin comes back as (-20, -10).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    // The offset is added before the transform because nodePoint is relative to the anchor in node
    // space, where rotation and scale have not been applied yet.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const
{
    // Given in the parent's coordinates and based on this node's own size; children that reach
    // outside it are not counted.
    return getNodeToParentTransform().apply(Rect(0.0f, 0.0f, m_contentSize.width, m_contentSize.height));
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    // Hides the subtree too, since the children are visited from here.
    if (!m_visible)
        return;
    AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    // The split below relies on this sort, which brings negative z orders to the front of the
    // list. With z orders -1, 0 and 2 the drawing sequence is -1, this node, 0, 2.
    sortAllChildren();
    std::size_t i = 0;
    const std::size_t count = m_children.size();
    for (; i < count && m_children[i]->m_localZOrder < 0; ++i)
        m_children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < count; ++i)
        m_children[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

} // namespace engine
