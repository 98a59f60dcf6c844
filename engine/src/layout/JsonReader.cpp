/*
 * Checks JSON values against the shapes a layout accepts and converts them to engine types. The
 * typed getters share one path: get finds the member and records its key, a check or parse
 * function tests the value, and a mismatch goes to the problem callback. They return true only
 * when out was written, so callers keep their defaults for missing or malformed properties.
 * reportUnknownKeys compares the object with the recorded keys, so it has to run after the reads.
 */
#include "layout/JsonReader.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

// Reads "#" and two hex digits per channel, in either case. With count 3, "#ff8000" has the
// required 1 + 2 * 3 = 7 characters and gives 255, 128, 0. A bad digit returns false after earlier
// channels may have been written, so use channels only on success.
bool parseHexColor(const std::string& text, std::uint8_t* channels, int count)
{
    if (text.size() != static_cast<std::size_t>(1 + 2 * count) || text[0] != '#')
        return false;
    for (int i = 0; i < count; ++i) {
        unsigned value = 0;
        for (int j = 0; j < 2; ++j) {
            const char c = text[static_cast<std::size_t>(1 + 2 * i + j)];
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
            // "80" becomes 0 * 16 + 8 = 8, then 8 * 16 + 0 = 128.
            value = value * 16 + digit;
        }
        channels[i] = static_cast<std::uint8_t>(value);
    }
    return true;
}

// Fractions pass. The range keeps the value, once rounded by the callers, within a uint8_t; NaN
// fails the comparisons.
bool isChannel(const rapidjson::Value& value)
{
    if (!value.IsNumber())
        return false;
    const double d = value.GetDouble();
    return d >= 0.0 && d <= 255.0;
}

bool isFiniteNumber(const rapidjson::Value& value)
{
    return value.IsNumber() && std::isfinite(value.GetDouble());
}

} // namespace

// Keeps a reference to object, so the JSON value must outlive the reader. A non-object is accepted
// too: lookups on it find nothing. The problem callback must be callable, as it is invoked without
// a test.
JsonReader::JsonReader(const rapidjson::Value& object, Problem problem) : m_object(object), m_problem(std::move(problem))
{
}

// Doesn't record the key, so a key tested only here is still reported as unknown.
bool JsonReader::has(const char* key) const
{
    return m_object.IsObject() && m_object.HasMember(key);
}

const rapidjson::Value* JsonReader::get(const char* key)
{
    if (!m_object.IsObject())
        return nullptr;
    auto it = m_object.FindMember(key);
    if (it == m_object.MemberEnd())
        return nullptr;
    // Recorded before any shape check, so a malformed value yields its own report and not a second
    // one as an unknown key.
    m_read.insert(key);
    return &it->value;
}

void JsonReader::skip(const char* key)
{
    m_read.insert(key);
}

void JsonReader::wrongShape(const char* key, const char* expected, const rapidjson::Value& value)
{
    m_problem(std::string("property \"") + key + "\" should be " + expected + ", not " + describe(value));
}

bool JsonReader::getString(const char* key, std::string& out)
{
    const rapidjson::Value* value = get(key);
    if (!value)
        return false;
    if (!value->IsString()) {
        wrongShape(key, "a string", *value);
        return false;
    }
    out.assign(value->GetString(), value->GetStringLength());
    return true;
}

bool JsonReader::getBool(const char* key, bool& out)
{
    const rapidjson::Value* value = get(key);
    if (!value)
        return false;
    if (!value->IsBool()) {
        wrongShape(key, "true or false", *value);
        return false;
    }
    out = value->GetBool();
    return true;
}

bool JsonReader::getInt(const char* key, int& out)
{
    const rapidjson::Value* value = get(key);
    if (!value)
        return false;
    // IsInt refuses 3.0, which is stored as a double, and integers beyond the 32-bit range.
    if (!value->IsInt()) {
        wrongShape(key, "a whole number", *value);
        return false;
    }
    out = value->GetInt();
    return true;
}

bool JsonReader::getFloat(const char* key, float& out)
{
    const rapidjson::Value* value = get(key);
    if (!value)
        return false;
    if (!isFiniteNumber(*value)) {
        wrongShape(key, "a number", *value);
        return false;
    }
    out = static_cast<float>(value->GetDouble());
    return true;
}

bool JsonReader::getVec2(const char* key, Vec2& out)
{
    const rapidjson::Value* value = get(key);
    if (!value)
        return false;
    if (!parseVec2(*value, out)) {
        wrongShape(key, "[x, y]", *value);
        return false;
    }
    return true;
}

bool JsonReader::getSize(const char* key, Size& out)
{
    const rapidjson::Value* value = get(key);
    if (!value)
        return false;
    // Parsed into a local so that a negative side is refused before out changes.
    Vec2 v;
    if (!parseVec2(*value, v) || v.x < 0.0f || v.y < 0.0f) {
        wrongShape(key, "[width, height] (not negative)", *value);
        return false;
    }
    out = Size(v.x, v.y);
    return true;
}

bool JsonReader::getScale(const char* key, Vec2& out)
{
    const rapidjson::Value* value = get(key);
    if (!value)
        return false;
    if (!parseScale(*value, out)) {
        wrongShape(key, "a number or [x, y]", *value);
        return false;
    }
    return true;
}

bool JsonReader::getOpacity(const char* key, std::uint8_t& out)
{
    const rapidjson::Value* value = get(key);
    if (!value)
        return false;
    if (!isChannel(*value)) {
        wrongShape(key, "a number from 0 to 255", *value);
        return false;
    }
    // Rounds to nearest, halves away from zero: 127.5 becomes 128.
    out = static_cast<std::uint8_t>(std::lround(value->GetDouble()));
    return true;
}

