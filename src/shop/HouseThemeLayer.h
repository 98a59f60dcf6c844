#pragma once

#include "shop/ThemeLayer.h"

// The theme list in its house variant: the house themes, the house's current theme, the arrows
// set once on entry (paging leaves them as they were), and the house scene after a choice.
class HouseThemeLayer : public ThemeLayer {
public:
    static constexpr const char* kReaderName = "HouseThemeLayerReader";

    static HouseThemeLayer* create();
    void onEnter() override;

    void initPage() override;
    void changeTheme(int id) override;
    void changeScene() override;

protected:
    engine::VariantList loadThemes() const override;
    int getCurrentThemeId() const override;
    const char* getScreenName() const override { return "HOUSE_THEME"; }
    void replaceWithVariantScene() override;
};
