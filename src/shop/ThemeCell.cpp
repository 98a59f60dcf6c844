/*
 * Draws one theme's banner in either its unlocked or its locked look and passes taps on. showTheme
 * does the drawing and may be called again and again on the same cell, so it sets every part for
 * both looks and leaves nothing over from the theme before. The cell decides nothing about a
 * tapped banner: it hands itself to the callback, locked or not, and the owner sorts out what
 * follows.
 */
#include "shop/ThemeCell.h"

#include "app/CSUtils.h"
#include "shop/ThemeRules.h"

#include <engine/text/Label.h>

#include <engine/ui/Button.h>
#include <engine/ui/Text.h>

ThemeCell* ThemeCell::create()
{
    return engine::createObject<ThemeCell>();
}

engine::ui::Widget::ClickCallback ThemeCell::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onBannerClick")
        return [this](engine::Ref* sender) { onBannerClick(sender); };
    if (callbackName == "onInfoClick")
        return [this](engine::Ref* sender) { onInfoClick(sender); };
    if (callbackName == "onInfoPanelClick")
        return [this](engine::Ref* sender) { onInfoPanelClick(sender); };
    return nullptr;
}

void ThemeCell::onEnter()
{
    tama::TamaLayer::onEnter();
    // The info text wraps over several lines: a label in the player's font, lines font size + 10.
    if (auto* info = dynamic_cast<engine::ui::Text*>(findChildRecursive(kInfoTextName)))
        CSUtils::replaceLabel(info, engine::Color4B(0, 0, 0, 255), info->getFontSize() + kInfoLineGap,
                              CSUtils::kReplacedLabelExtraWidth);
}

// The node named "InfoText" may be the layout's text widget or the label that onEnter puts in its
// place, so both kinds are handled and the text can be set before or after entry.
void ThemeCell::setInfoText(const std::string& text)
{
    engine::Node* info = findChildRecursive(kInfoTextName);
    if (auto* label = dynamic_cast<engine::Label*>(info))
        label->setString(text);
    else if (auto* widget = dynamic_cast<engine::ui::Text*>(info))
        widget->setString(text);
}

std::string ThemeCell::getBannerFrameName(const engine::VariantMap& theme)
{
    return "banner_" + engine::lookup(theme, "filename").asString() + ".png";
}

void ThemeCell::setName(engine::Node* nameText, const std::string& name, float layoutFontSize)
{
    auto* text = dynamic_cast<engine::ui::Text*>(nameText);
    if (!text)
        return;
    text->setString(name);
    // The length is in bytes, not characters. In UTF-8 a name of seven characters of three bytes
    // is 21 and keeps its size; eight make 24, and a layout size of 30 becomes 27.
    text->setFontSize(name.size() > kLongNameBytes ? layoutFontSize * 0.9f : layoutFontSize);
}

void ThemeCell::showTheme(const engine::VariantMap& theme, int currentThemeId)
{
    if (theme.empty()) {
        setVisible(false);
        return;
    }
    setVisible(true);
    const bool unlocked = ThemeRules::isUnlocked(theme);
    setInfoText(ThemeRules::getInfoText(theme));
    engine::Node* nameText = findChildRecursive("NameText");
    // The layout's size is read once, before setName can shrink it. Read again after a long name,
    // 27 would pass for the layout's size and the next long name would come out at 24.3.
    if (auto* text = dynamic_cast<engine::ui::Text*>(nameText); text && m_nameFontSize <= 0.0f)
        m_nameFontSize = text->getFontSize();
    auto* banner = dynamic_cast<engine::ui::Button*>(findChildRecursive("BannerButton"));
    engine::Node* marker = findChildRecursive("MarkerSprite");
    if (unlocked) {
        const std::string frame = getBannerFrameName(theme);
        // One picture serves all three button states, so the banner does not change while pressed.
        // Unlocked banners are sprite frames, while the locked picture is a file of its own, hence
        // the different texture types.
        if (banner)
            banner->loadTextures(frame, frame, frame, engine::ui::TextureType::SpriteFrame);
        setName(nameText, engine::lookup(theme, "name").asString(), m_nameFontSize);
        if (marker)
            marker->setVisible(engine::lookup(theme, "id").asInt() == currentThemeId);
    } else {
        if (banner)
            banner->loadTextures(kLockedImage, kLockedImage, kLockedImage, engine::ui::TextureType::File);
        // The name is emptied and the marker hidden, since the cell may have shown an unlocked
        // theme before.
        setName(nameText, "", m_nameFontSize);
        if (marker)
            marker->setVisible(false);
    }
}

// Without a callback a tap does nothing.
void ThemeCell::onBannerClick(engine::Ref*)
{
    if (m_callback)
        m_callback(this);
}

void ThemeCell::onInfoClick(engine::Ref*)
{
    if (engine::Node* panel = findChildRecursive("InfoPanel"))
        panel->setVisible(true);
}

void ThemeCell::onInfoPanelClick(engine::Ref*)
{
    if (engine::Node* panel = findChildRecursive("InfoPanel"))
        panel->setVisible(false);
}
