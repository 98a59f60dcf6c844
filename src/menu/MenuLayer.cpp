#include "menu/MenuLayer.h"

#include "album/AlbumScene.h"
#include "app/Audio.h"
#include "app/SceneFlow.h"
#include "catalogue/CatsScene.h"
#include "catalogue/FriendScene.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>

#include <cstdlib>

namespace {

engine::Node* makeMenuLayer()
{
    return MenuLayer::create();
}

} // namespace

MenuLayer* MenuLayer::create()
{
    return engine::createObject<MenuLayer>();
}

void MenuLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("MenuLayerReader", &makeMenuLayer);
}

engine::ui::Widget::ClickCallback MenuLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref* sender) { onClick(sender); };
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    if (callbackName == "showAlbums")
        return [this](engine::Ref* sender) { showAlbums(sender); };
    if (callbackName == "showCats")
        return [this](engine::Ref* sender) { showCats(sender); };
    if (callbackName == "showFriends")
        return [this](engine::Ref* sender) { showFriends(sender); };
    return {};
}

void MenuLayer::onClick(engine::Ref* sender)
{
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node || isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    const int item = std::atoi(node->getUserData().c_str());
    Callback callback = m_callback;
    delayClose();
    if (callback)
        callback(item);
}

void MenuLayer::showAlbums(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    delayClose();
    SceneFlow::replaceWithFade(AlbumScene::createScene());
}

void MenuLayer::showCats(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    delayClose();
    SceneFlow::replaceWithFade(CatsScene::createScene());
}

void MenuLayer::showFriends(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    delayClose();
    SceneFlow::replaceWithFade(FriendScene::createScene());
}

void MenuLayer::close(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    delayClose();
}
