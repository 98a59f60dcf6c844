#pragma once

#include <engine/core/Variant.h>
#include <engine/ui/Button.h>

#include <string>

namespace engine {
class Label;
} // namespace engine

// One slot of the seed popup: a cat that can go fishing, with its icon ("ThumbnailSprite"), its
// name ("NameText", a label in the player's font once the panel is shown), its rarity stars
// ("StarNode" holding "Star1" … "Star5") and the mark of the chosen slot ("HighlightSprite").
// The panel is the slot's button: its custom property is the slot number 1-4 and its click is
// the popup's "onClick". Made by the layout loader from "main/top_menu/CatPanel.csb" (reader
// "CatPanelReader"), which the popup's layout nests four times. Main thread only.
class CatPanel : public engine::ui::Button {
public:
    static constexpr const char* kReaderName = "CatPanelReader";

    static CatPanel* create();
    // Registers the reader (again is harmless).
    static void registerReader();

    void onEnter() override;

    // Fills the panel from a popup entry ("id" of a cat, "number" left to send): hidden for an
    // empty entry or a cat without a record. A cat with nothing left shows half transparent and
    // cannot be marked chosen.
    virtual void showInfo(const engine::VariantMap& entry, bool selected);
    bool isHighlight() const;
    // Marks the panel chosen; a panel below full opacity (254) never shows the mark.
    void setHighlight(bool highlight);
    // The shown cat's "rare" (0 before any cat was shown).
    int getRareRank() const { return m_rareRank; }

    // Names of fewer bytes than this are set large (three-byte characters count three).
    static constexpr std::size_t kLongNameBytes = 21;
    static constexpr float kThumbnailScale = 0.7f;
    static constexpr int kMaxStars = 5;
    static constexpr int kHighlightMinOpacity = 254;
    static constexpr int kEmptyOpacity = 128;

protected:
    // Writes the text into "NameText" with the size that suits `name` (the part of the text
    // that is a name): font size 25 on 30-point lines when short, 22 on 25-point lines when long.
    void showName(const std::string& text, const std::string& name);
    void setHighlightVisible(bool visible);

private:
    // The name label, made from the layout's text the first time it is needed.
    engine::Label* nameLabel();

    int m_rareRank = 0;
};
