#pragma once

#include "data/LandingQueue.h"

#include <engine/core/Variant.h>

#include <string>
#include <vector>

namespace tama {

// The saved forms of the landing queues ("\blanding_queue", "\blanding_tag_queue").
//
// A landing queue is saved as compact JSON written by picojson: an object whose members are the
// entries' decimal positions ("0", "1", ...) and whose values hold the seven entry keys, the six
// numbers as JSON integers and "cat_showed" as a boolean; members come out sorted by name, e.g.
// {"0":{"cat_id":12,"cat_showed":false,"field_tag":3,"friend_id":0,"got_gold":0,"got_silver":40,"seed_id":5}}.
// An empty queue is "". Reading visits the members in byte-wise name order (so a queue of more
// than ten entries comes back with "10" between "1" and "2"; the game keeps at most six).
class LandingQueueCodec {
public:
    // The saved form of the queue, and the queue of a saved form (an entry's missing or
    // unreadable values read as 0 or false).
    static std::string encodeQueue(const LandingQueue& queue);
    static LandingQueue decodeQueue(const std::string& text);

    // The same on the dynamic form, a list of entry maps (LandingEntry::toMap), as tools and the
    // fuzzing see it: a map's values are written as the integers and bool they read as.
    static std::string encode(const engine::VariantList& queue);
    // "" , a text that does not parse or a root that is not an object give an empty list;
    // members whose value is not an object are skipped; keys of another JSON type are left out of
    // the entry.
    static engine::VariantList decode(const std::string& text);

    // The field numbers in decimal joined with ","; "" for none.
    static std::string encodeTags(const std::vector<int>& tags);
    static std::vector<int> decodeTags(const std::string& text);
};

} // namespace tama
