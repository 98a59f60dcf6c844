#pragma once

#include <engine/core/Variant.h>

#include <string>

// Every text the game builds in code, in the player's language: Japanese, Traditional Chinese
// (language code 2), Simplified Chinese (code 3) or English (code 4); any other code reads as
// Japanese. English counts take their plural and group digits ("1 cat", "2 cats", "1,000"). The
// language is taken from tama::UserData::getLanguageCode() at each call. Texts may carry line
// feeds and, in a few Chinese texts, leading 0x08 bytes; both belong to the text. Patterns are
// constants of this class: names and numbers from data only ever fill them. Main thread only.
class Localization {
public:
    static constexpr int kTextCount = 64;

    // The text of the id in the current language; "" outside 0 to 63.
    static std::string getText(int id);
    static std::string getTextJa(int id);
    static std::string getTextTc(int id);
    static std::string getTextSc(int id);
    static std::string getTextEn(int id);
    // The one of four texts written in the player's language (any other code reads as Japanese).
    static std::string pick(const char* ja, const char* tc, const char* sc, const char* en);
    static bool isEnglish();
    // Digits in groups of three with commas ("1,000", "-12,345").
    static std::string groupDigits(long long n);
    // How many of a friend are partners: "3匹" and its Chinese forms, "1 friend", "3 friends".
    static std::string getPartnerCount(int n);
    // How many of a cat were caught: the same in Japanese and Chinese, "1 cat", "7 cats".
    static std::string getCatCount(int n);

    static std::string getShopItemTitle(const std::string& name);
    static std::string getShopItemDetail(const std::string& text1, const std::string& text2, int n);
    static std::string getShopItemOwnNumber(int n);
    static std::string getShopItemNeedMoney(int n);
    static std::string getShopItemBuyNumber(int n);
    static std::string getAlbumIsFull(const std::string& catName);
    static std::string getFreeSeed(const std::string& name);
    static std::string getCannotConnectItunesStore(int code);
    static std::string getFieldDetailNyamori(const std::string& time);
    static std::string getVideoAdIntervalDetail(const std::string& time);
    static std::string getLeftHours(int n);
    static std::string getLeftHalfHours(int n);
    static std::string getLeftMinutes(int n);
    static std::string getLeftSeconds(int n);
    static std::string getNewTheme(const std::string& name);
    static std::string getNewFieldCat(const std::string& name);
    static std::string getNewHouseCat(const std::string& name);
    static std::string getDataTransferResult(const std::string& code, const std::string& number);
    static std::string getDataTransferLock(const std::string& code, const std::string& number);
    // A cat's depth in whole metres with its unit, the same in Japanese and Chinese ("水深 3m"),
    // "3 m deep" in English.
    static std::string getCatDetailDepth(int n);
    // n followed by the silver (text 0) or gold (text 1) unit.
    static std::string getSilver(int n);
    static std::string getGold(int n);

    // flag != 0: an event reward theme; 0: the initial theme.
    static std::string getSpecialFieldThemeInfo(int flag);
    // food "" means not known yet.
    static std::string getFriendFavoriteFood(const std::string& food);
    // name "" means no close cat, "-1" an unknown one.
    static std::string getCloseCatDetail(const std::string& name);
    // The unlock line of a house theme bought with an item (0: the initial theme).
    static std::string getHouseThemeInfo(int itemId);
    // The unlock line of a field theme: by partners of the friend, or the special lines when the
    // friend id names no friend.
    static std::string getFieldThemeInfo(const engine::VariantMap& theme, int friendId);

    // Lines of the landing screens that the text table does not hold.
    static std::string getFriendComing();
    static std::string getPartnerResult(bool became);
    static std::string getNoFood();
    static std::string getGoShop();
    static std::string getNoSeed();
    static std::string getNoFoodLeft();
};
