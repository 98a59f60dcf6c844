// The friend book on its real layouts: met friends unfiltered, only partners open, friends
// without a theme, the partner's page with its favourite food line.
#include "CatalogueFixture.h"

#include "catalogue/EcologyRules.h"
#include "catalogue/FriendDetailLayer.h"
#include "catalogue/FriendDetailScene.h"
#include "catalogue/FriendEcologyLayer.h"
#include "catalogue/FriendLayer.h"
#include "catalogue/FriendScene.h"

#include <engine/render/Sprite.h>
#include <engine/scene/Scene.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>

#include <gtest/gtest.h>

namespace {

// A missing key reads as 0, the same as a stored 0.
int intOf(const engine::VariantMap& record, const char* key)
{
    auto found = record.find(key);
    return found == record.end() ? 0 : found->second.asInt();
}

class FriendSceneTest : public CatalogueFixture {
protected:
    // Stores the friend first, because the book opens at the page of the remembered one. With four
    // cards to a page, order 6 gives 6 % 4 + 1 = 3, so "Node3". Each call replaces the scene, and
    // a card from an earlier call must not be used afterwards.
    FriendEcologyLayer* cardOf(int friendId)
    {
        userData->setSelectedEcologyFriendId(friendId);
        run(FriendScene::createScene());
        const int position = gameData->getFriendOrder(friendId) % EcologyRules::kCardsPerPage + 1;
        return dynamic_cast<FriendEcologyLayer*>(find("Node" + std::to_string(position)));
    }
    // The first friend with (or without) a field theme.
    int findFriend(bool withTheme) const
    {
        for (const engine::Variant& record : gameData->getFriends()) {
            const int id = intOf(record.asMap(), "id");
            // Comparing "has no theme" with the wish by != picks the wanted kind: with withTheme
            // true a friend matches when its theme record is not empty, with false when it is.
            if (gameData->getThemeDataForFriend(id).empty() != withTheme)
                return id;
        }
        return -1;
    }
    // Answers null unless the first child of the running scene is a T, so it serves as the
    // question "is this screen open?".
    template <class T> T* runningLayer() const
    {
        engine::Scene* running = director.getRunningScene();
        if (!running || running->getChildren().empty())
            return nullptr;
        return dynamic_cast<T*>(running->getChildren().front().get());
    }
    static std::string numberOf(engine::Node* card)
    {
        auto* text = dynamic_cast<engine::ui::Text*>(card->findChildRecursive("NumberText"));
        return text ? text->getString() : "";
    }
    // -1 can't be the width of a bar, so a missing gauge fails even where an empty bar of 0 is
    // expected.
    static float gaugeWidth(engine::Node* card)
    {
        auto* gauge = dynamic_cast<engine::Sprite*>(card->findChildRecursive("GaugeSprite"));
        return gauge ? gauge->getTextureRect().size.width : -1.0f;
    }
};

TEST_F(FriendSceneTest, AFriendThatVisitedButIsNoPartnerIsUnfilteredButDoesNotOpen)
{
    // A friend with a theme is needed because the goal on the card is read from the theme's
    // need_number.
    const int id = findFriend(true);
    ASSERT_GT(id, 0);
    FriendEcologyLayer* card = cardOf(id);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->findChildRecursive("FilterSprite")->isVisible());
    EXPECT_FALSE(card->findChildRecursive("Star1")->isVisible());

    // The visit alone lifts the filter and shows a star, while the partnerships stay at 0 and the
    // bar stays empty.
    userData->setFriendCame(id);
    card = cardOf(id);
    EXPECT_FALSE(card->findChildRecursive("FilterSprite")->isVisible());
    EXPECT_TRUE(card->findChildRecursive("Star1")->isVisible());
    const int need = intOf(gameData->getThemeDataForFriend(id), "need_number");
    EXPECT_EQ(numberOf(card), "0 / " + std::to_string(need));
    EXPECT_FLOAT_EQ(gaugeWidth(card), 0.0f);
    // cardOf() left this friend selected. Cleared here, the id shows after the tap whether the
    // card opened.
    userData->setSelectedEcologyFriendId(0);
    tap(centreOf(card));
    stepSeconds(0.5);
    EXPECT_NE(runningLayer<FriendScene>(), nullptr);
    EXPECT_EQ(userData->getSelectedEcologyFriendId(), 0);

