#pragma once

#include "engine/math/Vec2.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How a keyframe's value moves on to the next keyframe's.
enum class TimelineEase {
    Linear,
    Constant, // holds the value until the next keyframe
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    BackIn, // overshoots below the start first
    BackOut, // overshoots past the end, then settles
    BackInOut,
};

// The curve for progress t in 0..1 (0 → 0, 1 → 1).
float applyTimelineEase(TimelineEase ease, float t);
// The names layout files use ("linear", "constant", "sineInOut", ...); false for others.
bool parseTimelineEase(std::string_view name, TimelineEase& ease);

// The animation part of a layout file, as read: immutable, shared by every Timeline made from
// it. Frames are counted at 60 per second from 0 to `duration`.
struct TimelineData {
    static constexpr float kFramesPerSecond = 60.0f;

    enum class Property { Position, Scale, Rotation, Opacity, Visible, SpriteFrame };

    struct Keyframe {
        int frame = 0;
        // Position (points, parent space) or scale (x, y).
        Vec2 vector;
        // Rotation (degrees clockwise) or opacity (0-255).
        float number = 0.0f;
        // Visibility.
        bool flag = true;
        // Sprite frame: a sprite frame name, or an image file when imageIsFile.
        std::string image;
        bool imageIsFile = false;
        // An atlas (plist) loaded first when the frame is not in the sprite frame cache.
        std::string atlas;
        // Towards the next keyframe.
        TimelineEase ease = TimelineEase::Linear;
    };

    // One property of one node, keyframes in frame order (no two on one frame).
    struct Track {
        std::string nodeId;
        Property property = Property::Position;
        std::vector<Keyframe> keyframes;
    };

    // A named moment; with a node id it belongs to that node and only fires when the node is
    // part of the tree the timeline drives.
    struct FrameEvent {
        int frame = 0;
        std::string name;
        std::string nodeId;
    };

    // A named range of frames, both ends included.
    struct Animation {
        int from = 0;
        int to = 0;
    };

    // The layout the node ids belong to (its name without extension, "main/MainScene").
    std::string layoutKey;
    // Where it was read from, for messages.
    std::string source;
    int duration = 0;
    std::vector<Track> tracks;
    // In frame order; events on one frame keep the file's order.
    std::vector<FrameEvent> events;
    std::map<std::string, Animation> animations;
};

} // namespace engine
