#pragma once

#include "engine/layout/LayoutLoader.h"
#include "engine/layout/TimelineData.h"

#include <rapidjson/document.h>

#include <memory>
#include <set>
#include <string>

namespace engine {

// How deep nodes (and nested layouts) may stand in a tree; deeper ones are reported and left
// out, so that a runaway file cannot exhaust the stack.
constexpr int kMaxLayoutDepth = 64;

// One layout file as read: its JSON, kept for building trees, and its timeline, parsed once.
struct LayoutLoader::Document {
    // As the caller named it ("main/MainScene.csb").
    std::string name;
    // "main/MainScene": the cache key and the owner of the node ids.
    std::string key;
    // The file read.
    std::string path;
    rapidjson::Document json;
    // The ids ("id", else "name") of the file's own nodes, and those given to several.
    std::set<std::string> nodeIds;
    std::set<std::string> sharedIds;
    // nullptr when the file has no timeline.
    std::shared_ptr<const TimelineData> timeline;

    // "layout main/MainScene.csb (/full/path.json)": how messages name the file.
    std::string describe() const { return "layout " + name + " (" + path + ")"; }
};

} // namespace engine