    userData->setFriendNumber(id, 1);
    // The card was filled in before the partnership, so it is refreshed before it is tapped again.
    card->showInfo(gameData->getFriendData(id));
    tap(centreOf(card));
    stepSeconds(0.5);
    EXPECT_NE(runningLayer<FriendDetailScene>(), nullptr);
    EXPECT_EQ(userData->getSelectedEcologyFriendId(), id);
}

TEST_F(FriendSceneTest, AFriendWithoutAThemeCountsTowardsItsFirstPartnershipInTheSameForm)
{
    // Every bar of the book reads "partnerships / goal": a friend with no theme to unlock has
    // its first partnership (which opens its page) as its goal.
    const int id = findFriend(false);
    if (id < 0)
        GTEST_SKIP() << "every friend of the master data has a theme";
    userData->setFriendCame(id);
    struct Case {
        int partnerships;
        const char* text;
        float gauge;
    };
    // The goal is 1 for such a friend. With two partnerships the text goes on to "2 / 1", while
    // the bar stays at its full 300.
    const Case cases[] = {{0, "0 / 1", 0.0f}, {1, "1 / 1", 300.0f}, {2, "2 / 1", 300.0f}};
    for (const Case& c : cases) {
        // This sets the total instead of adding to it, so the table's numbers go in as they are.
        userData->setFriendNumber(id, c.partnerships);
        FriendEcologyLayer* card = cardOf(id);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(numberOf(card), c.text);
        EXPECT_FLOAT_EQ(gaugeWidth(card), c.gauge) << c.text;
    }
}

TEST_F(FriendSceneTest, APartnersPageShowsItsPartnershipsAndTheFavouriteFoodOnlyOnceKnown)
{
    int id = -1;
    int food = 0;
    for (const engine::Variant& record : gameData->getFriends()) {
        auto foods = record.asMap().find("favorite_foods");
        // Skips friends whose list of foods is absent or empty; front() below needs an entry.
        if (foods == record.asMap().end() || foods->second.asList().empty())
            continue;
        id = intOf(record.asMap(), "id");
        // The food must be one of this friend's own favourites, as it is the one marked as known
        // further down.
        food = intOf(foods->second.asList().front().asMap(), "item_id");
        break;
    }
    ASSERT_GT(id, 0);
    userData->setFriendCame(id);
    userData->setFriendNumber(id, 3);
    userData->setSelectedEcologyFriendId(id);
    run(FriendDetailScene::createScene());
    auto* number = dynamic_cast<engine::ui::Text*>(find("NumberLabel"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "3匹");
    auto* detail = dynamic_cast<engine::Label*>(find("DetailLabel"));
    ASSERT_NE(detail, nullptr);
    EXPECT_NE(detail->getString().find("好物：不明"), std::string::npos);

    userData->setFavoriteFoodKnew(id, food);
    // The page is built again to take up the new knowledge, and the label is fetched again because
    // the old one belonged to the page before.
    run(FriendDetailScene::createScene());
    detail = dynamic_cast<engine::Label*>(find("DetailLabel"));
    EXPECT_EQ(detail->getString().find("好物：不明"), std::string::npos);
    // The line itself must still be there. Without this check a page that dropped it altogether
    // would pass as well.
    EXPECT_NE(detail->getString().find("好物："), std::string::npos);

    dynamic_cast<FriendDetailLayer*>(find("FriendDetailLayer"))->close(nullptr);
    stepSeconds(0.5);
    EXPECT_NE(runningLayer<FriendScene>(), nullptr);
    EXPECT_EQ(countEffect("return.mp3"), 1);
}

} // namespace
