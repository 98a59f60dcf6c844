/*
 * Plays a birth as a chain of timed actions. showCat() places the mother and starts showText(),
 * which is called again after each line until m_textIndex passes the last one and then hands over
 * to showKitty(). Taps are ignored until m_active is set at the end of that chain. The tap reads
 * the callback, runs it and removes the layer, so the callback has to be set before then.
 */
#include "house/KittyBirthLayer.h"

#include "app/Audio.h"
#include "app/CSUtils.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "house/HouseCatSprite.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/core/Log.h>
#include <engine/render/Sprite.h>
#include <engine/ui/Text.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kKittyBelowLight = 50.0f;

// The world rectangle of a node's content.
engine::Rect worldBox(const engine::Node* node)
{
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2());
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    // A negative scale on the node or a parent swaps the corners, so the smaller coordinates and
    // absolute differences keep the size positive. Two opposite corners describe the box only
    // while the node is not rotated.
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The world rectangle the suspense lines take, or an empty one.
engine::Rect linesBox(engine::Node* textNode)
{
    engine::Rect box;
    bool any = false;
    for (int i = 1; i <= KittyBirthLayer::kSuspenseLineCount; ++i) {
        const engine::Node* line = textNode->getChildByName("Text" + std::to_string(i));
        if (!line)
            continue;
        // The first line found replaces the default rectangle instead of joining it, which would
        // otherwise stretch the union towards a place where no line is.
        box = any ? box.unionWithRect(worldBox(line)) : worldBox(line);
        any = true;
    }
    return box;
}

void setText(engine::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<engine::ui::Text*>(node)) {
        label->setFontName(CSUtils::getDefaultFontName());
        label->setString(text);
    }
}

} // namespace

KittyBirthLayer* KittyBirthLayer::create()
{
    return engine::createObject<KittyBirthLayer>();
}

engine::Node* KittyBirthLayer::createForReader()
{
    return create();
}

engine::ui::Widget::ClickCallback KittyBirthLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref* sender) { onClick(sender); };
    return {};
}

void KittyBirthLayer::showCat(int catId, const engine::Vec2& worldPosition)
{
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(catId);
    if (record.empty())
        return;
    m_catId = catId;
    engine::Node* panel = getChildByName("Panel");
    if (!panel) {
        engine::log("house: \"%s\" has no \"Panel\"; the mother is not shown", kLayoutName);
        panel = this;
    }
    HouseCatSprite* cat = HouseCatSprite::createWithSpriteFrameName(tama::GameData::getCatImageName(record));
    cat->setName("CAT");
    // The anchor at the bottom centre puts the feet on the given position and keeps them there
    // while the scale pulses between 0.98 and 1.02.
    cat->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    cat->setPosition(panel->convertToNodeSpace(worldPosition));
    cat->setCatId(catId);
    panel->addChild(cat);
    cat->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.98f), engine::ScaleTo::create(0.5f, 1.02f))));
    // Measured only after addChild(), because the mother's world rectangle depends on her parent's
    // transform.
    placeLinesBesides(cat);
    m_textIndex = 1;
    showText();
}

void KittyBirthLayer::placeLinesBesides(const engine::Node* cat)
{
    // The mother stands where she stood in the tank; when that is where the lines are, they
    // move down to the lower half of the panel, unless she would hide them there too.
    engine::Node* textNode = getChildByName("TextNode");
    if (!textNode || !cat)
        return;
    const engine::Rect catBox = worldBox(cat);
    const engine::Rect upper = linesBox(textNode);
    engine::Rect lower = upper;
    lower.origin.y -= kLinesShift;
    // With lines from y 600 to 800, the shifted box spans 190 to 390: a mother from 550 to 750
    // moves them, while one from 300 to 700 would cover both places and leaves them where they
    // are.
    if (upper.intersectsRect(catBox) && !lower.intersectsRect(catBox))
        textNode->setPositionY(textNode->getPositionY() - kLinesShift);
}

void KittyBirthLayer::showText()
{
    if (m_textIndex > kSuspenseLineCount) {
        showKitty();
        return;
    }
    engine::Node* textNode = getChildByName("TextNode");
    engine::Node* text = textNode ? textNode->getChildByName("Text" + std::to_string(m_textIndex)) : nullptr;
    const int textId = kBirthTextId + m_textIndex;
    // Advanced before anything else can call showText() again, so each call handles one line:
    // index 1 shows "Text1" with text id 24 and leaves 2 for the next call.
    ++m_textIndex;
    if (!text) {
        engine::log("house: \"%s\" has no \"TextNode/Text%d\"", kLayoutName, m_textIndex - 1);
        // A missing line is skipped at once; the index has already moved on, so the recursion ends
        // in showKitty() at the latest after the last line.
        showText();
        return;
    }
    setText(text, Localization::getText(textId));
    text->setOpacity(0);
    text->setVisible(true);
    // Each line fades in for one second and holds for one before the next starts, so three lines
    // take about six seconds. Earlier lines stay visible until showKitty() hides their parent.
    text->runAction(engine::Sequence::create(engine::FadeIn::create(1.0f), engine::DelayTime::create(1.0f),
                                             engine::CallFunc::create([this]() { showText(); })));
}

void KittyBirthLayer::showKitty()
{
    if (engine::Node* textNode = getChildByName("TextNode"))
        textNode->setVisible(false);
    engine::Node* kittyNode = getChildByName("KittyNode");
    if (!kittyNode) {
        engine::log("house: \"%s\" has no \"KittyNode\"; the layer closes on the next tap", kLayoutName);
        // No light sequence will run on this path, so the layer is made tappable here; otherwise
        // it could not be closed by a tap.
        m_active = true;
        return;
    }
    kittyNode->setVisible(true);
    setText(kittyNode->getChildByName("DetailText"), Localization::getText(kBirthTextId));

    engine::Node* light = kittyNode->getChildByName("LightSprite");
    const engine::Vec2 lightPosition = light ? light->getPosition() : engine::Vec2();
    char frame[64];
    // The picture is chosen by the mother's cat id: id 7 gives "birth_coneko7.png".
    std::snprintf(frame, sizeof(frame), "birth_coneko%d.png", m_catId);
    engine::Sprite* kitty = engine::Sprite::createWithSpriteFrameName(frame);
    kitty->setName("Kitty");
    kitty->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    kitty->setPosition(lightPosition.x, lightPosition.y - kKittyBelowLight);
    kittyNode->addChild(kitty);

    if (!light) {
        // Without the light, the kitty stands relative to the node's origin and taps are accepted
        // immediately.
        m_active = true;
        return;
    }
    light->setOpacity(0);
    light->setVisible(true);
    // Taps are accepted about 0.6 seconds after the light starts to fade in.
    light->runAction(engine::Sequence::create(
        engine::FadeIn::create(0.1f),
        engine::CallFunc::create([]() { tama::Audio::getInstance()->playEffect("login_bonus.mp3"); }),
        engine::DelayTime::create(0.5f), engine::CallFunc::create([this]() { m_active = true; })));
    // The endless turn is a separate action because a sequence would never get past it; at 90
    // degrees in 3 seconds, a full turn takes 12.
    light->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, 90.0f)));
}

void KittyBirthLayer::onClick(engine::Ref*)
{
    if (!m_active)
        return;
    // Cleared before the callback so that a further click cannot run it twice.
    m_active = false;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    setName(kClosingName);
    // The callback may start the next birth on the same scene; this layer stays alive until
    // it has removed itself.
    engine::RefPtr<KittyBirthLayer> self(this);
    if (m_callback)
        m_callback(m_catId);
    removeFromParent();
}
