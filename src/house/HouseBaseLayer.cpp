/*
 * Draws the tank's depth scale from the mark heights that HouseSlotRules gives for the layer's
 * height. initScale builds ticks and labels under one named node inside the background panel, and
 * setScaleVisible later finds that node by the same name. Calling setScaleVisible before initScale
 * therefore has no effect.
 */
#include "house/HouseBaseLayer.h"

#include "app/CSUtils.h"
#include "house/HouseSlotRules.h"

#include <engine/core/Log.h>
#include <engine/render/Sprite.h>
#include <engine/text/Label.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr float kTickX = 4.0f;
constexpr float kLabelX = 27.0f;
constexpr float kLabelFontSize = 20.0f;
constexpr int kScaleZOrder = 10;

} // namespace

HouseBaseLayer* HouseBaseLayer::create()
{
    return engine::createObject<HouseBaseLayer>();
}

void HouseBaseLayer::setScaleVisible(bool visible)
{
    engine::Node* panel = getChildByName(kBackgroundPanelName);
    if (engine::Node* scale = panel ? panel->getChildByName(kScaleNodeName) : nullptr)
        scale->setVisible(visible);
}

void HouseBaseLayer::initScale()
{
    engine::Node* panel = getChildByName(kBackgroundPanelName);
    if (!panel) {
        engine::log("house: the tank layout has no \"%s\"; no depth scale", kBackgroundPanelName);
        return;
    }
    // An earlier scale is removed first, so calling this again after a height change replaces the
    // marks and does not double them.
    if (engine::Node* previous = panel->getChildByName(kScaleNodeName))
        panel->removeChild(previous);
    engine::Node* scale = engine::Node::create();
    scale->setName(kScaleNodeName);
    panel->addChild(scale, kScaleZOrder);

    const std::vector<float> marks = HouseSlotRules::scaleMarkYs(getContentSize().height);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // The first mark, at 0 m, gets a label but no tick.
        if (i > 0) {
            engine::Sprite* tick = engine::Sprite::create("house/mm.png");
            tick->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
            tick->setPosition(kTickX, marks[i]);
            scale->addChild(tick);
        }
        // The depth comes from the index and not from the height. With 5 metres per mark, i = 3
        // gives "15m".
        const std::string text = std::to_string(static_cast<int>(i) * HouseSlotRules::kMetresPerMark) + "m";
        engine::Label* label = engine::Label::createWithTTF(text, CSUtils::getDefaultFontName(), kLabelFontSize);
        label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        label->setPosition(kLabelX, marks[i]);
        scale->addChild(label);
    }
}
