/*
 * Plays one layout's keyframe tracks and events on the node tree it is started on. startWithTarget
 * binds the tracks to nodes by id; each step then advances a fractional frame position, writes the
 * values to the nodes and fires the events passed. The parsed data is read-only and shared between
 * clones. Callbacks run in the middle of a step and may change playback; play, pause, resume,
 * gotoFrameAndPause and stop raise m_generation when they do, and the step gives up once it sees a
 * new number.
 */
#include "engine/layout/Timeline.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "layout/LayoutNodeInfo.h"
#include "layout/NodeImage.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {

// Float steps add up a little short of whole frames: a frame counts as reached this close to it.
constexpr double kFrameEpsilon = 1e-3;

// With the tolerance, 11.9995 counts as frame 12, while 11.99 is still frame 11.
int reachedFrame(double frame)
{
    return static_cast<int>(std::floor(frame + kFrameEpsilon));
}

// Depth-first, children in their current order, the start node first.
template <class Visit>
void walkSubtree(Node* node, Visit& visit)
{
    visit(node);
    node->sortAllChildren();
    for (const RefPtr<Node>& child : node->getChildren())
        walkSubtree(child.get(), visit);
}

// These values have nothing in between, so they switch at a keyframe instead of being
// interpolated.
bool isStepwise(TimelineData::Property property)
{
    return property == TimelineData::Property::Visible || property == TimelineData::Property::SpriteFrame;
}

} // namespace

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data)
{
    return createObject<Timeline>(std::move(data));
}

bool Timeline::init(std::shared_ptr<const TimelineData> data)
{
    // Null data becomes an empty timeline, so the other methods can read m_data unchecked.
    m_data = data ? std::move(data) : std::make_shared<const TimelineData>();
    m_from = 0;
    m_to = m_data->duration;
    return true;
}

Timeline::Timeline() = default;
Timeline::~Timeline() = default;

// Only the data is shared: position, range, speed and callbacks are not carried over.
Timeline* Timeline::clone() const
{
    return Timeline::create(m_data);
}

bool Timeline::hasAnimation(const std::string& animationName) const
{
    return m_data->animations.count(animationName) != 0;
}

void Timeline::play(int fromFrame, bool loop)
{
    play(fromFrame, getDuration(), loop);
}

// Both ends are held to 0..duration, and a backwards range is swapped: 50 to 10 plays 10 to 50.
// May be called before there is a target; startWithTarget then applies the first frame.
void Timeline::play(int fromFrame, int toFrame, bool loop)
{
    const int duration = getDuration();
    int from = std::clamp(fromFrame, 0, duration);
    int to = std::clamp(toFrame, 0, duration);
    if (from > to) {
        log("Timeline %s: play from frame %d to %d runs backwards; playing %d to %d", m_data->source.c_str(), fromFrame,
            toFrame, to, from);
        std::swap(from, to);
    }
    ++m_generation;
    m_from = from;
    m_to = to;
    m_loop = loop;
    m_position = from;
    // One before the start, so that events on the start frame itself fire in the first step.
    m_lastReached = from - 1;
    m_playing = true;
    m_finished = false;
    // Forces visibility and image to be set again even if the keyframe is the same, since other
    // code may have changed the node.
    for (BoundTrack& bound : m_bound)
        bound.appliedKeyframe = -1;
    if (m_target)
        applyFrame(m_position);
}

bool Timeline::play(const std::string& animationName, bool loop)
{
    // An unknown name leaves the current playback untouched.
    auto it = m_data->animations.find(animationName);
    if (it == m_data->animations.end()) {
        log("Timeline %s: no animation named \"%s\"", m_data->source.c_str(), animationName.c_str());
        return false;
    }
    play(it->second.from, it->second.to, loop);
    return true;
}

void Timeline::gotoFrameAndPause(int frame)
{
    ++m_generation;
    m_position = std::clamp(frame, 0, getDuration());
    // Events up to and including this frame count as passed: the jump fires none, and resume goes
    // on with the later ones. The range of the last play stays in force.
    m_lastReached = static_cast<int>(m_position);
    m_playing = false;
    m_finished = false;
    for (BoundTrack& bound : m_bound)
        bound.appliedKeyframe = -1;
    if (m_target)
        applyFrame(m_position);
}

