#include "menu/HelpLayer.h"

#include "app/Audio.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>

#include <cstdlib>

namespace {

engine::Node* makeHelpLayer()
{
    return HelpLayer::create();
}

} // namespace

HelpLayer* HelpLayer::create()
{
    return engine::createObject<HelpLayer>();
}

void HelpLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("HelpLayerReader", &makeHelpLayer);
}

engine::ui::Widget::ClickCallback HelpLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

void HelpLayer::close(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    tama::UserData::getInstance()->setTutorialDone(true);
    Callback callback = m_callback;
    delayClose();
    if (callback)
        callback();
}
