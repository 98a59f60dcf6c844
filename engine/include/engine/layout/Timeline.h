#pragma once

#include "engine/actions/Action.h"
#include "engine/layout/TimelineData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Plays a layout file's timeline on a node: run it with node->runAction(timeline) and start it
// with play(), in either order. The node it runs on may be the layout's root or any node
// inside: the timeline then drives only the tracks of nodes in that node's subtree (the node
// itself included), and frame events tied to a node outside it stay silent.
//
// Time: 60 frames per second of stepped time (times the speed). Frame f of a play that starts
// at frame s is reached once the steps since play() add up to (f - s) / 60 s; a step that
// covers several frames fires every event on them, in order. Between keyframes values follow
// the keyframe's ease; before a track's first keyframe its first value holds, after the last
// its last. play() shows the start frame at once; the events on it fire with the first step.
// At the end of the range the values of the end frame are applied, its events fire, then the
// last-frame callback; a looping play then goes on from the start frame (its events fire
// again), a single play is done and the action leaves the node. Until play() is called, or
// while paused, the timeline sits on the node doing nothing.
//
// Callbacks may call play() again, stop the timeline or remove the node. Main thread only.
class Timeline : public Action {
public:
    using LastFrameCallback = std::function<void()>;
    using FrameEventCallback = std::function<void(const std::string& eventName)>;

    // An empty timeline (0 frames) for a nullptr data.
    static Timeline* create(std::shared_ptr<const TimelineData> data);
    bool init(std::shared_ptr<const TimelineData> data);
    bool init() { return init(nullptr); }

    Timeline();
    ~Timeline() override;

    // The same file's timeline, not playing, without callbacks.
    Timeline* clone() const override;

    // From `fromFrame` to the last frame. Frames outside 0..duration are clamped.
    void play(int fromFrame, bool loop);
    // From `fromFrame` to `toFrame`, both included.
    void play(int fromFrame, int toFrame, bool loop);
    // A named range of the file ("animations"); false (with a log line, nothing changed) when
    // the file has no such name.
    bool play(const std::string& animationName, bool loop);
    // Shows one frame and stops there (no events).
    void gotoFrameAndPause(int frame);
    void pause();
    void resume();
    bool isPlaying() const { return m_playing; }
    bool isLooping() const { return m_loop; }

    // Where the play is, in frames (fractional between steps).
    double getCurrentFrame() const { return m_position; }
    int getStartFrame() const { return m_from; }
    int getEndFrame() const { return m_to; }
    // The file's last frame.
    int getDuration() const { return m_data ? m_data->duration : 0; }
    bool hasAnimation(const std::string& animationName) const;

    // 1 = 60 frames per second.
    void setTimeSpeed(float speed) { m_speed = speed; }
    float getTimeSpeed() const { return m_speed; }

    void setLastFrameCallback(LastFrameCallback callback) { m_lastFrameCallback = std::move(callback); }
    void setFrameEventCallback(FrameEventCallback callback) { m_frameEventCallback = std::move(callback); }

    // How many of the file's tracks found their node under the current target.
    std::size_t getBoundTrackCount() const { return m_bound.size(); }
    const std::shared_ptr<const TimelineData>& getData() const { return m_data; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return m_finished; }

private:
    struct BoundTrack {
        const TimelineData::Track* track = nullptr;
        RefPtr<Node> node;
        // The keyframe last applied by a stepwise property (-1: none yet).
        int appliedKeyframe = -1;
    };

    void bind();
    void applyFrame(double frame);
    void applyTrack(BoundTrack& bound, double frame);
    // Fires the events after m_lastReached up to `frame`; false when a callback restarted,
    // paused or stopped the timeline.
    bool fireEventsUpTo(double frame, std::uint64_t generation);
    bool isEventBound(const TimelineData::FrameEvent& event) const;

    std::shared_ptr<const TimelineData> m_data;
    std::vector<BoundTrack> m_bound;
    // Node ids of the file found under the target (for events tied to nodes).
    std::vector<std::string> m_boundIds;

    int m_from = 0;
    int m_to = 0;
    double m_position = 0.0;
    // The last whole frame whose events have fired.
    int m_lastReached = -1;
    bool m_playing = false;
    bool m_loop = false;
    bool m_finished = false;
    float m_speed = 1.0f;
    // Changes whenever a play starts, pauses or stops, so a step notices what its callbacks did.
    std::uint64_t m_generation = 0;

    LastFrameCallback m_lastFrameCallback;
    FrameEventCallback m_frameEventCallback;
};

} // namespace engine
