/*
 * Stores a tagged value: scalars sit in the object itself, while strings, lists and maps are heap
 * objects owned through a raw pointer. Copies are deep; moves hand over the pointer and leave the
 * source as None. Const readers convert where they can and otherwise return zero, false or
 * something empty, whereas the mutable asList() and asMap() replace a value of another type.
 */
#include "engine/core/Variant.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>

namespace engine {

const Variant Variant::Null {};

namespace {

// Parses the leading number of a text the way a C reader would ("  12.5kg" is 12.5).
double parseLeadingNumber(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    // Text without a leading number leaves end at begin. "inf", "nan" and overflow such as "1e999"
    // parse to non-finite values, which also become 0.
    if (end == begin || !std::isfinite(value))
        return 0.0;
    return value;
}

// Casting a double outside the 64-bit range is undefined, so large values saturate first. The
// bound lies a little inside the real limit of about 9.223e18: 9.21e18 already gives the maximum.
// NaN and infinities give 0 and do not saturate.
std::int64_t truncateToInt64(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value); // toward zero
}

// Precision counts significant digits. asString() passes 9 for float and 17 for double, enough to
// read the same value back, so a double 0.1 prints as 0.10000000000000001 and 2.0 prints as 2.
std::string formatReal(double value, int precision)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    return buffer;
}

} // namespace

const VariantMap& emptyVariantMap()
{
    static const VariantMap empty;
    return empty;
}

const VariantList& emptyVariantList()
{
    static const VariantList empty;
    return empty;
}

// The result refers into the map or to the shared Null, so it must not outlive the map entry.
const Variant& lookup(const VariantMap& map, const std::string& key)
{
    auto found = map.find(key);
    return found == map.end() ? Variant::Null : found->second;
}

Variant::Variant(int value) : m_type(Type::Integer), m_int(value) {}
Variant::Variant(long value) : m_type(Type::Integer), m_int(value) {}
Variant::Variant(long long value) : m_type(Type::Integer), m_int(value) {}
Variant::Variant(unsigned value) : m_type(Type::Integer), m_int(value) {}
Variant::Variant(float value) : m_type(Type::Float), m_float(value) {}
Variant::Variant(double value) : m_type(Type::Double), m_double(value) {}
Variant::Variant(bool value) : m_type(Type::Boolean), m_bool(value) {}
// A null pointer becomes an empty string, still of type String and not None.
Variant::Variant(const char* value) : m_type(Type::String), m_string(new std::string(value ? value : "")) {}
Variant::Variant(std::string value) : m_type(Type::String), m_string(new std::string(std::move(value))) {}
Variant::Variant(VariantList value) : m_type(Type::List), m_list(new VariantList(std::move(value))) {}
Variant::Variant(VariantMap value) : m_type(Type::Map), m_map(new VariantMap(std::move(value))) {}

Variant::Variant(const Variant& other)
{
    copyFrom(other);
}

// Copying m_int carries over whichever alternative is active, pointers included. The source must
// then become None, or both destructors would delete the same object.
Variant::Variant(Variant&& other) noexcept : m_type(other.m_type), m_int(other.m_int)
{
    other.m_type = Type::None;
}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) {
        // Copying before anything is freed keeps the old value if allocation throws, and lets a
        // variant be assigned from an element of its own list.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    if (this != &other) {
        reset();
        m_type = other.m_type;
        m_int = other.m_int; // the widest member carries every alternative's bits
        static_assert(sizeof(m_int) >= sizeof(void*) && sizeof(m_int) >= sizeof(double));
        other.m_type = Type::None;
    }
    return *this;
}

Variant::~Variant()
{
    reset();
}

// Frees what the variant owns, nested values included. Ending as None makes a second call
// harmless.
void Variant::reset()
{
    switch (m_type) {
    case Type::String: delete m_string; break;
    case Type::List: delete m_list; break;
    case Type::Map: delete m_map; break;
    default: break;
    }
    m_type = Type::None;
}

