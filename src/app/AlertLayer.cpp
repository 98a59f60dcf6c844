/*
 * Shows a message popup built from a layout and lets it close once. The static show loads the
 * layout, adds the alert to the parent and then sets the text. Both onEnter and showMessage get
 * their label from messageLabel, which swaps the layout's text widget for a label on first need,
 * so either may run first.
 */
#include "app/AlertLayer.h"

#include "app/Audio.h"
#include "app/CSUtils.h"
#include "app/ConfirmAlertLayer.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>

namespace {

const engine::Color4B kMessageColour(90, 58, 30, 255);

} // namespace

AlertLayer* AlertLayer::create()
{
    return engine::createObject<AlertLayer>();
}

void AlertLayer::registerReaders()
{
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(kReaderName, []() -> engine::Node* { return AlertLayer::create(); });
    loader.registerReader(ConfirmAlertLayer::kReaderName, []() -> engine::Node* { return ConfirmAlertLayer::create(); });
}

AlertLayer* AlertLayer::show(engine::Node* parent, const std::string& message, int zOrder, bool transparentBackdrop)
{
    if (!parent)
        return nullptr;
    registerReaders();
    auto* alert = engine::LayoutLoader::getInstance().createNode<AlertLayer>(kLayoutName);
    if (!alert)
        return nullptr;
    alert->setName(kAlertName);
    parent->addChild(alert, zOrder);
    alert->showMessage(message, transparentBackdrop);
    return alert;
}

engine::Label* AlertLayer::messageLabel()
{
    // The swapped-in label takes over the widget's name but is no ui::Text, so a second search
    // would not find it; the kept pointer has to answer.
    if (m_label)
        return m_label;
    auto* text = dynamic_cast<engine::ui::Text*>(findChildRecursive("MessageText"));
    m_label = CSUtils::replaceLabel(text, kMessageColour, kLineHeight, CSUtils::kReplacedLabelExtraWidth);
    return m_label;
}

void AlertLayer::onEnter()
{
    tama::TamaLayer::onEnter();
    messageLabel();
}

engine::ui::Widget::ClickCallback AlertLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return nullptr;
}

void AlertLayer::showMessage(const std::string& message, bool transparentBackdrop)
{
    m_message = message;
    if (engine::Label* label = messageLabel()) {
        label->setString(message);
        // At exactly 330 bytes the text keeps its full size. Past that, a font size of 26 becomes
        // 20 (20.8 cut to a whole number) and a line height of 40 becomes 32.
        if (message.size() > kLongMessageBytes) {
            label->setFontFile(CSUtils::getDefaultFontName());
            label->setFontSize(static_cast<float>(static_cast<int>(label->getFontSize() * 0.8f)));
            label->setLineHeight(label->getLineHeight() * 0.8f);
        }
    }
    if (transparentBackdrop) {
        if (engine::Node* panel = findChildRecursive("Panel"))
            panel->setOpacity(0);
    }
}

void AlertLayer::close(engine::Ref*)
{
    // A second tap during the closing delay must not repeat the sound or the callback.
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    delayClose();
    if (m_closeCallback)
        m_closeCallback();
}
