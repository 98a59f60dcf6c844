#pragma once

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

class GestureLayer;
class ThemeContentLayer;

// The paged list of field themes: four banners a page (three on a 3.5-inch screen), paged by the
// arrows or by swiping (left: next, right: previous; both wrap around), opening on the page of
// the current theme. Tapping an unlocked banner other than the current theme asks for
// confirmation; a choice is stored at once and the screen leaves 0.3 s later, after which
// nothing else leaves. HouseThemeLayer is the house variant. Main thread only.
class ThemeLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "ThemeLayerReader";
    static constexpr const char* kPageName = "current";
    static constexpr const char* kConfirmName = "ThemeConfirm";
    static constexpr float kLeaveDelaySeconds = 0.3f;
    // A page moves its width in width / 2000 seconds.
    static constexpr float kPageSpeed = 2000.0f;

    static ThemeLayer* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    virtual void initPage();
    virtual void onBannerClick(int index);
    virtual void onThemeChanged(int id);
    virtual void changeTheme(int id);
    virtual void changeScene();

    void showPage(int page);
    void previous(engine::Ref* sender);
    void next(engine::Ref* sender);
    void close(engine::Ref* sender);
    void updatePageNumber();
    void updateArrowButtons();

    int getPage() const { return m_page; }
    int getThemesPerPage() const { return m_perPage; }
    bool isPageMoving() const { return m_pageMoving; }
    bool isLeaving() const { return m_leaving; }
    const engine::VariantList& getThemes() const { return m_themes; }
    ThemeContentLayer* getCurrentPage() const;

protected:
    // The variant's pieces.
    virtual engine::VariantList loadThemes() const;
    virtual int getCurrentThemeId() const;
    virtual const char* getScreenName() const { return "THEME"; }
    // Replaces the running scene by the variant's own (the main scene here).
    virtual void replaceWithVariantScene();
    // Leaves for the variant's scene 0.3 s from now unless already leaving; "close" is ignored
    // from now on.
    void leaveSoon();

    engine::VariantList m_themes;
    int m_page = 0;
    int m_perPage = 4;

private:
    int lastPage() const;
    void fillPage(ThemeContentLayer* page, int pageIndex);
    ThemeContentLayer* createPage();

    bool m_pageMoving = false;
    bool m_leaving = false;
    // A choice has been confirmed and the scene change is on its way: "close" no longer works.
    bool m_leaveScheduled = false;
};