void Timeline::pause()
{
    if (!m_playing)
        return;
    ++m_generation;
    m_playing = false;
}

void Timeline::resume()
{
    // A finished timeline cannot be resumed; play or gotoFrameAndPause has to clear m_finished
    // first.
    if (m_playing || m_finished)
        return;
    ++m_generation;
    m_playing = true;
}

void Timeline::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    // Needs the target that the base class has just set. A timeline that is not playing is bound
    // but writes nothing to the nodes yet.
    bind();
    if (m_playing)
        applyFrame(m_position);
}

void Timeline::stop()
{
    // Tells a step that is waiting on a callback to return before it touches the bindings cleared
    // here.
    ++m_generation;
    m_bound.clear();
    m_boundIds.clear();
    Action::stop();
}

void Timeline::bind()
{
    m_bound.clear();
    m_boundIds.clear();
    if (!m_target)
        return;

    // The first node of each id in depth-first order; nodes of other files are ignored.
    std::map<std::string, Node*> byId;
    auto collect = [this, &byId](Node* node) {
        if (const LayoutNodeInfo* info = LayoutNodeInfo::find(node))
            if (const std::string* id = info->findId(m_data->layoutKey))
                byId.emplace(*id, node);
    };
    walkSubtree(m_target, collect);

    // A node put in place of a loaded one under the same name (a custom picture) still
    // follows its tracks.
    auto resolve = [&byId, this](const std::string& id) -> Node* {
        if (auto it = byId.find(id); it != byId.end())
            return it->second;
        Node* found = nullptr;
        auto byName = [&found, &id](Node* node) {
            if (!found && node->getName() == id)
                found = node;
        };
        walkSubtree(m_target, byName);
        // A node found by name is remembered, so further tracks of the same id skip the walk. An
        // id found nowhere gives nullptr, and its tracks are left out.
        if (found)
            byId.emplace(id, found);
        return found;
    };

    for (const TimelineData::Track& track : m_data->tracks) {
        if (Node* node = resolve(track.nodeId)) {
            BoundTrack bound;
            // Points into m_data, which this timeline keeps for as long as the binding exists.
            bound.track = &track;
            bound.node = node;
            m_bound.push_back(std::move(bound));
        }
    }
    // An event tied to a node fires only if that node was found; isEventBound looks it up in this
    // list.
    for (const TimelineData::FrameEvent& event : m_data->events)
        if (!event.nodeId.empty() && resolve(event.nodeId))
            m_boundIds.push_back(event.nodeId);
}

bool Timeline::isEventBound(const TimelineData::FrameEvent& event) const
{
    if (event.nodeId.empty())
        return true;
    return std::find(m_boundIds.begin(), m_boundIds.end(), event.nodeId) != m_boundIds.end();
}

void Timeline::step(float dt)
{
    if (!m_playing || m_finished)
        return;
    // A callback may drop the last outside reference to this timeline; this one keeps it alive
    // until the step ends.
    RefPtr<Timeline> keep(this);
    const std::uint64_t generation = m_generation;
    double position = m_position + static_cast<double>(dt) * TimelineData::kFramesPerSecond * m_speed;

    // One pass for each time the end is reached, so a long step skips no events. With a looping
    // range of 0 to 10 and position 25, two passes leave 15 and then 5.
    while (position >= m_to - kFrameEpsilon) {
        m_position = m_to;
        // The exact end frame is applied before events and callback run, so they find the nodes in
        // their final state.
        applyFrame(m_to);
        if (!fireEventsUpTo(m_to, generation))
            return;
        // A range of one frame has nothing to loop over: it ends once per step.
        const bool wraps = m_loop && m_to > m_from;
        // Set before the callback, so that a play() made inside it is not overwritten by these
        // flags.
        if (!m_loop) {
            m_finished = true;
            m_playing = false;
        }
        if (m_lastFrameCallback) {
            LastFrameCallback callback = m_lastFrameCallback;
            callback();
            if (m_generation != generation)
                return;
        }
        if (!wraps) {
            m_lastReached = m_from - 1;
            return;
        }
        // The overshoot carries into the next lap: in a range of 10 to 30, 33 becomes 13. The
        // tolerance can let 29.9995 in, which would give 9.9995, so the result is held at the
        // start.
        position = std::max(static_cast<double>(m_from), position - (m_to - m_from));
        m_lastReached = m_from - 1;
    }
    // Stored before events fire, so a callback that pauses keeps this position and one that calls
    // play is not overruled.
    m_position = position;
    applyFrame(position);
    fireEventsUpTo(position, generation);
}

