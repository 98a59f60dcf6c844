#include "menu/SettingLayer.h"

#include "app/Audio.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>

#include <cstdlib>

namespace {

engine::Node* makeSettingLayer()
{
    return SettingLayer::create();
}

} // namespace

SettingLayer* SettingLayer::create()
{
    return engine::createObject<SettingLayer>();
}

void SettingLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("SettingLayerReader", &makeSettingLayer);
}

engine::ui::Widget::ClickCallback SettingLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

void SettingLayer::close(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    Callback callback = m_callback;
    delayClose();
    if (callback)
        callback();
}
