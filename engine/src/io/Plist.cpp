#include "engine/io/Plist.h"

#include "engine/core/Log.h"

#include <plist/plist.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>

namespace engine {

namespace {

// Property-list dates count seconds from 2001-01-01T00:00:00Z.
constexpr std::int64_t kPlistEpochToUnix = 978307200;
// Deeper nesting than any real file; stops a hostile file from exhausting the stack.
constexpr int kMaxDepth = 256;

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

struct ParseState {
    int skipped = 0;
    bool tooDeep = false;
};

std::string dateText(plist_t node)
{
    std::int32_t seconds = 0;
    std::int32_t microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    std::time_t unixTime = static_cast<std::time_t>(seconds + kPlistEpochToUnix);
    std::tm utc{};
    if (!gmtime_r(&unixTime, &utc))
        return "";
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buffer;
}

// False when the node has no Variant form (the caller leaves it out).
bool toVariant(plist_t node, int depth, ParseState& state, Variant& out)
{
    if (depth > kMaxDepth) {
        state.tooDeep = true;
        return false;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        out = Variant(value != 0);
        return true;
    }
    case PLIST_UINT: {
        // libplist keeps every integer as 64 unsigned bits; negative numbers come back in
        // two's complement, so the cast restores them.
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        out = Variant(static_cast<long long>(static_cast<std::int64_t>(value)));
        return true;
    }
    case PLIST_REAL: {
        double value = 0.0;
        plist_get_real_val(node, &value);
        out = Variant(value);
        return true;
    }
    case PLIST_STRING: {
        // plist_get_string_val asserts (and aborts) when a damaged file put a zero byte into a
        // string; the pointer form does not. The text ends at the first zero byte, as C strings
        // do (libplist's copy may hold nothing valid past it).
        std::uint64_t length = 0;
        const char* value = plist_get_string_ptr(node, &length);
        out = Variant(value ? std::string(value, ::strnlen(value, static_cast<std::size_t>(length))) : std::string());
        return true;
    }
    case PLIST_DATE:
        out = Variant(dateText(node));
        return true;
    case PLIST_ARRAY: {
        VariantList list;
        const std::uint32_t count = plist_array_get_size(node);
        list.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            Variant item;
            if (!toVariant(plist_array_get_item(node, i), depth + 1, state, item))
                ++state.skipped;
            list.push_back(std::move(item)); // a null keeps the positions of the others
        }
        out = Variant(std::move(list));
        return true;
    }
    case PLIST_DICT: {
        VariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        if (!iter) {
            out = Variant(std::move(map));
            return true;
        }
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            Variant item;
            if (toVariant(value, depth + 1, state, item))
                map[key ? key : ""] = std::move(item);
            else
                ++state.skipped;
            std::free(key);
        }
        std::free(iter);
        out = Variant(std::move(map));
        return true;
    }
    default: // data, uid, key: nothing the game reads
        return false;
    }
}

plist_t fromVariant(const Variant& value)
{
    switch (value.getType()) {
    case Variant::Type::None:
        return nullptr;
    case Variant::Type::Integer:
        return plist_new_uint(static_cast<std::uint64_t>(value.asInt64()));
    case Variant::Type::Float:
    case Variant::Type::Double:
        return plist_new_real(value.asDouble());
    case Variant::Type::Boolean:
        return plist_new_bool(value.asBool() ? 1 : 0);
    case Variant::Type::String:
        return plist_new_string(value.asString().c_str());
    case Variant::Type::List: {
        plist_t array = plist_new_array();
        for (const Variant& item : value.asList()) {
            if (plist_t node = fromVariant(item))
                plist_array_append_item(array, node);
        }
        return array;
    }
    case Variant::Type::Map: {
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : value.asMap()) {
            if (plist_t node = fromVariant(item))
                plist_dict_set_item(dict, key.c_str(), node);
        }
        return dict;
    }
    }
    return nullptr;
}

} // namespace

std::optional<Variant> parsePlist(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    // A failed parse leaves the output as it was, so it must start out null.
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    PlistPtr owner(root);

    ParseState state;
    Variant result;
    if (!toVariant(root, 0, state, result)) {
        if (state.tooDeep)
            log("plist: nesting deeper than %d levels", kMaxDepth);
        else
            log("plist: the root is a data block or another kind with no value form");
        return std::nullopt;
    }
    if (state.tooDeep) {
        log("plist: nesting deeper than %d levels", kMaxDepth);
        return std::nullopt;
    }
    if (state.skipped > 0)
        log("plist: left out %d data or uid value(s) that have no value form", state.skipped);
    return result;
}

std::string toXmlPlist(const Variant& value)
{
    plist_t root = fromVariant(value);
    if (!root)
        return "";
    PlistPtr owner(root);
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    if (!xml)
        return "";
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

} // namespace engine
