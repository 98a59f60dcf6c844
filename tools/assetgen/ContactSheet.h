#pragma once

#include "AssetSink.h"

#include <string>
#include <vector>

namespace assetgen {

// One PNG showing every cat (with its icon), friend, item and banner with its name, so that the
// whole cast can be looked over at a glance.
class ContactSheet {
public:
    static Bitmap render(std::vector<ContactEntry> entries);
};

} // namespace assetgen
