/*
 * Opens the spot card for each spot in the game data and checks by geometry that its pictures stay
 * inside their icon cells. The test sets the spot, enters a fresh main scene, taps the card open
 * and turns through the pages of the cats tab and then the friends tab. On each page the helpers
 * convert cells and trimmed pictures to world rectangles, which are tested for containment and
 * overlap. These checks record failures and go on, so one run can report several bad icons; a card
 * that does not open ends the test.
 */
#include "ScreenFixture.h"

#include "data/GameData.h"
#include "data/UserData.h"
#include "field/MainScene.h"
#include "map/SpotInfoLayer.h"

#include <engine/render/Sprite.h>
#include <engine/scene/Node.h>

#include <algorithm>
#include <string>

namespace {

// The spot card on its real layout with the generated cat and friend atlases, every spot, both
// tabs, every page.
class SpotCardTest : public ScreenFixture {
protected:
    // The part of the sprite's frame that is drawn (its trimmed rectangle), in world points.
    static engine::Rect drawnBox(const engine::Sprite* sprite)
    {
        const engine::SpriteFrame* frame = sprite->getSpriteFrame();
        const engine::Size whole = sprite->getContentSize();
        const engine::Size drawn = frame->getRect().size;
        // The frame offset runs from the centre of the untrimmed picture to the centre of the
        // trimmed one. For a 100 x 80 sprite with a 60 x 40 trimmed part at offset (5, -10), x =
        // 50 + 5 - 30 = 25 and y = 40 - 10 - 20 = 10.
        const float x = whole.width / 2.0f + frame->getOffset().x - drawn.width / 2.0f;
        const float y = whole.height / 2.0f + frame->getOffset().y - drawn.height / 2.0f;
        return worldRect(sprite, engine::Rect(x, y, drawn.width, drawn.height));
    }
    // A rectangle of a node's own space in world points (the node is not rotated).
    static engine::Rect worldRect(const engine::Node* node, const engine::Rect& local)
    {
        const engine::Vec2 a = node->convertToWorldSpace(local.origin);
        const engine::Vec2 b = node->convertToWorldSpace(local.origin + engine::Vec2(local.size.width, local.size.height));
        // Two corners are enough only without rotation; min and abs put them in order again when a
        // flip has swapped them.
        return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    static engine::Rect ownBox(const engine::Node* node)
    {
        return worldRect(node, engine::Rect(0.0f, 0.0f, node->getContentSize().width, node->getContentSize().height));
    }
    static bool holds(const engine::Rect& outer, const engine::Rect& inner)
    {
        // Scaling and conversion to world space round in float, so a picture that exactly fills
        // its cell could otherwise seem to stick out by a tiny fraction.
        constexpr float kSlack = 0.01f;
        return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
               inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
    }

    // Every visible icon of the page shown: its picture inside its cell, the cell on the card,
    // no two cells overlapping. Returns how many icons were looked at.
    int checkPage(SpotInfoLayer* card, const std::string& where)
    {
        const engine::Rect cardBox = ownBox(card->findChildRecursive("PopSprite"));
        std::vector<engine::Rect> cells;
        for (int i = 1; i <= 9; ++i) {
            engine::Node* icon = card->findChildRecursive("Icon" + std::to_string(i));
            // A page need not fill all nine places, so a missing or hidden icon is passed over and
            // is not counted.
            if (!icon || !icon->isVisible())
                continue;
            const engine::Rect cell = ownBox(icon);
            EXPECT_TRUE(holds(cardBox, cell)) << where << " icon " << i;
            // Only earlier cells are compared, which tests each pair once.
            for (const engine::Rect& other : cells)
                EXPECT_FALSE(other.intersectsRect(cell)) << where << " icon " << i;
            cells.push_back(cell);
            for (const char* name : {"MainSprite", "FilterSprite"}) {
                auto* picture = dynamic_cast<engine::Sprite*>(icon->findChildRecursive(name));
                if (!picture || !picture->getSpriteFrame())
                    continue;
                const engine::Rect box = drawnBox(picture);
                EXPECT_TRUE(holds(cell, box))
                    << where << " icon " << i << " " << name << ": " << box.getMinX() << ".." << box.getMaxX() << " x "
                    << box.getMinY() << ".." << box.getMaxY() << " leaves its cell " << cell.getMinX() << ".."
                    << cell.getMaxX() << " x " << cell.getMinY() << ".." << cell.getMaxY();
            }
        }
        return static_cast<int>(cells.size());
    }
};

TEST_F(SpotCardTest, EveryPictureOnEverySpotsCardStaysInItsCell)
{
    int friendsSeen = 0;
    for (const engine::Variant& spot : gameData->getSpots()) {
        const int spotId = engine::lookup(spot.asMap(), "id").asInt();
        // The spot is set before the scene is built, and the new scene ensures that the card found
        // below is not the one left open for the previous spot.
        userData->setFishingSpot(spotId);
        enterMainScene();
        tap(centreOf(mainScene->getMainLayout()->findChildRecursive("SpotInfoButton")));
        auto* card = dynamic_cast<SpotInfoLayer*>(mainScene->getChildByName("SpotInfoPop"));
        ASSERT_NE(card, nullptr);
        stepUndrawn(2.0); // the opening timeline: the card at its full size
        for (bool friends : {false, true}) {
            if (friends)
                tap(centreOf(card->findChildRecursive("FriendTabButton")));
            const std::string tab = friends ? "friends" : "cats";
            // Rounds up to whole pages of nine, read after the tab change so that it fits the open
            // tab: 9 ids give 17 / 9 = 1 page, 10 give 18 / 9 = 2. An empty tab gives 0, raised to
            // 1 so that its page is still checked.
            const int pages = std::max<int>(1, (static_cast<int>(card->getAllIds().size()) + 8) / 9);
            for (int page = 0; page < pages; ++page) {
                const int seen = checkPage(card, "spot " + std::to_string(spotId) + " " + tab + " page " +
                                                     std::to_string(page + 1));
                if (friends)
                    friendsSeen += seen;
                card->next(nullptr);
            }
        }
        if (spotId == 1)
            shoot("spot-card-friends.png");
    }
    // Without this the friends half could pass having looked at no icon, since a page with none
    // visible raises no failure.
    EXPECT_GT(friendsSeen, 0);
}

} // namespace
