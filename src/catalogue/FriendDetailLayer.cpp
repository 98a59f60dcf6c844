/*
 * Fills a detail page from one record, the first time the layer is entered. onEnter adjusts the
 * layout, fetches the record through getSelectedRecord and hands it to showData, which runs the
 * name, frame, stars, photo, depth, number and description steps in turn. Those steps look up
 * their nodes by name and mostly pass over missing ones, so a layout may lack some. Record lookup,
 * frame, photo, counts, texts and close are virtual calls, which is how the cat page reuses the
 * same sequence.
 */
#include "catalogue/FriendDetailLayer.h"

#include "app/Audio.h"
#include "scene/SceneFlow.h"
#include "app/Display.h"
#include "catalogue/CatalogueLabel.h"
#include "catalogue/EcologyRules.h"
#include "catalogue/FriendScene.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/scene/Director.h>
#include <engine/scene/TransitionFade.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>

namespace {

engine::Node* makeLayer()
{
    return FriendDetailLayer::create();
}

// A missing key reads as 0, so callers that must tell "absent" from 0 check the record first, as
// showData does for "rare".
int intOf(const engine::VariantMap& record, const char* key)
{
    auto found = record.find(key);
    return found == record.end() ? 0 : found->second.asInt();
}

std::string textOf(const engine::VariantMap& record, const char* key)
{
    auto found = record.find(key);
    return found == record.end() ? "" : found->second.asString();
}

// The node may be a widget or a label, depending on whether it was replaced. A null node fails
// both casts and is ignored, so callers can pass the result of a failed lookup straight in.
void setText(engine::Node* node, const std::string& text)
{
    if (auto* widget = dynamic_cast<engine::ui::Text*>(node))
        widget->setString(text);
    else if (auto* label = dynamic_cast<engine::Label*>(node))
        label->setString(text);
}

} // namespace

FriendDetailLayer* FriendDetailLayer::create()
{
    return engine::createObject<FriendDetailLayer>();
}

void FriendDetailLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(kReaderName, &makeLayer);
}

engine::ui::Widget::ClickCallback FriendDetailLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

// An id below 1 means nothing is chosen and gives the empty map, on which onEnter shows no data.
engine::VariantMap FriendDetailLayer::getSelectedRecord() const
{
    const int id = tama::UserData::getInstance()->getSelectedEcologyFriendId();
    return id >= 1 ? tama::GameData::getInstance()->getFriendData(id) : engine::VariantMap();
}

void FriendDetailLayer::onEnter()
{
    engine::Layer::onEnter();
    // The page is filled once only. updateRareStars moves the star row on from where it stands, so
    // a second pass would shift it again.
    if (m_shown)
        return;
    m_shown = true;
    adjustPositions();
    const engine::VariantMap record = getSelectedRecord();
    if (!record.empty())
        showData(record);
}

void FriendDetailLayer::adjustPositions()
{
    if (Display::isiOS3p5Inch())
        if (engine::Node* banner = getChildByName("BannerSprite"))
            banner->setVisible(false);
    if (engine::Node* close = getChildByName("CloseButton"))
        Display::adjustPosition(close, true, 0.0f);
}

void FriendDetailLayer::showData(const engine::VariantMap& record)
{
    showName(record);
    // Without a rarity the frame and stars stay as the layout has them; reading the missing key as
    // 0 would hide all the stars.
    if (record.count("rare")) {
        updateFrame(intOf(record, "rare"));
        updateRareStars(intOf(record, "rare"));
    }
    showPhoto(record);
    showDepth(record);
    showNumber(record);
    showDetail(record);
}

void FriendDetailLayer::showName(const engine::VariantMap& record)
{
    const std::string name = textOf(record, "name");
    engine::Node* title = getChildByName("TitleLabel");
    setText(title, name);
    // The length is in bytes, not characters. In UTF-8 a kana or common kanji takes 3 bytes, so 13
    // of them (39 bytes) keep the layout's size and 14 (42 bytes) are set smaller.
    if (name.size() > EcologyRules::kLongNameBytes) {
        if (auto* widget = dynamic_cast<engine::ui::Text*>(title))
            widget->setFontSize(EcologyRules::kLongNameFontSize);
        else if (auto* label = dynamic_cast<engine::Label*>(title))
            label->setFontSize(EcologyRules::kLongNameFontSize);
    }
}

