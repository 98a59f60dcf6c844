#include "menu/ReviewLayer.h"

#include "app/Audio.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>

#include <cstdlib>

namespace {

engine::Node* makeReviewLayer()
{
    return ReviewLayer::create();
}

} // namespace

ReviewLayer* ReviewLayer::create()
{
    return engine::createObject<ReviewLayer>();
}

void ReviewLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("ReviewLayerReader", &makeReviewLayer);
}

engine::ui::Widget::ClickCallback ReviewLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

void ReviewLayer::close(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    Callback callback = m_callback;
    delayClose();
    if (callback)
        callback();
}
