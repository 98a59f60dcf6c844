#pragma once

#include <string>

// The keys of the saved values in the key-value store and the item ids of the billing store's
// inventory. Saves (and exported save documents, whose member names are these keys) depend on
// the exact bytes: the five keys that begin with 0x08 must keep that byte.
namespace tama::SaveKeys {

inline constexpr const char* kInit = "init";
inline constexpr const char* kAppVersion = "app_version";
inline constexpr const char* kLanguageCode = "language_code";
inline constexpr const char* kFishingSpot = "\bfishing_spot";
inline constexpr const char* kTutorial = "tutorial";
inline constexpr const char* kHouseTutorial = "tutorial_house";
inline constexpr const char* kSound = "sound";
inline constexpr const char* kNotification = "notification";
inline constexpr const char* kTheme = "theme";
inline constexpr const char* kHouseTheme = "house_theme";
inline constexpr const char* kReview = "review";
inline constexpr const char* kLoginDay = "login_day";
inline constexpr const char* kShopVideoAdTime = "shop_video_ad_time";
inline constexpr const char* kHouseTime = "house_time";
inline constexpr const char* kHouseCats = "house_cats";
inline constexpr const char* kNewsVersion = "news_version";
inline constexpr const char* kTransferId = "transfer_id";
inline constexpr const char* kTransferCode = "transfer_code";
inline constexpr const char* kPresentFieldThemeIds = "present_field_theme_ids";
inline constexpr const char* kHouseNewcomers = "\bhouse_newcomers";
inline constexpr const char* kNewFriendlyCats = "\bnew_friendly_cats";
inline constexpr const char* kLandingQueue = "\blanding_queue";
inline constexpr const char* kLandingTagQueue = "\blanding_tag_queue";
// The fish of landings written to the save but not yet paid into the inventory (UserData).
inline constexpr const char* kLandingPayments = "landing_payments";
// A food given to a visiting friend whose draw is not yet saved: "<receipt>,<item id>" (UserData),
// and the number of feedings begun, which keeps their receipts apart.
inline constexpr const char* kFriendFeeding = "friend_feeding";
inline constexpr const char* kFeedingNumber = "feeding_number";

// Inventory item ids.
inline constexpr const char* kSilverItemId = "currency_silver";
inline constexpr const char* kGoldItemId = "currency_gold";

// "field<n>_<what>", fields 1 to 6.
inline std::string fieldKey(int field, const char* what)
{
    return "field" + std::to_string(field) + "_" + what;
}

// "cat<id>_<what>".
inline std::string catKey(int catId, const char* what)
{
    return "cat" + std::to_string(catId) + "_" + what;
}

inline std::string cropKey(int catId)
{
    return "crop" + std::to_string(catId) + "_number";
}

inline std::string albumKey(int catId)
{
    return "album" + std::to_string(catId);
}

// "friend<id>_<what>".
inline std::string friendKey(int friendId, const char* what)
{
    return "friend" + std::to_string(friendId) + "_" + what;
}

inline std::string favoriteFoodKey(int friendId, int itemId)
{
    return "friend" + std::to_string(friendId) + "_favorite_food" + std::to_string(itemId);
}

inline std::string itemCheckedKey(int itemId)
{
    return "item" + std::to_string(itemId) + "_checked";
}

// date is the eight-digit "YYYYMMDD".
inline std::string loginBonusKey(const std::string& date)
{
    return "bonus" + date + "_got";
}

// The inventory id of a shop item's good: "item_<id>".
inline std::string goodItemId(int itemId)
{
    return "item_" + std::to_string(itemId);
}

} // namespace tama::SaveKeys
