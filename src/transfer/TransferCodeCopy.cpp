/*
 * Puts a copy button and a key listener on a popup, and both lead to the same copy step. That step
 * writes the clipboard, plays a sound and shows a short text that removes itself. Button and text
 * are found again by their names in the popup, so each is replaced and never doubled.
 */
#include "transfer/TransferCodeCopy.h"

#include "app/Audio.h"
#include "app/CSUtils.h"
#include "app/DesktopNotices.h"
#include "data/UserData.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/app/Clipboard.h>
#include <engine/app/GLView.h>
#include <engine/events/EventDispatcher.h>
#include <engine/events/EventListenerCustom.h>
#include <engine/scene/Director.h>
#include <engine/scene/LayerColor.h>
#include <engine/ui/Button.h>
#include <engine/ui/Text.h>

namespace {

constexpr float kButtonWidth = 120.0f;
constexpr float kButtonHeight = 52.0f;
constexpr float kFontSize = 26.0f;
constexpr float kFadeSeconds = 0.3f;

int language()
{
    return tama::UserData::getInstance()->getLanguageCode();
}

} // namespace

std::string TransferCodeCopy::clipboardText(const std::string& code, const std::string& number)
{
    // One space parts the two: "AB12" and "34" give "AB12 34".
    return code + " " + number;
}

engine::ui::Button* TransferCodeCopy::attach(engine::Node* popup, const std::string& code, const std::string& number,
                                             const engine::Vec2& centre)
{
    // The result is null here, so a caller that uses the button has to check it.
    if (!popup || code.empty() || number.empty())
        return nullptr;
    // The old button takes its key listener with it, so one Ctrl+C does not copy twice.
    if (engine::Node* old = popup->getChildByName(kButtonName))
        old->removeFromParent();
    engine::ui::Button* button = engine::ui::Button::create();
    button->setName(kButtonName);
    button->setContentSize(engine::Size(kButtonWidth, kButtonHeight));
    button->setPosition(centre);
    engine::LayerColor* face = engine::LayerColor::create(engine::Color4B(120, 190, 90, 255), kButtonWidth, kButtonHeight);
    // The negative order draws the coloured face behind the button's title.
    button->addChild(face, -1);
    button->setTitleFontName(CSUtils::getFontNameForLanguage(language()));
    button->setTitleFontSize(kFontSize);
    button->setTitleColor(engine::Color3B(255, 255, 255));
    button->setTitleText(DesktopNotices::copyLabel(language()));
    // Both strings are captured by value, because the references end with this call and the click
    // comes later.
    button->addClickEventListener([code, number](engine::Ref* sender) {
        copy(static_cast<engine::ui::Button*>(sender), code, number);
    });
    // Ctrl+C while the popup is on screen (the listener goes with the button).
    engine::EventListenerCustom* keys = engine::EventListenerCustom::create(
        engine::GLView::kCopyKeyEvent, [button, code, number](engine::EventCustom*) { copy(button, code, number); });
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, button);
    popup->addChild(button, 10);
    return button;
}

void TransferCodeCopy::copy(engine::ui::Button* button, const std::string& code, const std::string& number)
{
    // The clipboard is written first, so a button without a parent still copies and only the
    // feedback is left out.
    engine::Clipboard::setText(clipboardText(code, number));
    tama::Audio::getInstance()->playEffect("decision.mp3");
    engine::Node* popup = button->getParent();
    if (!popup)
        return;
    // Copying again before the last text has gone replaces it, and the display time starts anew.
    if (engine::Node* old = popup->getChildByName(kFeedbackName))
        old->removeFromParent();
    engine::ui::Text* copied =
        engine::ui::Text::create(DesktopNotices::copiedText(language()), CSUtils::getFontNameForLanguage(language()), kFontSize);
    copied->setName(kFeedbackName);
    copied->setTextColor(engine::Color4B(80, 140, 60, 255));
    // To the right of the button, clear of the texts above.
    copied->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    // The text starts 120 / 2 + 12 = 72 points right of the button's position.
    copied->setPosition(button->getPosition() + engine::Vec2(kButtonWidth / 2 + 12.0f, 0.0f));
    popup->addChild(copied, 10);
    // It stays 1.2 s, fades for 0.3 s and then leaves the popup by itself.
    copied->runAction(engine::Sequence::create(engine::DelayTime::create(kFeedbackSeconds),
                                               engine::FadeOut::create(kFadeSeconds), engine::RemoveSelf::create()));
}
