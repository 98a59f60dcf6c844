#pragma once

#include <string>

namespace tama {

class GameData;

// The news file that comes back with every server-date answer: base64 of the XXTEA-encrypted
// JSON object {"version", "news", "force_event_label", "event", "friend_id", "ap", "cp"}, every
// member optional. Reading it rewrites the news state of tama::GameData member by member; what
// the file does not carry keeps the value of the last file that did. Main thread only.
class NewsFile {
public:
    static constexpr const char* kEventTimeFormat = "%Y/%m/%d %H:%M:%S";

    // Applies a decrypted document. Strict JSON (no comments, nothing after the root); a text
    // that does not parse, or whose root is not an object, changes nothing and gives false.
    // Members are applied in the order above. "news" and "force_event_label" are true exactly
    // for the literal true (any other value sets false); the integers and the event text are
    // used only when they have that type (and fit an int), otherwise they count as absent.
    static bool apply(const std::string& json, GameData& gameData);

    // The event window "begin-end", both "%Y/%m/%d %H:%M:%S" in the device's local time zone,
    // to seconds since the epoch. False (outputs untouched) unless the text splits at "-" into
    // exactly two pieces that both read and convert.
    static bool parseEventWindow(const std::string& text, int& begin, int& end);
};

} // namespace tama
