/*
 * Builds timeline data from JSON, reporting each problem through a callback instead of stopping at
 * the first. The duration is read first because checkFrame tests the frames of keyframes and
 * events against it. Tracks and events come next; without a usable duration, the largest frame
 * they passed through checkFrame becomes the duration. Animation ranges are checked last, since
 * they need that final value. Keyframes and events each get their own reader, whose reports clear
 * a local `ok` flag, so one bad entry is dropped while its neighbours stay.
 */
#include "layout/TimelineParser.h"

#include "layout/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

struct PropertyName {
    const char* name;
    TimelineData::Property property;
};

// The spellings accepted as property keys under a node. The message for an unknown property lists
// the same names by hand, so the two must be changed together.
constexpr PropertyName kProperties[] = {
    {"position", TimelineData::Property::Position}, {"scale", TimelineData::Property::Scale},
    {"rotation", TimelineData::Property::Rotation}, {"opacity", TimelineData::Property::Opacity},
    {"visible", TimelineData::Property::Visible},   {"spriteFrame", TimelineData::Property::SpriteFrame},
};

// Passes the length explicitly, so a string containing a zero character isn't cut short.
std::string str(const rapidjson::Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// The keyframe's value for the property; "" on success, else what is wrong.
std::string readValue(TimelineData::Property property, const rapidjson::Value& value, TimelineData::Keyframe& key)
{
    // Each case fills only the key fields belonging to its property: vector, number, flag or the
    // image fields. The track's property therefore decides which of them has meaning.
    switch (property) {
    case TimelineData::Property::Position:
        return JsonReader::parseVec2(value, key.vector) ? "" : "a position should be [x, y]";
    case TimelineData::Property::Scale:
        return JsonReader::parseScale(value, key.vector) ? "" : "a scale should be a number or [x, y]";
    case TimelineData::Property::Rotation:
        // IsNumber has to come first, because GetDouble asserts on a value that isn't a number.
        if (!value.IsNumber() || !std::isfinite(value.GetDouble()))
            return "a rotation should be a number of degrees";
        key.number = static_cast<float>(value.GetDouble());
        return "";
    case TimelineData::Property::Opacity:
        if (!value.IsNumber() || value.GetDouble() < 0.0 || value.GetDouble() > 255.0)
            return "an opacity should be a number from 0 to 255";
        key.number = static_cast<float>(value.GetDouble());
        return "";
    case TimelineData::Property::Visible:
        if (!value.IsBool())
            return "a visibility should be true or false";
        key.flag = value.GetBool();
        return "";
    // Parses into a temporary, so a bad image leaves the key's image fields as they were.
    case TimelineData::Property::SpriteFrame: {
        ImageRef image;
        std::string error = JsonReader::parseImage(value, image);
        if (!error.empty())
            return error;
        key.image = image.name;
        key.imageIsFile = image.type == ui::TextureType::File;
        key.atlas = image.atlas;
        return "";
    }
    }
    return "unknown property";
}

} // namespace

