/*
 * Saves the landing queue as JSON text and reads it back, going through a list of entry maps in
 * both directions. Encoding writes all seven keys of an entry, while decoding keeps just the
 * values of the expected JSON type. A value left out there becomes 0 or false when
 * LandingQueue::fromList builds the entry. Tag lists are plain comma lists handled by IdList.
 */
#include "data/LandingQueueCodec.h"

#include "data/IdList.h"
#include "protocol/Json.h"

#include <array>

namespace tama {

namespace {

constexpr std::array<const char*, 6> kNumberKeys = {"field_tag", "seed_id", "cat_id",
                                                    "friend_id", "got_silver", "got_gold"};
constexpr const char* kCatShowed = "cat_showed";

} // namespace

std::string LandingQueueCodec::encodeQueue(const LandingQueue& queue)
{
    return encode(queue.toList());
}

LandingQueue LandingQueueCodec::decodeQueue(const std::string& text)
{
    return LandingQueue::fromList(decode(text));
}

std::string LandingQueueCodec::encode(const engine::VariantList& queue)
{
    // Without this an empty queue would be saved as "{}" instead of "".
    if (queue.empty())
        return {};
    picojson::object root;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const engine::VariantMap& entry = queue[i].asMap();
        picojson::object saved;
        for (const char* key : kNumberKeys)
            saved[key] = picojson::value(static_cast<std::int64_t>(engine::lookup(entry, key).asInt()));
        saved[kCatShowed] = picojson::value(engine::lookup(entry, kCatShowed).asBool());
        root[std::to_string(i)] = picojson::value(std::move(saved));
    }
    return picojson::value(std::move(root)).serialize();
}

engine::VariantList LandingQueueCodec::decode(const std::string& text)
{
    engine::VariantList queue;
    if (text.empty())
        return queue;
    picojson::value root;
    if (!parseJson(text, root) || !root.is<picojson::object>())
        return queue;
    // picojson::object is ordered by name, byte-wise: the visiting order of the saved queue.
    for (const auto& [name, value] : root.get<picojson::object>()) {
        // A skipped member leaves no gap: if "1" of "0", "1", "2" is damaged, the list has two
        // entries, and the next encode numbers them "0" and "1".
        if (!value.is<picojson::object>())
            continue;
        const picojson::object& saved = value.get<picojson::object>();
        engine::VariantMap entry;
        for (const char* key : kNumberKeys) {
            const auto found = saved.find(key);
            if (found != saved.end() && isJsonNumber(found->second))
                entry[key] = jsonToInt(found->second);
        }
        // Just a JSON boolean counts; a 1 in place of true is left out.
        if (const auto found = saved.find(kCatShowed); found != saved.end() && found->second.is<bool>())
            entry[kCatShowed] = found->second.get<bool>();
        queue.emplace_back(std::move(entry));
    }
    return queue;
}

std::string LandingQueueCodec::encodeTags(const std::vector<int>& tags)
{
    return IdList::joinIds(tags);
}

std::vector<int> LandingQueueCodec::decodeTags(const std::string& text)
{
    return IdList::parseIds(text);
}

} // namespace tama
