#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Variant;
using VariantList = std::vector<Variant>;
// Ordered by key so that dumps and exports are reproducible.
using VariantMap = std::map<std::string, Variant>;

// A dynamically typed value: none, integer, float, double, bool, text, map or list.
// Conversions never fail: a value that cannot be read as the asked type gives 0, false, "" or
// an empty container.
class Variant {
public:
    enum class Type { None, Integer, Float, Double, Boolean, String, List, Map };

    static const Variant Null;

    Variant() = default;
    Variant(int value);
    Variant(long value);
    Variant(long long value);
    Variant(unsigned value);
    Variant(float value);
    Variant(double value);
    Variant(bool value);
    Variant(const char* value);
    Variant(std::string value);
    Variant(VariantList value);
    Variant(VariantMap value);

    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    Type getType() const { return m_type; }
    bool isNull() const { return m_type == Type::None; }
    bool isNumber() const;

    // Reals truncate toward zero; text parses a leading number ("12 cats" is 12, "x" is 0);
    // true is 1.
    int asInt() const;
    std::int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    // Numbers are true when not zero; text is false when empty, "0" or "false".
    bool asBool() const;
    // Numbers print in their shortest exact form; bools as "true"/"false".
    std::string asString() const;

    // The contained list or map, or a shared empty one when the value is something else.
    const VariantList& asList() const;
    const VariantMap& asMap() const;
    // Mutable access: turns the value into an empty list or map first when it is not one.
    VariantList& asList();
    VariantMap& asMap();

    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    void reset();
    void copyFrom(const Variant& other);

    Type m_type = Type::None;
    union {
        std::int64_t m_int;
        float m_float;
        double m_double;
        bool m_bool;
        std::string* m_string;
        VariantList* m_list;
        VariantMap* m_map;
    };
};

// Shared empty values for look-ups that find nothing.
const VariantMap& emptyVariantMap();
const VariantList& emptyVariantList();

// The value at key, or Variant::Null.
const Variant& lookup(const VariantMap& map, const std::string& key);

} // namespace engine
