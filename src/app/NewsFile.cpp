/*
 * Turns the decrypted news text into values on GameData. apply() parses the text and checks the
 * root before it changes anything, then takes each member on its own, so a bad one does not hold
 * back the others. The event member goes through parseEventWindow(), which reads both halves as
 * local time and hands over the pair when both are good. Nothing is kept here between calls.
 */
#include "app/NewsFile.h"

#include "data/GameData.h"
#include "data/TimeText.h"
#include "data/UserData.h"

#include <engine/core/Log.h>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <vector>

namespace tama {

namespace {

// With this flag, text that is not valid UTF-8 is a parse error. Comments and trailing commas are
// refused because RapidJSON accepts them only with flags that are not set here.
constexpr unsigned kStrictParse = rapidjson::kParseValidateEncodingFlag;

// Seconds since the epoch of a local date-time text; false when it does not read or the time
// does not fit an int.
bool localTimeFromText(const std::string& text, int& seconds)
{
    std::tm local{};
    if (!TimeText::parse(text, NewsFile::kEventTimeFormat, local))
        return false;
    local.tm_isdst = -1; // let the time zone rules decide, as the device's clock does
    // mktime gives -1 for a failure and also for the second just before the epoch; errno, cleared
    // first, tells the two apart.
    errno = 0;
    const std::time_t converted = std::mktime(&local);
    if (converted == static_cast<std::time_t>(-1) && errno != 0)
        return false;
    // Checked before the cast, which could not keep a time above 2147483647 s where time_t has 64
    // bits.
    if (converted < INT_MIN || converted > INT_MAX)
        return false;
    seconds = static_cast<int>(converted);
    return true;
}

// FindMember needs an object, so apply() checks the root before the first call. The pointer leads
// into the document and is good only while that lives.
const rapidjson::Value* member(const rapidjson::Value& root, const char* name)
{
    const auto found = root.FindMember(name);
    return found == root.MemberEnd() ? nullptr : &found->value;
}

} // namespace

bool NewsFile::parseEventWindow(const std::string& text, int& begin, int& end)
{
    // The time format uses '/' and ':' but no '-', so a well-formed window splits into two pieces.
    // Dates written with dashes give more pieces and are refused.
    const std::vector<std::string> pieces = UserData::split(text, '-');
    if (pieces.size() != 2)
        return false;
    int first = 0;
    int second = 0;
    // Both halves go into locals first, so that a bad second half cannot leave a new begin beside
    // an old end.
    if (!localTimeFromText(pieces[0], first) || !localTimeFromText(pieces[1], second))
        return false;
    begin = first;
    end = second;
    return true;
}

bool NewsFile::apply(const std::string& json, GameData& gameData)
{
    rapidjson::Document document;
    document.Parse<kStrictParse>(json.data(), json.size());
    if (document.HasParseError()) {
        // An empty text is what a body that did not decrypt gives: not worth a line.
        if (!json.empty())
            engine::log("news: the news file is not JSON (%s at byte %zu); news unchanged",
                        rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
        return false;
    }
    if (!document.IsObject()) {
        engine::log("news: the news file is not a JSON object; news unchanged");
        return false;
    }

    if (const rapidjson::Value* version = member(document, "version"); version && version->IsInt())
        gameData.setNewsVersion(version->GetInt());
    // IsTrue() accepts a value of any type, where GetBool() requires a bool: 1 or the string
    // "true" simply gives false.
    if (const rapidjson::Value* news = member(document, "news"))
        gameData.setHasNews(news->IsTrue());
    if (const rapidjson::Value* force = member(document, "force_event_label"))
        gameData.setForceEventLabel(force->IsTrue());
    if (const rapidjson::Value* event = member(document, "event"); event && event->IsString()) {
        int begin = 0;
        int end = 0;
        // The length is passed along because a JSON string may contain a zero character, at which
        // a plain C string would end.
        if (parseEventWindow(std::string(event->GetString(), event->GetStringLength()), begin, end)) {
            gameData.setEventBeginTime(begin);
            gameData.setEventEndTime(end);
        } else {
            engine::log("news: \"event\" is not two times joined by '-'; the event window is unchanged");
        }
    }
    if (const rapidjson::Value* friendId = member(document, "friend_id"); friendId && friendId->IsInt())
        gameData.setEventFriendId(friendId->GetInt());
    if (const rapidjson::Value* appearance = member(document, "ap"); appearance && appearance->IsInt())
        gameData.setEventFriendAppearancePercentage(appearance->GetInt());
    if (const rapidjson::Value* catchRate = member(document, "cp"); catchRate && catchRate->IsInt())
        gameData.setEventFriendCatchPercentage(catchRate->GetInt());
    // True says that the document was readable, even if it held no usable member.
    return true;
}

} // namespace tama
