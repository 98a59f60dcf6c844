#pragma once

#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/ui/TextureType.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace engine {

// An image a layout names.
struct ImageRef {
    std::string name;
    ui::TextureType type = ui::TextureType::File;
    // An atlas (plist) to load first when the frame is not in the cache yet.
    std::string atlas;
};

// Reads the properties of one JSON object of a layout file, checking each value's shape.
// A value of the wrong shape is a problem (reported through the callback, the property left
// alone); every key read is remembered so that the rest can be reported as unknown.
class JsonReader {
public:
    using Problem = std::function<void(const std::string& message)>;

    JsonReader(const rapidjson::Value& object, Problem problem);

    bool has(const char* key) const;
    // The raw value (marked as read), or nullptr.
    const rapidjson::Value* get(const char* key);
    // Marks a key as handled without reading it.
    void skip(const char* key);

    bool getString(const char* key, std::string& out);
    bool getBool(const char* key, bool& out);
    bool getInt(const char* key, int& out);
    bool getFloat(const char* key, float& out);
    // [x, y].
    bool getVec2(const char* key, Vec2& out);
    // [width, height], neither negative.
    bool getSize(const char* key, Size& out);
    // A number (both axes) or [x, y].
    bool getScale(const char* key, Vec2& out);
    // 0-255.
    bool getOpacity(const char* key, std::uint8_t& out);
    // [r, g, b] or "#rrggbb".
    bool getColor3(const char* key, Color3B& out);
    // [r, g, b], [r, g, b, a], "#rrggbb" or "#rrggbbaa" (alpha 255 when left out).
    bool getColor4(const char* key, Color4B& out);
    // "file.png", {"file": "file.png"} or {"frame": "name.png", "atlas": "atlas.plist"}.
    bool getImage(const char* key, ImageRef& out);

    // Reports every key of the object not read so far as an unknown property.
    void reportUnknownKeys();

    // The same shapes, for values outside an object (timeline keyframes).
    static bool parseVec2(const rapidjson::Value& value, Vec2& out);
    static bool parseScale(const rapidjson::Value& value, Vec2& out);
    static bool parseColor4(const rapidjson::Value& value, Color4B& out);
    // "" on success, else what is wrong.
    static std::string parseImage(const rapidjson::Value& value, ImageRef& out);
    // A JSON type name for messages ("a string", "an array", ...).
    static const char* describe(const rapidjson::Value& value);

private:
    void wrongShape(const char* key, const char* expected, const rapidjson::Value& value);

    const rapidjson::Value& m_object;
    Problem m_problem;
    std::set<std::string> m_read;
};

} // namespace engine
