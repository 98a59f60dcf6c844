/*
 * Fills the detail popup of one field and keeps its remaining time current while it is open. The
 * field is handed over with setField before the layer enters, because onEnter reads the seed from
 * it and gives up without one. onEnter swaps two layout placeholders for live nodes under the same
 * names, so later lookups by name find the replacements. From then on the field's step callback
 * drives onStep and showDetail, until onExit unhooks it.
 */
#include "field/FieldDetailLayer.h"

#include "app/Audio.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "field/CatIcon.h"
#include "scene/CatSprite.h"
#include "field/FieldSprite.h"

#include <engine/actions/ActionInterval.h>
#include <engine/actions/Animate.h>
#include <engine/actions/ActionComposite.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/AnimationCache.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>

#include <string>

namespace {

constexpr const char* kTitleName = "TitleText";
constexpr const char* kSpriteName = "Sprite";
constexpr const char* kDetailName = "DetailText";
constexpr const char* kNoticeName = "Notice";

engine::Node* makeDetail()
{
    return FieldDetailLayer::create();
}

} // namespace

FieldDetailLayer* FieldDetailLayer::create()
{
    return engine::createObject<FieldDetailLayer>();
}

void FieldDetailLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("FieldDetailLayerReader", &makeDetail);
}

engine::ui::Widget::ClickCallback FieldDetailLayer::onLocateClickCallback(const std::string& callbackName)
{
    // Other callback names get an empty function, so this layer handles only the close button.
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

void FieldDetailLayer::setField(FieldSprite* field)
{
    m_field = field;
    // The callback holds a bare pointer to this layer, so it must not outlive it; onExit takes it
    // back.
    if (m_field)
        m_field->setStepCallback([this](float dt) { onStep(dt); });
}

void FieldDetailLayer::onEnter()
{
    TamaLayer::onEnter();
    // Without a field, an icon, a planted seed or its record, the layer keeps what the layout
    // shows.
    if (!m_field || !m_field->getCatIcon())
        return;
    const int seedId = m_field->getCatIcon()->getSeedId();
    if (seedId <= 0)
        return;
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(seedId);
    if (record.empty())
        return;

    if (auto* title = dynamic_cast<engine::ui::Text*>(findChildRecursive(kTitleName)))
        title->setString(engine::lookup(record, "name").asString());

    engine::Node* old = findChildRecursive(kSpriteName);
    // On a second entry the node found is already the CatSprite made here, and it is used again.
    // Otherwise the layout's node only lends its name, place, scale and drawing order.
    auto* cat = dynamic_cast<CatSprite*>(old);
    if (!cat) {
        cat = CatSprite::create();
        cat->setName(kSpriteName);
        engine::Node* parent = old && old->getParent() ? old->getParent() : this;
        if (old) {
            cat->setPosition(old->getPosition());
            cat->setScale(old->getScaleX(), old->getScaleY());
        }
        // Everything needed from the old node is read before it is removed, since removal may
        // destroy it.
        parent->addChild(cat, old ? old->getLocalZOrder() : 0);
        if (old)
            old->removeFromParent();
    }
    cat->setSpriteFrame(tama::GameData::getCatImageName(record));
    cat->setCatId(seedId);
    cat->startAnimation();

    // The detail line becomes a label of its own: black, line height 35.
    engine::Node* placeholder = findChildRecursive(kDetailName);
    // A Label here means an earlier entry has already made the swap.
    if (placeholder && !dynamic_cast<engine::Label*>(placeholder)) {
        float fontSize = engine::Label::kDefaultFontSize;
        std::string fontName;
        engine::Size area = placeholder->getContentSize();
        if (auto* text = dynamic_cast<engine::ui::Text*>(placeholder)) {
            fontSize = text->getFontSize();
            fontName = text->getFontName();
            // A text area without a width says nothing about wrapping, so the node's content size
            // is used in its place.
            if (text->getTextAreaSize().width > 0.0f)
                area = text->getTextAreaSize();
        }
        engine::Label* label = engine::Label::createWithTTF("", fontName, fontSize);
        label->setName(kDetailName);
        label->setTextColor(engine::Color4B(0, 0, 0, 255));
        label->setLineHeight(kDetailLineHeight);
        label->setDimensions(area.width, 0.0f);
        label->setHorizontalAlignment(engine::TextHAlignment::Center);
        label->setAnchorPoint(placeholder->getAnchorPoint());
        label->setPosition(placeholder->getPosition());
        engine::Node* parent = placeholder->getParent();
        parent->addChild(label, placeholder->getLocalZOrder());
        // With the placeholder gone, the name leads to the label alone, which showDetail relies on
        // when it looks for it.
        placeholder->removeFromParent();
    }
    // Sets the text at once; otherwise the label would stay empty until the field's next step.
    showDetail();
}

void FieldDetailLayer::showDetail()
{
    if (!m_field)
        return;
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(m_field->getCatIcon()->getSeedId());
    const std::string detail = getDetail(record);
    if (auto* label = dynamic_cast<engine::Label*>(findChildRecursive(kDetailName)))
        label->setString(detail);
}

void FieldDetailLayer::onExit()
{
    // The field can live longer than this layer, and a step after that would call into a destroyed
    // object.
    if (m_field)
        m_field->setStepCallback({});
    TamaLayer::onExit();
}

std::string FieldDetailLayer::getDetail(const engine::VariantMap& /*catRecord*/)
{
    if (!m_field || m_field->getCatIcon()->getSeedId() <= 0)
        return {};
    // Read from the icon on each call, so the text follows the countdown without a copy kept here.
    const int atmosphere = m_field->getCatIcon()->getAtmosphere();
    if (atmosphere > 0)
        return Localization::getFieldDetailNyamori(tama::GameData::getTextFromSeconds(atmosphere));
    // Asking for the text also turns on the notice once the counter is no longer above 0. It
    // happens again on each later step, which setNoticeVisible lets pass without effect.
    setNoticeVisible(true);
    return Localization::getText(9);
}

void FieldDetailLayer::onStep(float /*dt*/)
{
    // Once the seed is gone the last text stays, rather than being replaced by an empty one.
    if (m_field && m_field->getCatIcon()->getSeedId() > 0)
        showDetail();
}

void FieldDetailLayer::setNoticeVisible(bool visible)
{
    engine::Node* notice = findChildRecursive(kNoticeName);
    // Leaving when nothing changes keeps repeated calls from starting another endless animation on
    // the same node.
    if (!notice || notice->isVisible() == visible)
        return;
    notice->setVisible(visible);
    if (!visible) {
        // The animation repeats forever, so it has to be stopped by hand when the notice is
        // hidden.
        notice->stopAllActions();
        return;
    }
    if (engine::Animation* animation = engine::AnimationCache::getInstance().getAnimation("lure_notice"))
        notice->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

void FieldDetailLayer::close(engine::Ref* /*sender*/)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    // Comes last because removal can destroy this layer; leaving the scene also runs onExit, which
    // unhooks the step callback.
    removeFromParent();
}
