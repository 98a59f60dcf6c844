/*
 * Adapts the paged list of CatsLayer to friends: it supplies the entries, the starting page and
 * the hint, and handles the taps. The friend's id kept in UserData ties the screens together:
 * showDetail stores it before changing scene, getInitialPage turns it into a page on return, and
 * close resets it to 0.
 */
#include "catalogue/FriendLayer.h"

#include "app/Audio.h"
#include "scene/SceneFlow.h"
#include "app/GestureLayer.h"
#include "catalogue/EcologyRules.h"
#include "catalogue/EcologyTexts.h"
#include "catalogue/FriendDetailScene.h"
#include "catalogue/FriendEcologyLayer.h"
#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Director.h>
#include <engine/scene/TransitionFade.h>

namespace {

engine::Node* makeLayer()
{
    return FriendLayer::create();
}

} // namespace

FriendLayer* FriendLayer::create()
{
    return engine::createObject<FriendLayer>();
}

void FriendLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(kReaderName, &makeLayer);
}

void FriendLayer::loadEntries()
{
    m_entries = tama::GameData::getInstance()->getFriends();
    // The cards are FriendEcologyLayer nodes, so the loader has to know their reader before it
    // loads a layout that names it.
    FriendEcologyLayer::registerReader();
}

int FriendLayer::getInitialPage() const
{
    tama::GameData* gameData = tama::GameData::getInstance();
    return EcologyRules::getPageOfOrder(
        gameData->getFriendOrder(tama::UserData::getInstance()->getSelectedEcologyFriendId()));
}

std::string FriendLayer::getListHint() const
{
    return EcologyTexts::getFriendListHint();
}

void FriendLayer::showFrame(int index)
{
    CatsLayer::showFrame(index);
}

void FriendLayer::showDetail(engine::Ref* sender)
{
    if (GestureLayer::consumeSwipedClick(this))
        return;
    const engine::VariantMap entry = getEntryForCard(dynamic_cast<engine::Node*>(sender));
    auto id = entry.find("id");
    if (id == entry.end())
        return;
    tama::UserData* userData = tama::UserData::getInstance();
    // A visit alone isn't enough: a friend with a count of 0 ends here, without sound or scene
    // change.
    if (userData->getFriendNumber(id->second.asInt()) <= 0)
        return;
    // Stored before the scene is made, because the detail page finds its record through the
    // remembered friend.
    userData->setSelectedEcologyFriendId(id->second.asInt());
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::FriendDetail));
}

void FriendLayer::close(engine::Ref* /*sender*/)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    tama::UserData::getInstance()->setSelectedEcologyFriendId(0);
    leaveToLastScene();
}
