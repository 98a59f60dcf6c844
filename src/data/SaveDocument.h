#pragma once

#include <functional>
#include <string>

namespace tama {

class UserData;

// The whole save as one JSON object, the form in which it moves to another device.
//
// Single members carry one value each ("app_version", "silver", "tutorial", "\bfishing_spot",
// ...); group members are objects whose member names are the saved keys themselves ("friends":
// {"friend1_number": 2, ...}). The document is written compactly with the members ordered by
// name; the five names that begin with the byte 0x08 keep it (JSON writes it as "\b", any valid
// escape of it is read).
//
// Applying a document merges it into the save: a member that is absent or of another JSON type
// than its own is skipped, numbers lose their fraction, flags such as "tutorial" only ever set,
// balances and item counts are set to the document's figures through the store, and nothing is
// deleted. Main thread only (it reads GameData and writes the key-value store and the store).
class SaveDocument {
public:
    // How many days of login bonuses a document carries, ending today.
    static constexpr int kLoginBonusDays = 30;

    // Called with every photo name of every album while the document is built, in album order;
    // returning false abandons the build.
    using PhotoVisitor = std::function<bool(const std::string& name)>;

    // The document of the save as it is now; "" when the visitor abandoned it. The login-bonus
    // dates are the 30 days ending at device time + server time difference, as dates of the
    // device's local time zone.
    static std::string build(UserData& userData, const PhotoVisitor& visitPhoto = {});

    // Applies a document (see above). False, with nothing changed, when the text is not one JSON
    // object; false, with the members before it applied, when the store refuses an item count.
    [[nodiscard]] static bool apply(UserData& userData, const std::string& json);
};

} // namespace tama
