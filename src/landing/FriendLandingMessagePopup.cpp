/*
 * Shows the message in the player's language and passes a tap on to the owner. createFromLayout
 * registers the reader before it loads, because the loader needs it to build this class.
 */
#include "landing/FriendLandingMessagePopup.h"

#include "data/Localization.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/ui/Text.h>

namespace {

engine::Node* makeFriendLandingMessagePopup()
{
    return FriendLandingMessagePopup::create();
}

} // namespace

FriendLandingMessagePopup* FriendLandingMessagePopup::create()
{
    return engine::createObject<FriendLandingMessagePopup>();
}

void FriendLandingMessagePopup::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(kReaderName, &makeFriendLandingMessagePopup);
}

FriendLandingMessagePopup* FriendLandingMessagePopup::createFromLayout()
{
    registerReader();
    return engine::LayoutLoader::getInstance().createNode<FriendLandingMessagePopup>(kLayoutName);
}

void FriendLandingMessagePopup::onEnter()
{
    TamaLayer::onEnter();
    engine::Node* sprite = getChildByName("TextSprite");
    // Done on entering rather than in create, since the children exist only once the layout is
    // loaded. A missing sprite or text is passed over.
    if (auto* text = sprite ? dynamic_cast<engine::ui::Text*>(sprite->getChildByName("MessageText")) : nullptr)
        text->setString(Localization::getFriendComing());
}

engine::ui::Widget::ClickCallback FriendLandingMessagePopup::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref*) {
            // Looked up at the time of the tap, so the owner may set the callback after loading;
            // until then a tap does nothing.
            if (m_tapCallback)
                m_tapCallback();
        };
    return {};
}
