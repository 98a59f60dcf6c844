/*
 * Shows one cat with a line of text and waits for a tap. showCat swaps in the new cat, then sets
 * the text through showNotice and restarts the light; onClick fades the layer out, hides it and
 * calls the owner's callback. The layout's text node is replaced once by a label, whose original
 * sizes are kept in the members so that each later text is scaled from them. The layer is never
 * removed here, so the owner can fill and show it again.
 */
#include "house/NoticeNewCatLayer.h"

#include "app/Audio.h"
#include "app/CSUtils.h"
#include "data/GameData.h"
#include "house/HouseCatSprite.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>

namespace {

constexpr engine::Color4B kTextColor(0, 0, 0, 255);
// The label's lines are this much taller than its font.
constexpr float kLineGap = 10.0f;
constexpr float kLongTextScale = 0.9f;

} // namespace

NoticeNewCatLayer* NoticeNewCatLayer::create()
{
    return engine::createObject<NoticeNewCatLayer>();
}

engine::Node* NoticeNewCatLayer::createForReader()
{
    return create();
}

engine::ui::Widget::ClickCallback NoticeNewCatLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref* sender) { onClick(sender); };
    return {};
}

void NoticeNewCatLayer::onEnter()
{
    tama::TamaLayer::onEnter();
    // Makes the label on entering, so the layout's own text is already replaced when the first
    // notice comes.
    detailLabel();
}

engine::Label* NoticeNewCatLayer::detailLabel()
{
    engine::Node* kittyNode = getChildByName("KittyNode");
    engine::Node* node = kittyNode ? kittyNode->getChildByName("DetailText") : nullptr;
    if (auto* label = dynamic_cast<engine::Label*>(node))
        return label;
    auto* text = dynamic_cast<engine::ui::Text*>(node);
    if (!text)
        return nullptr;
    // The sizes have to be read before replaceLabel takes the layout's text away. Later calls find
    // the label and return above, so these values are set once.
    m_baseFontSize = text->getFontSize();
    m_baseLineHeight = m_baseFontSize + kLineGap;
    return CSUtils::replaceLabel(text, kTextColor, m_baseLineHeight, CSUtils::kReplacedLabelExtraWidth);
}

void NoticeNewCatLayer::showCat(const engine::VariantMap& catRecord, const std::string& text)
{
    // A reused notice shows only the cat it announces now.
    while (engine::Node* previous = getChildByName("CAT"))
        removeChild(previous);
    HouseCatSprite* cat = HouseCatSprite::createWithSpriteFrameName(tama::GameData::getCatImageName(catRecord));
    cat->setName("CAT");
    // The anchor is the middle of the bottom edge, so the cat stands on the mark instead of being
    // centred on it.
    cat->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    if (engine::Node* mark = getChildByName("CatNode"))
        cat->setPosition(mark->getPosition());
    cat->setCatId(engine::lookup(catRecord, "id").asInt());
    addChild(cat);
    cat->startAnimation();
    showNotice(text);
    showLightAnimation();
    m_active = true;
}

void NoticeNewCatLayer::showNotice(const std::string& text)
{
    engine::Label* label = detailLabel();
    if (!label)
        return;
    // Measured from the layout's size, not the last text's: a reused notice never shrinks twice.
    const float scale = text.size() > kLongTextBytes ? kLongTextScale : 1.0f;
    label->setFontFile(CSUtils::getDefaultFontName());
    // The limit counts bytes, not characters: 34 characters of 3 bytes each make 102 and count as
    // long. A layout font size of 30 then gives a font of 27 and lines of 36 instead of 30 and 40.
    label->setFontSize(m_baseFontSize * scale);
    label->setLineHeight(m_baseLineHeight * scale);
    label->setString(text);
}

void NoticeNewCatLayer::showLightAnimation()
{
    engine::Node* kittyNode = getChildByName("KittyNode");
    engine::Node* light = kittyNode ? kittyNode->getChildByName("LightSprite") : nullptr;
    if (!light)
        return;
    // Without this, each reuse would add another endless turn to the one still running, and the
    // light would spin faster with every notice.
    light->stopAllActions();
    light->setOpacity(0);
    light->runAction(engine::Sequence::create(
        engine::FadeIn::create(0.1f),
        engine::CallFunc::create([]() { tama::Audio::getInstance()->playEffect("login_bonus.mp3"); }),
        engine::DelayTime::create(0.5f), engine::CallFunc::create([this]() { m_active = true; })));
    // Runs beside the sequence above because an endless action would never let a following step
    // start. One full turn takes 12 s.
    light->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, 90.0f)));
}

void NoticeNewCatLayer::onClick(engine::Ref*)
{
    if (!m_active)
        return;
    m_active = false;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    // The callback comes 0.3 s after the tap, with the opacity already restored. The layer is
    // still hidden at that point and showCat does not change that, so the owner has to make it
    // visible for the next cat.
    runAction(engine::Sequence::create(engine::FadeOut::create(0.2f), engine::DelayTime::create(0.1f),
                                       engine::Hide::create(), engine::CallFunc::create([this]() {
                                           // Shown again by the owner: fully opaque.
                                           setOpacity(255);
                                           if (m_callback)
                                               m_callback();
                                       })));
}
