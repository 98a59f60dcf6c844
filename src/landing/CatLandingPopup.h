#pragma once

#include "landing/LandingPopup.h"

#include <engine/layout/CallbackHandler.h>

// The card of a caught cat ("main/landing/CatLandingPopup.csb"): its picture, name, rarity,
// whether it is new, and the gauge of catches towards being friendly enough to fish with. The
// gacha shows its draws on it too (no seed, "×n" copies in "DetailText"). Main thread only.
class CatLandingPopup : public LandingPopup, public engine::CallbackHandler {
public:
    using BeforeCloseCallback = std::function<void(int fieldTag)>;

    static constexpr const char* kReaderName = "CatLandingPopupReader";
    static constexpr const char* kLayoutName = "main/landing/CatLandingPopup.csb";

    static CatLandingPopup* create();
    static engine::Node* createForReader();

    void showMainImage() override;
    void showFishingNode() override;
    void onClick(engine::Ref* sender) override;
    void onClose() override;

    virtual int getSeedId() const { return m_seedId; }
    // The cat that went fishing; its icon shows on the card.
    virtual void setSeedId(int seedId);
    virtual int getCatId() const { return m_catId; }
    // Fills the card for the caught cat (nothing but the id without a record).
    virtual void setCatId(int catId);
    virtual const BeforeCloseCallback& getBeforeCloseCallback() const { return m_beforeCloseCallback; }
    virtual void setBeforeCloseCallback(BeforeCloseCallback callback) { m_beforeCloseCallback = std::move(callback); }
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    // The gauge as the catches stood when this landing happened.
    virtual void checkAchievement();

private:
    int m_seedId = 0;
    int m_catId = 0;
    BeforeCloseCallback m_beforeCloseCallback;
};