void FriendDetailLayer::updateFrame(int rank)
{
    if (auto* frame = dynamic_cast<engine::Sprite*>(getChildByName("FrameSprite")))
        frame->setTexture(EcologyRules::getFriendFrameTexture(rank));
}

// Shows the stars tagged 1 to n and moves the whole row right to make up for the hidden ones at
// its end. With stars 30 points wide and n = 3, stars 4 and 5 each add 15 + 2, so the row moves 34
// points. A missing star adds nothing.
void FriendDetailLayer::updateRareStars(int n)
{
    engine::Node* stars = getChildByName("RareNode");
    if (!stars)
        return;
    float offset = 0.0f;
    for (int tag = 1; tag <= EcologyRules::kMaxStars; ++tag) {
        auto* star = dynamic_cast<engine::Sprite*>(stars->getChildByTag(tag));
        if (!star)
            continue;
        if (n >= tag) {
            star->setVisible(true);
            // The picture follows the total n, not the star's own tag, so the stars shown all look
            // alike.
            star->setTexture(tama::GameData::getStarFilename(n));
        } else {
            star->setVisible(false);
            offset += star->getContentSize().width * 0.5f + 2.0f;
        }
    }
    stars->setPositionX(stars->getPositionX() + offset);
}

// Also the cat page's fallback when it has no photo to show. A frame missing from the cache is
// logged and the sprite keeps its present picture.
void FriendDetailLayer::showMainFrame(const std::string& frameName)
{
    engine::Node* frame = getChildByName("FrameSprite");
    auto* main = dynamic_cast<engine::Sprite*>(frame ? frame->getChildByName("MainSprite") : nullptr);
    if (!main)
        return;
    if (engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName))
        main->setSpriteFrame(frameName);
    else
        engine::log("ecology: no frame %s for the page picture", frameName.c_str());
}

void FriendDetailLayer::showPhoto(const engine::VariantMap& record)
{
    showMainFrame(tama::GameData::getFriendImageName(record));
}

// The depth is printed as the record holds it; a subclass that wants another form passes in a
// changed record. A missing depth empties the label, so no placeholder from the layout remains.
void FriendDetailLayer::showDepth(const engine::VariantMap& record)
{
    engine::Node* background = getChildByName("DepthBGSprite");
    auto depth = record.find("depth");
    setText(background ? background->getChildByName("DepthLabel") : nullptr,
            depth == record.end() ? "" : depth->second.asString());
}

int FriendDetailLayer::getNumber(int id)
{
    return tama::UserData::getInstance()->getFriendNumber(id);
}

// The count and its wording are separate virtual calls, so a subclass can count something else and
// phrase it differently while this method still finds the label. A record without an id is counted
// as id 0.
void FriendDetailLayer::showNumber(const engine::VariantMap& record)
{
    engine::Node* background = getChildByName("NumberBGSprite");
    setText(background ? background->getChildByName("NumberLabel") : nullptr,
            getNumberText(getNumber(intOf(record, "id"))));
}

std::string FriendDetailLayer::getNumberText(int n)
{
    return Localization::getPartnerCount(n);
}

void FriendDetailLayer::setDetailText(const std::string& text)
{
    // The first call replaces the layout's widget and later ones get the same label back, so the
    // text can be set repeatedly.
    if (engine::Label* label = CatalogueLabel::replace(this, "DetailLabel", kDetailLineHeight))
        label->setString(text);
}

// The character text comes first and the favourite food on the next line. The food's name is empty
// until that food has won the friend over, and Localization words the line from that.
void FriendDetailLayer::showDetail(const engine::VariantMap& record)
{
    setDetailText(textOf(record, "character") + "\n" +
                  Localization::getFriendFavoriteFood(EcologyRules::getKnownFavoriteFoodName(record)));
}

// The chosen friend's id is left as it is; only the sound and the change of scene happen here.
void FriendDetailLayer::close(engine::Ref* /*sender*/)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::Friends));
}
