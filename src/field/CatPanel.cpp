/*
 * Fills one slot of the seed popup and keeps its mark in step with whether the cat can still be
 * sent. Picture, name and stars come from the cat's record, while the opacity comes from the
 * number left in the entry; setHighlight later reads that opacity back instead of the entry. The
 * name goes through a label that replaces the layout's text on first use, so entering the stage
 * and filling the slot can come in either order.
 */
#include "field/CatPanel.h"

#include "app/CSUtils.h"
#include "data/GameData.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>

namespace {

engine::Node* makeCatPanel()
{
    return CatPanel::create();
}

constexpr float kShortNameFontSize = 25.0f;
constexpr float kShortNameLineHeight = 30.0f;
constexpr float kLongNameFontSize = 22.0f;
constexpr float kLongNameLineHeight = 25.0f;
// What the layout's name text becomes when the panel is first shown.
constexpr engine::Color4B kNameColor(0, 0, 0, 255);
constexpr float kNameLineHeight = 25.0f;

} // namespace

CatPanel* CatPanel::create()
{
    return engine::createObject<CatPanel>();
}

void CatPanel::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(kReaderName, &makeCatPanel);
}

void CatPanel::onEnter()
{
    Button::onEnter();
    nameLabel();
}

engine::Label* CatPanel::nameLabel()
{
    engine::Node* node = findChildRecursive("NameText");
    // Once the text has been replaced the cast succeeds and the label is reused, which relies on
    // the new label carrying the name "NameText".
    if (auto* label = dynamic_cast<engine::Label*>(node))
        return label;
    return CSUtils::replaceLabel(dynamic_cast<engine::ui::Text*>(node), kNameColor, kNameLineHeight);
}

void CatPanel::showName(const std::string& text, const std::string& name)
{
    engine::Label* label = nameLabel();
    if (!label)
        return;
    // Counts bytes, not characters: six three-byte characters (18) are set large, seven (21)
    // small.
    const bool isShort = name.size() < kLongNameBytes;
    label->setFontFile(CSUtils::getDefaultFontName());
    label->setFontSize(isShort ? kShortNameFontSize : kLongNameFontSize);
    label->setLineHeight(isShort ? kShortNameLineHeight : kLongNameLineHeight);
    label->setString(text);
}

void CatPanel::showInfo(const engine::VariantMap& entry, bool selected)
{
    const engine::VariantMap record =
        entry.empty() ? engine::VariantMap() : tama::GameData::getInstance()->getCatData(engine::lookup(entry, "id").asInt());
    // Comes before the return, so a slot that held a cat disappears when it is filled again with
    // an empty entry.
    setVisible(!record.empty());
    if (record.empty())
        return;
    if (auto* thumbnail = dynamic_cast<engine::Sprite*>(findChildRecursive("ThumbnailSprite"))) {
        thumbnail->setSpriteFrame(tama::GameData::getCatIconImageName(record, 100));
        thumbnail->setScale(kThumbnailScale);
    }
    const std::string name = tama::GameData::replaceBackslashToEnter(engine::lookup(record, "name2").asString());
    showName(name, name);
    m_rareRank = engine::lookup(record, "rare").asInt();
    if (engine::Node* stars = findChildRecursive("StarNode")) {
        const std::string starImage = tama::GameData::getStarFilename(m_rareRank);
        for (int i = 1; i <= kMaxStars; ++i) {
            auto* star = dynamic_cast<engine::Sprite*>(stars->getChildByName("Star" + std::to_string(i)));
            if (!star)
                continue;
            star->setTexture(starImage);
            star->setVisible(m_rareRank >= i);
        }
    }
    const bool left = engine::lookup(entry, "number").asInt() > 0;
    // Goes past setHighlight because that one tests the opacity, which still belongs to the
    // previous entry until the next line.
    setHighlightVisible(selected && left);
    setOpacity(left ? 255 : kEmptyOpacity);
}

bool CatPanel::isHighlight() const
{
    const engine::Node* highlight = findChildRecursive("HighlightSprite");
    return highlight && highlight->isVisible();
}

void CatPanel::setHighlight(bool highlight)
{
    setHighlightVisible(highlight && getOpacity() >= kHighlightMinOpacity);
}

void CatPanel::setHighlightVisible(bool visible)
{
    if (engine::Node* highlight = findChildRecursive("HighlightSprite"))
        highlight->setVisible(visible);
}
