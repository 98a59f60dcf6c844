/*
 * Fills one page of the cat book by overriding steps of FriendDetailLayer. The base's onEnter asks
 * getSelectedRecord for the cat whose id UserData remembers, then runs showData, which calls back
 * into the frame, photo, depth, number and description steps here before the kitty's balloon is
 * set up. The record travels as a map, while the catch count, photo and level are looked up in
 * UserData by its id. The remembered id is read again when the balloon is tapped and stays set on
 * close, so the list can reopen at this cat.
 */
#include "catalogue/CatDetailLayer.h"

#include "app/Audio.h"
#include "scene/SceneFlow.h"
#include "catalogue/CatsScene.h"
#include "catalogue/EcologyRules.h"
#include "catalogue/EcologyTexts.h"
#include "catalogue/KittyDetailLayer.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/Texture2D.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/Director.h>
#include <engine/scene/TransitionFade.h>
#include <engine/ui/Text.h>

#include <algorithm>

namespace {

engine::Node* makeLayer()
{
    return CatDetailLayer::create();
}

int intOf(const engine::VariantMap& record, const char* key)
{
    auto found = record.find(key);
    return found == record.end() ? 0 : found->second.asInt();
}

} // namespace

CatDetailLayer* CatDetailLayer::create()
{
    return engine::createObject<CatDetailLayer>();
}

void CatDetailLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(kReaderName, &makeLayer);
}

engine::ui::Widget::ClickCallback CatDetailLayer::onLocateClickCallback(const std::string& callbackName)
{
    // Only the kitty's tap is added; the base answers "close" with a call to the virtual close,
    // which lands in the override below.
    if (callbackName == "showKitty")
        return [this](engine::Ref* sender) { showKitty(sender); };
    return FriendDetailLayer::onLocateClickCallback(callbackName);
}

// With no cat chosen (id below 1) the map is empty, and the base's onEnter then skips showData and
// leaves the layout as built.
engine::VariantMap CatDetailLayer::getSelectedRecord() const
{
    const int id = tama::UserData::getInstance()->getSelectedEcologyCatId();
    return id >= 1 ? tama::GameData::getInstance()->getCatData(id) : engine::VariantMap();
}

void CatDetailLayer::showData(const engine::VariantMap& record)
{
    FriendDetailLayer::showData(record);
    updateKittyButton(intOf(record, "id"));
}

void CatDetailLayer::updateFrame(int rank)
{
    if (auto* frame = dynamic_cast<engine::Sprite*>(getChildByName("FrameSprite")))
        frame->setTexture(EcologyRules::getCatFrameTexture(rank));
}

void CatDetailLayer::showPhoto(const engine::VariantMap& record)
{
    bool isBest = false;
    const std::string photo = tama::UserData::getInstance()->getPhotoName(intOf(record, "id"), &isBest);
    engine::Node* frame = getChildByName("FrameSprite");
    auto* main = dynamic_cast<engine::Sprite*>(frame ? frame->getChildByName("MainSprite") : nullptr);
    engine::Texture2D* texture = photo.empty() ? nullptr : engine::TextureCache::getInstance().addImage(photo);
    // The window is measured before the texture and its rectangle are swapped, because the scale
    // below has to rest on the size the layout gave the sprite.
    if (main && texture) {
        // A photo is a whole screen: shown in the picture's window at the size of the cat's picture.
        const engine::Size window = main->getContentSize();
        main->setTexture(texture);
        main->setTextureRect(engine::Rect(engine::Vec2(), texture->getContentSize()));
        const engine::Size size = texture->getContentSize();
        // The smaller ratio fits the whole photo inside the window and keeps its proportions: a
        // 640 by 1136 photo in a 300 by 400 window gets min(0.469, 0.352) = 0.352. A zero side
        // skips the scaling, which would otherwise divide by zero or shrink the photo to nothing.
        if (size.width > 0.0f && size.height > 0.0f && window.width > 0.0f && window.height > 0.0f)
            main->setScale(std::min(window.width / size.width, window.height / size.height));
    } else {
        // This matters when the photo loaded but the sprite is missing: texture is set then, so
        // only this reset keeps the best-shot mark hidden.
        isBest = false;
        showMainFrame(tama::GameData::getCatImageName(record));
    }
    engine::Node* best = frame ? frame->getChildByName("BestShotText") : nullptr;
    if (auto* text = dynamic_cast<engine::ui::Text*>(best))
        text->setString(EcologyTexts::getBestShot());
    if (best)
        best->setVisible(texture && isBest);
}

void CatDetailLayer::showDepth(const engine::VariantMap& record)
{
    // A cat's depth is whole metres, written with its unit as the friends' depths and the
    // tank's scale are.
    engine::VariantMap shown = record;
    // The text goes into a copy, since the record is const and the base prints whatever stands
    // under "depth". Without a depth the copy is unchanged and the base empties the label.
    if (auto depth = record.find("depth"); depth != record.end())
        shown["depth"] = engine::Variant(Localization::getCatDetailDepth(depth->second.asInt()));
    FriendDetailLayer::showDepth(shown);
}

int CatDetailLayer::getNumber(int id)
{
    return tama::UserData::getInstance()->getCatCropNumber(id);
}

std::string CatDetailLayer::getNumberText(int n)
{
    return Localization::getCatCount(n);
}

void CatDetailLayer::showDetail(const engine::VariantMap& record)
{
    // A missing character text still leaves the line break, so the companion stays on the second
    // line.
    auto character = record.find("character");
    setDetailText((character == record.end() ? std::string() : character->second.asString()) + "\n" +
                  Localization::getCloseCatDetail(EcologyRules::getCloseCatName(record)));
}

void CatDetailLayer::updateKittyButton(int id)
{
    engine::Node* button = getChildByName("KittyButton");
    auto* sprite = dynamic_cast<engine::Sprite*>(getChildByName("KittySprite"));
    const bool hasKitty = tama::UserData::getInstance()->getCatLevel(id) > 1;
    if (button)
        button->setVisible(hasKitty);
    if (!sprite)
        return;
    sprite->setVisible(hasKitty);
    // Cat 12 uses "husen_coneko12.png". When that frame is not in the cache, the sprite is still
    // shown, with the picture it already had.
    const std::string frame = "husen_coneko" + std::to_string(id) + ".png";
    if (hasKitty && engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame))
        sprite->setSpriteFrame(frame);
}

void CatDetailLayer::showKitty(engine::Ref* /*sender*/)
{
    const int id = tama::UserData::getInstance()->getSelectedEcologyCatId();
    // An open card is found by the name given to it below, so a second tap neither adds another
    // card nor plays the sound.
    if (id < 1 || getChildByName(kKittyName))
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    KittyDetailLayer::registerReader();
    auto* kitty = dynamic_cast<KittyDetailLayer*>(engine::LayoutLoader::getInstance().createNode(KittyDetailLayer::kLayoutName));
    if (!kitty)
        return;
    kitty->setName(kKittyName);
    addChild(kitty, kKittyZOrder);
    kitty->showCat(id);
}

void CatDetailLayer::close(engine::Ref* /*sender*/)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::Cats));
}