// Never returns null: even a value that isn't an object gives data with the layout key and source
// set but no tracks, events or animations.
std::shared_ptr<const TimelineData> parseTimeline(const LayoutLoader::Document& document, const rapidjson::Value& json,
                                                  const std::function<void(const std::string&)>& problem)
{
    auto data = std::make_shared<TimelineData>();
    data->layoutKey = document.key;
    data->source = document.name;
    // Prefixes each message with the document's description. The nested readers below also report
    // through this, adding the node, property and keyframe or event index on the way.
    auto report = [&](const std::string& message) { problem(document.describe() + ", timeline: " + message); };

    if (!json.IsObject()) {
        report(std::string("should be an object, not ") + JsonReader::describe(json));
        return data;
    }
    JsonReader reader(json, report);

    // -1 stands for "not known". A negative number from the file counts as unknown too, once it
    // has been reported.
    int duration = -1;
    if (!reader.has("duration"))
        report("no \"duration\" (frames at 60 per second)");
    else if (reader.getInt("duration", duration) && duration < 0)
        report("\"duration\" must not be negative");
    // Frames beyond a missing or bad duration stretch it.
    const bool durationKnown = duration >= 0;
    int lastFrame = 0;
    // Shared by keyframes and events; a null value means the key was absent. The last frame is
    // inclusive: with a duration of 60, frame 60 passes and 61 is refused. IsInt also refuses a
    // number written as 12.0. `frame` is written before the range test, so callers must go by the
    // result.
    auto checkFrame = [&](const rapidjson::Value* value, const std::string& where, int& frame) {
        if (!value) {
            report(where + ": no \"frame\"");
            return false;
        }
        if (!value->IsInt() || value->GetInt() < 0) {
            report(where + ": \"frame\" should be a whole number from 0");
            return false;
        }
        frame = value->GetInt();
        if (durationKnown && frame > duration) {
            report(where + ": frame " + std::to_string(frame) + " is after the last frame (" +
                   std::to_string(duration) + ")");
            return false;
        }
        // Matters only when the duration is unknown: frames 0, 30 and 45 then give a duration of
        // 45.
        lastFrame = std::max(lastFrame, frame);
        return true;
    };

    if (const rapidjson::Value* tracks = reader.get("tracks")) {
        if (!tracks->IsObject()) {
            report(std::string("\"tracks\" should be an object of node ids, not ") + JsonReader::describe(*tracks));
        } else {
            for (auto node = tracks->MemberBegin(); node != tracks->MemberEnd(); ++node) {
                const std::string nodeId = str(node->name);
                const std::string nodeWhere = "tracks of \"" + nodeId + "\"";
                if (!document.nodeIds.count(nodeId))
                    report(nodeWhere + ": the layout has no node with that id or name");
                else if (document.sharedIds.count(nodeId))
                    report(nodeWhere + ": several nodes have that id or name (give one an \"id\")");
                if (!node->value.IsObject()) {
                    report(nodeWhere + " should be an object of properties");
                    continue;
                }
                for (auto prop = node->value.MemberBegin(); prop != node->value.MemberEnd(); ++prop) {
                    const std::string propertyName = str(prop->name);
                    const std::string where = nodeWhere + ", \"" + propertyName + "\"";
                    const PropertyName* known = nullptr;
                    for (const PropertyName& p : kProperties)
                        if (propertyName == p.name)
                            known = &p;
                    if (!known) {
                        report(where + ": not a property timelines animate (position, scale, rotation, opacity, "
                                       "visible, spriteFrame)");
                        continue;
                    }
                    // The empty array is refused here, so the message can say so instead of the
                    // track silently vanishing below.
                    if (!prop->value.IsArray() || prop->value.Empty()) {
                        report(where + " should be a non-empty array of keyframes");
                        continue;
                    }
                    TimelineData::Track track;
                    track.nodeId = nodeId;
                    track.property = known->property;
                    // The index in the messages is the position in the file's array, counted from
                    // 0, and not the frame number.
                    for (rapidjson::SizeType i = 0; i < prop->value.Size(); ++i) {
                        const rapidjson::Value& k = prop->value[i];
                        const std::string keyWhere = where + ", keyframe " + std::to_string(i);
                        if (!k.IsObject()) {
                            report(keyWhere + " should be an object");
                            continue;
                        }
                        TimelineData::Keyframe key;
                        bool ok = true;
                        std::string error;
                        // The callback captures `ok` by reference, so a problem found inside the
                        // reader, such as a wrongly typed key, rejects the keyframe without a
                        // check after each call.
                        JsonReader keyReader(k, [&](const std::string& m) {
                            report(keyWhere + ": " + m);
                            ok = false;
                        });
                        // checkFrame stands on the left so that it runs even when `ok` is already
                        // false, and so that `ok` is read after the reader had its chance to clear
                        // it.
                        ok = checkFrame(keyReader.get("frame"), keyWhere, key.frame) && ok;
                        if (const rapidjson::Value* value = keyReader.get("value")) {
                            error = readValue(known->property, *value, key);
                            if (!error.empty()) {
                                report(keyWhere + ": " + error);
                                ok = false;
                            }
                        } else {
                            report(keyWhere + ": no \"value\"");
                            ok = false;
                        }
                        std::string easeName;
                        // A missing ease is no error: the keyframe keeps its default. Only a name
                        // that was read but isn't in the ease table is reported here.
                        if (keyReader.getString("ease", easeName) && !parseTimelineEase(easeName, key.ease)) {
                            report(keyWhere + ": unknown ease \"" + easeName + "\"");
                            ok = false;
                        }
                        // Comes after the known keys have been read and before `ok` is tested, so
                        // anything it reports also drops the keyframe.
                        keyReader.reportUnknownKeys();
                        if (!ok)
                            continue;
                        // Keeps frames unique within a track. The later entry in the file replaces
                        // the earlier one in place: two entries on frame 10 leave one keyframe
                        // with the second one's value and ease.
                        auto same = std::find_if(track.keyframes.begin(), track.keyframes.end(),
                                                 [&](const TimelineData::Keyframe& o) { return o.frame == key.frame; });
                        if (same != track.keyframes.end()) {
                            report(keyWhere + ": a second keyframe on frame " + std::to_string(key.frame) +
                                   " (this one is used)");
                            *same = key;
                            continue;
                        }
                        track.keyframes.push_back(key);
                    }
                    // A track whose keyframes were all rejected isn't stored, so each stored track
                    // has at least one keyframe.
                    if (track.keyframes.empty())
                        continue;
                    // The file may list keyframes in any order; stored tracks are ascending by
                    // frame. Frames are already unique, so no ties arise.
                    std::stable_sort(track.keyframes.begin(), track.keyframes.end(),
                                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
                    data->tracks.push_back(std::move(track));
                }
            }
        }
    }

    if (const rapidjson::Value* events = reader.get("events")) {
        if (!events->IsArray()) {
            report(std::string("\"events\" should be an array, not ") + JsonReader::describe(*events));
        } else {
            for (rapidjson::SizeType i = 0; i < events->Size(); ++i) {
                const rapidjson::Value& e = (*events)[i];
                const std::string where = "event " + std::to_string(i);
                if (!e.IsObject()) {
                    report(where + " should be an object");
                    continue;
                }
                TimelineData::FrameEvent event;
                bool ok = true;
                JsonReader eventReader(e, [&](const std::string& m) {
                    report(where + ": " + m);
                    ok = false;
                });
                ok = checkFrame(eventReader.get("frame"), where, event.frame) && ok;
                // Reports the missing name only if nothing else was wrong, which avoids a second
                // message when the reader has already complained about the name.
                if (!eventReader.getString("name", event.name) || event.name.empty()) {
                    if (ok)
                        report(where + ": no \"name\"");
                    ok = false;
                }
                // The node is optional. An event that names one the layout doesn't have is dropped
                // as a whole.
                if (eventReader.getString("node", event.nodeId) && !document.nodeIds.count(event.nodeId)) {
                    report(where + ": the layout has no node \"" + event.nodeId + "\"");
                    ok = false;
                }
                eventReader.reportUnknownKeys();
                if (ok)
                    data->events.push_back(std::move(event));
            }
            // Several events may share a frame, unlike keyframes. The stable sort keeps those in
            // file order.
            std::stable_sort(data->events.begin(), data->events.end(),
                             [](const auto& a, const auto& b) { return a.frame < b.frame; });
        }
    }

    // Must follow the tracks and events, which raise lastFrame, and precede the animations, which
    // are checked against the result.
    data->duration = durationKnown ? duration : lastFrame;

    if (const rapidjson::Value* animations = reader.get("animations")) {
        if (!animations->IsObject()) {
            report(std::string("\"animations\" should be an object, not ") + JsonReader::describe(*animations));
        } else {
            for (auto it = animations->MemberBegin(); it != animations->MemberEnd(); ++it) {
                const std::string name = str(it->name);
                const rapidjson::Value& range = it->value;
                // HasMember guards the lookups, because operator[] asserts on a missing member.
                // The count of 2 refuses extra keys, a job done elsewhere by reportUnknownKeys, as
                // no reader is used here.
                const bool shaped = range.IsObject() && range.HasMember("from") && range.HasMember("to") &&
                                    range["from"].IsInt() && range["to"].IsInt() && range.MemberCount() == 2;
                if (!shaped) {
                    report("animation \"" + name + "\" should be {\"from\": frame, \"to\": frame}");
                    continue;
                }
                TimelineData::Animation animation{range["from"].GetInt(), range["to"].GetInt()};
                // A single-frame range (from equal to to) is accepted. With a duration of 45, 30
                // to 45 passes and 30 to 46 is refused.
                if (animation.from < 0 || animation.from > animation.to || animation.to > data->duration) {
                    report("animation \"" + name + "\": frames " + std::to_string(animation.from) + " to " +
                           std::to_string(animation.to) + " are not a range within 0 to " +
                           std::to_string(data->duration));
                    continue;
                }
                // If a name occurs twice, the later valid range wins.
                data->animations[name] = animation;
            }
        }
    }

    // Last, once duration, tracks, events and animations have all been asked for.
    reader.reportUnknownKeys();
    return data;
}

} // namespace engine