// Fires the events after m_lastReached up to the given frame; false means a callback changed
// playback and the caller must return at once.
bool Timeline::fireEventsUpTo(double frame, std::uint64_t generation)
{
    const int reached = reachedFrame(frame);
    if (reached <= m_lastReached)
        return true;
    const int after = m_lastReached;
    // Updated before any callback, since play() inside one sets its own value.
    m_lastReached = reached;
    // Relies on events sorted by frame, as the break shows. After frame 9, reaching 12 fires those
    // on 10, 11 and 12.
    for (const TimelineData::FrameEvent& event : m_data->events) {
        if (event.frame <= after)
            continue;
        if (event.frame > reached)
            break;
        if (!m_frameEventCallback || !isEventBound(event))
            continue;
        FrameEventCallback callback = m_frameEventCallback;
        callback(event.name);
        if (m_generation != generation)
            return false;
    }
    return true;
}

void Timeline::applyFrame(double frame)
{
    for (BoundTrack& bound : m_bound)
        applyTrack(bound, frame);
}

void Timeline::applyTrack(BoundTrack& bound, double frame)
{
    const auto& keys = bound.track->keyframes;
    if (keys.empty())
        return;
    // The last keyframe at or before the frame (the first one before it starts).
    std::size_t index = 0;
    // Uses the same tolerance as reachedFrame, so a keyframe takes effect together with the events
    // on its frame.
    while (index + 1 < keys.size() && keys[index + 1].frame <= frame + kFrameEpsilon)
        ++index;
    const TimelineData::Keyframe& key = keys[index];
    Node* node = bound.node.get();
    const TimelineData::Property property = bound.track->property;

    if (isStepwise(property)) {
        // Set once per keyframe: changes made by other code last until the next keyframe, and
        // images are not looked up in every step.
        if (bound.appliedKeyframe == static_cast<int>(index))
            return;
        bound.appliedKeyframe = static_cast<int>(index);
        if (property == TimelineData::Property::Visible) {
            node->setVisible(key.flag);
        } else {
            const ui::TextureType type = key.imageIsFile ? ui::TextureType::File : ui::TextureType::SpriteFrame;
            // Loads the keyframe's atlas when the frame is not cached yet.
            const std::string problem = findImageProblem(key.image, type, key.atlas);
            if (!problem.empty())
                log("Timeline %s: %s", m_data->source.c_str(), problem.c_str());
            setNodeImage(node, key.image, type);
        }
        return;
    }

    float t = 0.0f;
    const TimelineData::Keyframe* next = &key;
    // Before the first keyframe and after the last one, t stays 0 and the keyframe's value holds.
    if (index + 1 < keys.size() && frame > key.frame) {
        next = &keys[index + 1];
        // Halfway between keyframes 10 and 20, frame 15 gives 0.5 before easing. The divisor is
        // above zero, because the search above stopped at a next keyframe later than the current
        // frame.
        t = static_cast<float>((frame - key.frame) / (next->frame - key.frame));
        t = applyTimelineEase(key.ease, std::clamp(t, 0.0f, 1.0f));
    }
    switch (property) {
    case TimelineData::Property::Position:
        node->setPosition(lerp(key.vector, next->vector, t));
        break;
    case TimelineData::Property::Scale: {
        const Vec2 scale = lerp(key.vector, next->vector, t);
        node->setScale(scale.x, scale.y);
        break;
    }
    case TimelineData::Property::Rotation:
        node->setRotation(key.number + (next->number - key.number) * t);
        break;
    case TimelineData::Property::Opacity: {
        const float value = key.number + (next->number - key.number) * t;
        // Rounded and limited before the cast, as a value outside 0..255 would wrap in eight bits.
        node->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
        break;
    }
    // Already handled by the stepwise branch above, which returns.
    case TimelineData::Property::Visible:
    case TimelineData::Property::SpriteFrame:
        break;
    }
}

} // namespace engine
