#include "menu/HelpHouseLayer.h"

#include "app/Audio.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>

#include <cstdlib>

namespace {

engine::Node* makeHelpHouseLayer()
{
    return HelpHouseLayer::create();
}

} // namespace

HelpHouseLayer* HelpHouseLayer::create()
{
    return engine::createObject<HelpHouseLayer>();
}

void HelpHouseLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("HelpHouseLayerReader", &makeHelpHouseLayer);
}

engine::ui::Widget::ClickCallback HelpHouseLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

void HelpHouseLayer::close(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    Callback callback = m_callback;
    delayClose();
    if (callback)
        callback();
}