bool JsonReader::getColor3(const char* key, Color3B& out)
{
    const rapidjson::Value* value = get(key);
    if (!value)
        return false;
    Color4B color;
    // parseColor4 also takes an alpha, so the forms that carry one are refused here: a
    // four-element array, or a nine-character string such as "#ff800080".
    if (!parseColor4(*value, color) || (value->IsArray() && value->Size() != 3) ||
        (value->IsString() && value->GetStringLength() != 7)) {
        wrongShape(key, "[r, g, b] or \"#rrggbb\"", *value);
        return false;
    }
    out = color.rgb();
    return true;
}

bool JsonReader::getColor4(const char* key, Color4B& out)
{
    const rapidjson::Value* value = get(key);
    if (!value)
        return false;
    if (!parseColor4(*value, out)) {
        wrongShape(key, "[r, g, b], [r, g, b, a], \"#rrggbb\" or \"#rrggbbaa\"", *value);
        return false;
    }
    return true;
}

bool JsonReader::getImage(const char* key, ImageRef& out)
{
    const rapidjson::Value* value = get(key);
    if (!value)
        return false;
    // An empty error means success; otherwise parseImage has left out alone.
    const std::string error = parseImage(*value, out);
    if (!error.empty()) {
        m_problem(std::string("property \"") + key + "\": " + error);
        return false;
    }
    return true;
}

void JsonReader::reportUnknownKeys()
{
    if (!m_object.IsObject())
        return;
    for (auto it = m_object.MemberBegin(); it != m_object.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        // Compared by name, so a key that appears twice in the object counts as read both times.
        if (!m_read.count(key))
            m_problem("unknown property \"" + key + "\"");
    }
}

bool JsonReader::parseVec2(const rapidjson::Value& value, Vec2& out)
{
    if (!value.IsArray() || value.Size() != 2 || !isFiniteNumber(value[0]) || !isFiniteNumber(value[1]))
        return false;
    out = Vec2(static_cast<float>(value[0].GetDouble()), static_cast<float>(value[1].GetDouble()));
    return true;
}

bool JsonReader::parseScale(const rapidjson::Value& value, Vec2& out)
{
    if (isFiniteNumber(value)) {
        const auto s = static_cast<float>(value.GetDouble());
        out = Vec2(s, s);
        return true;
    }
    return parseVec2(value, out);
}

bool JsonReader::parseColor4(const rapidjson::Value& value, Color4B& out)
{
    // Starts opaque white, so alpha stays 255 when three channels are given.
    std::uint8_t channels[4] = {255, 255, 255, 255};
    if (value.IsString()) {
        const std::string text(value.GetString(), value.GetStringLength());
        // The required lengths, 7 and 9, exclude each other, so at most one attempt gets past the
        // size check and writes channels.
        if (!parseHexColor(text, channels, 3) && !parseHexColor(text, channels, 4))
            return false;
    } else if (value.IsArray() && (value.Size() == 3 || value.Size() == 4)) {
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
            if (!isChannel(value[i]))
                return false;
            channels[i] = static_cast<std::uint8_t>(std::lround(value[i].GetDouble()));
        }
    } else {
        return false;
    }
    out = Color4B(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

std::string JsonReader::parseImage(const rapidjson::Value& value, ImageRef& out)
{
    ImageRef image;
    if (value.IsString()) {
        image.name.assign(value.GetString(), value.GetStringLength());
        image.type = ui::TextureType::File;
    } else if (value.IsObject()) {
        const bool hasFile = value.HasMember("file");
        const bool hasFrame = value.HasMember("frame");
        // Equal flags mean that both keys are present or neither is.
        if (hasFile == hasFrame)
            return "an image object needs exactly one of \"file\" and \"frame\"";
        const rapidjson::Value& name = hasFile ? value["file"] : value["frame"];
        if (!name.IsString())
            return std::string("the image name should be a string, not ") + describe(name);
        image.name.assign(name.GetString(), name.GetStringLength());
        image.type = hasFile ? ui::TextureType::File : ui::TextureType::SpriteFrame;
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            const std::string key(it->name.GetString(), it->name.GetStringLength());
            if (key == "file" || key == "frame")
                continue;
            // An atlas is accepted just as a string beside "frame". Any other extra key, or an
            // atlas beside "file", refuses the whole image.
            if (key == "atlas" && hasFrame && it->value.IsString()) {
                image.atlas.assign(it->value.GetString(), it->value.GetStringLength());
                continue;
            }
            return "unexpected \"" + key + "\" in an image object";
        }
    } else {
        return std::string("an image should be a file name or {\"frame\": ...}, not ") + describe(value);
    }
    if (image.name.empty())
        return "empty image name";
    // Assigned last, so the error returns above leave out unchanged.
    out = std::move(image);
    return "";
}

// The texts complete wrongShape's sentence after ", not ". They are string literals, so the
// returned pointer stays valid.
const char* JsonReader::describe(const rapidjson::Value& value)
{
    switch (value.GetType()) {
    case rapidjson::kNullType: return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType: return "a boolean";
    case rapidjson::kObjectType: return "an object";
    case rapidjson::kArrayType: return "an array";
    case rapidjson::kStringType: return "a string";
    case rapidjson::kNumberType: return "a number";
    }
    return "a value";
}

} // namespace engine
