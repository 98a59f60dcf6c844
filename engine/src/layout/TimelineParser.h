#pragma once

#include "layout/LayoutDocument.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

// Reads the "timeline" object of a layout file. Problems (bad values, unknown nodes or
// properties) are reported and the offending part left out; the rest is kept.
std::shared_ptr<const TimelineData> parseTimeline(const LayoutLoader::Document& document,
                                                  const rapidjson::Value& json,
                                                  const std::function<void(const std::string&)>& problem);

} // namespace engine