// Overwrites the members without freeing them, so it may run only on a variant that owns nothing
// yet, as in the copy constructor.
void Variant::copyFrom(const Variant& other)
{
    m_type = other.m_type;
    switch (other.m_type) {
    case Type::String: m_string = new std::string(*other.m_string); break;
    case Type::List: m_list = new VariantList(*other.m_list); break;
    case Type::Map: m_map = new VariantMap(*other.m_map); break;
    default: m_int = other.m_int; break;
    }
}

bool Variant::isNumber() const
{
    return m_type == Type::Integer || m_type == Type::Float || m_type == Type::Double;
}

std::int64_t Variant::asInt64() const
{
    switch (m_type) {
    case Type::Integer: return m_int;
    case Type::Float: return truncateToInt64(m_float);
    case Type::Double: return truncateToInt64(m_double);
    case Type::Boolean: return m_bool ? 1 : 0;
    case Type::String: {
        // Whole numbers in text keep every digit; anything else goes through the real reader.
        const char* begin = m_string->c_str();
        char* end = nullptr;
        long long whole = std::strtoll(begin, &end, 10);
        // "42kg" gives 42 directly, and "9007199254740993" keeps its last digit, which a double
        // would lose. "12.9" stops at the point and "1e3" at the exponent, so both take the double
        // route and give 12 and 1000.
        if (end != begin && *end != '.' && *end != 'e' && *end != 'E')
            return whole;
        return truncateToInt64(parseLeadingNumber(*m_string));
    }
    default: return 0;
    }
}

// Keeps the low 32 bits: 4294967297 becomes 1 and 3000000000 becomes -1294967296.
int Variant::asInt() const
{
    // Out-of-range values wrap like the narrowing they stand for, rather than being undefined.
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(asInt64())));
}

double Variant::asDouble() const
{
    switch (m_type) {
    case Type::Integer: return static_cast<double>(m_int);
    case Type::Float: return m_float;
    case Type::Double: return m_double;
    case Type::Boolean: return m_bool ? 1.0 : 0.0;
    case Type::String: return parseLeadingNumber(*m_string);
    default: return 0.0;
    }
}

float Variant::asFloat() const
{
    if (m_type == Type::Float)
        return m_float;
    return static_cast<float>(asDouble());
}

bool Variant::asBool() const
{
    switch (m_type) {
    case Type::Integer: return m_int != 0;
    case Type::Float: return m_float != 0.0f;
    case Type::Double: return m_double != 0.0;
    case Type::Boolean: return m_bool;
    // The comparison is exact, so "0.0", "False" and "no" all count as true.
    case Type::String: return !(m_string->empty() || *m_string == "0" || *m_string == "false");
    default: return false;
    }
}

std::string Variant::asString() const
{
    switch (m_type) {
    case Type::Integer: return std::to_string(m_int);
    case Type::Float: return formatReal(m_float, 9);
    case Type::Double: return formatReal(m_double, 17);
    case Type::Boolean: return m_bool ? "true" : "false";
    case Type::String: return *m_string;
    default: return "";
    }
}

// Any other type yields the shared empty list, so reading never changes the variant.
const VariantList& Variant::asList() const
{
    return m_type == Type::List ? *m_list : emptyVariantList();
}

const VariantMap& Variant::asMap() const
{
    return m_type == Type::Map ? *m_map : emptyVariantMap();
}

// Write access turns any other type into an empty list first, discarding the former value. The
// reference is valid until the variant is reassigned or destroyed.
VariantList& Variant::asList()
{
    if (m_type != Type::List)
        *this = Variant(VariantList{});
    return *m_list;
}

VariantMap& Variant::asMap()
{
    if (m_type != Type::Map)
        *this = Variant(VariantMap{});
    return *m_map;
}

// Types must match before values are compared: Integer 1 differs from Double 1.0 and from Boolean
// true. Lists and maps compare element by element.
bool Variant::operator==(const Variant& other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Type::None: return true;
    case Type::Integer: return m_int == other.m_int;
    case Type::Float: return m_float == other.m_float;
    case Type::Double: return m_double == other.m_double;
    case Type::Boolean: return m_bool == other.m_bool;
    case Type::String: return *m_string == *other.m_string;
    case Type::List: return *m_list == *other.m_list;
    case Type::Map: return *m_map == *other.m_map;
    }
    return false;
}

} // namespace engine
