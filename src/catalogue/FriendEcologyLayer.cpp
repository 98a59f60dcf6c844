/*
 * Fills one card of the friend book from a record, combining the friend's own fields with the
 * player's saved visits and partnerships and with the theme the friend unlocks, and draws through
 * the helpers of CatEcologyLayer.
 */
#include "catalogue/FriendEcologyLayer.h"

#include "catalogue/EcologyRules.h"
#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>

#include <cstdio>

namespace {

engine::Node* makeCard()
{
    return FriendEcologyLayer::create();
}

int intOf(const engine::VariantMap& record, const char* key)
{
    auto found = record.find(key);
    return found == record.end() ? 0 : found->second.asInt();
}

} // namespace

FriendEcologyLayer* FriendEcologyLayer::create()
{
    return engine::createObject<FriendEcologyLayer>();
}

void FriendEcologyLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(kReaderName, &makeCard);
}

void FriendEcologyLayer::showInfo(const engine::VariantMap& record)
{
    // An empty record hides the card, and setVisible(true) below brings it back when the same card
    // later gets a real one.
    if (record.empty()) {
        setVisible(false);
        return;
    }
    setVisible(true);
    const int id = intOf(record, "id");
    tama::UserData* userData = tama::UserData::getInstance();
    // Visits and partnerships are counted apart: a friend that came but is no partner yet shows
    // its picture and stars beside a count of 0.
    const bool unmet = !userData->hasFriendCame(id);
    showPicture(tama::GameData::getFriendImageName(record), unmet);
    updateStars(unmet ? 0 : intOf(record, "rare"));
    const int count = userData->getFriendNumber(id);
    const engine::VariantMap theme = tama::GameData::getInstance()->getThemeDataForFriend(id);
    // Every bar reads "partnerships / goal". The goal is what unlocks the friend's theme; a
    // friend without one has its first partnership, which opens its page, as its goal.
    const int need = theme.empty() ? kFirstPartnership : intOf(theme, "need_number");
    char text[64];
    std::snprintf(text, sizeof text, "%d / %d", count, need);
    setNumberText(text);
    updateGauge(EcologyRules::getGaugeRatio(count, need));
}
