#pragma once

#include "app/TouchLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <functional>
#include <string>

// The field help (made from "help/HelpLayer.csb", reader "HelpLayerReader"): a picture book of
// ten pages paged with "NextButton" / "PreviousButton" or horizontal swipes, sliding each new
// page in. The first time it is the tutorial: "CloseButton" stays hidden until the last page has
// been shown, and closing records the tutorial as done and calls the callback once. It takes
// every touch while shown. HelpHouseLayer is the house's five-page book. Main thread only.
class HelpLayer : public tama::TouchLayer, public engine::CallbackHandler {
public:
    using Callback = std::function<void()>;

    static constexpr const char* kNextButtonName = "NextButton";
    static constexpr const char* kPreviousButtonName = "PreviousButton";
    static constexpr const char* kCloseButtonName = "CloseButton";
    static constexpr const char* kCurrentPageName = "current";
    // Points per second of a page slide: a full screen width in width / 2000 seconds.
    static constexpr float kSlidePointsPerSecond = 2000.0f;
    // The pictures stand this far above the visible centre.
    static constexpr float kPageRaise = 50.0f;

    static HelpLayer* create();
    static void registerReader();

    void onEnter() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    virtual Callback getCallback() const { return m_callback; }
    virtual void setCallback(Callback callback) { m_callback = std::move(callback); }
    // Hides "CloseButton" while this book's tutorial is not done.
    virtual void checkCloseButton();
    virtual int getNumberOfSteps() const { return 10; }
    virtual void close(engine::Ref* sender);
    // The picture of a step (1-based): "help/garden/help%d.png".
    virtual std::string getHelpFileName(int step) const;

    void next(engine::Ref* sender);
    void previous(engine::Ref* sender);
    void updateArrowButtons();
    void showStep(int step);

    int getCurrentStep() const { return m_currentStep; }
    bool isAnimating() const { return m_animating; }
    // The file shown for a step in the player's language: the pictures carry Japanese text, so
    // Traditional and Simplified Chinese and English use their own page
    // ("help/garden/tc/help1.png", ".../sc/...", ".../en/...") when the build has one, else the
    // Japanese page.
    std::string getLocalizedHelpFileName(int step) const;

protected:
    // The book's tutorial flag in the save.
    virtual bool isTutorialDone() const;
    virtual void setTutorialDone();
    // Whether closing for the first time calls the callback (the field book only).
    virtual bool callsCallbackOnFirstClose() const { return true; }

private:
    Callback m_callback;
    int m_currentStep = 0;
    bool m_animating = false;
    bool m_gestureAdded = false;
};
