/*
 * Shows numbered help pictures one at a time, slid along by arrow buttons or swipes, and records
 * the tutorial as done when first closed. onEnter puts up page 1 without movement; next and
 * previous then go through showStep, which finds the page on screen by its node name and refuses a
 * new slide while m_animating is set. The number of pages, file names, tutorial flag and
 * first-close callback come from virtual methods, so a derived help such as HelpHouseLayer changes
 * those and keeps the paging.
 */
#include "menu/HelpLayer.h"

#include "app/Audio.h"
#include "app/Display.h"
#include "app/GestureLayer.h"
#include "data/UserData.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/scene/Director.h>

#include <cstdio>

namespace {

engine::Node* makeHelpLayer()
{
    return HelpLayer::create();
}

} // namespace

HelpLayer* HelpLayer::create()
{
    return engine::createObject<HelpLayer>();
}

void HelpLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("HelpLayerReader", &makeHelpLayer);
}

engine::ui::Widget::ClickCallback HelpLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "next")
        return [this](engine::Ref* sender) { next(sender); };
    if (callbackName == "previous")
        return [this](engine::Ref* sender) { previous(sender); };
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

void HelpLayer::onEnter()
{
    TouchLayer::onEnter();
    if (engine::Node* close = getChildByName(kCloseButtonName))
        Display::adjustPosition(close, false, 0.0f);
    // Pages are added at z-order 0, so the buttons are raised to 1 to stay above them.
    for (const char* name : {kCloseButtonName, kNextButtonName, kPreviousButtonName})
        if (engine::Node* button = getChildByName(name))
            button->setLocalZOrder(1);
    // Comes before showStep, which shows the button again if page 1 is also the last.
    checkCloseButton();
    // Set before the call so that showStep sees the step as the current one and puts the picture
    // up without a slide or sound.
    m_currentStep = 1;
    showStep(1);
    updateArrowButtons();
    // onEnter can run more than once for the same layer; a second gesture layer would turn two
    // pages for one swipe.
    if (!m_gestureAdded) {
        m_gestureAdded = true;
        GestureLayer* gestures = GestureLayer::create();
        gestures->setSwipeCallback([this](int direction) {
            if (direction == GestureLayer::kSwipeLeft)
                next(nullptr);
            else if (direction == GestureLayer::kSwipeRight)
                previous(nullptr);
        });
        addChild(gestures, 1);
    }
}

// Until the tutorial is done the player has to reach the last page, where showStep brings the
// button back.
void HelpLayer::checkCloseButton()
{
    if (!isTutorialDone())
        if (engine::Node* close = getChildByName(kCloseButtonName))
            close->setVisible(false);
}

bool HelpLayer::isTutorialDone() const
{
    return tama::UserData::getInstance()->hasTutorialDone();
}

void HelpLayer::setTutorialDone()
{
    tama::UserData::getInstance()->setTutorialDone(true);
}

void HelpLayer::close(engine::Ref* /*sender*/)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    // Filled on the first close alone, and just when the help allows it; later closes find the
    // tutorial done and call nothing. The copy is local so that the call does not read a member
    // after the layer has been removed.
    Callback callback;
    if (!isTutorialDone()) {
        setTutorialDone();
        if (callsCallbackOnFirstClose())
            callback = m_callback;
    }
    // Kept alive by the touch dispatch until this handler returns.
    removeFromParentAndCleanup(true);
    if (callback)
        callback();
}

std::string HelpLayer::getHelpFileName(int step) const
{
    char name[64];
    std::snprintf(name, sizeof(name), "help/garden/help%d.png", step);
    return name;
}

// Puts the language folder in front of the file name: "help/garden/help3.png" with language 4
// becomes "help/garden/en/help3.png". Codes other than 2, 3 and 4 use the plain file, as does a
// language whose picture is not found.
std::string HelpLayer::getLocalizedHelpFileName(int step) const
{
    const std::string file = getHelpFileName(step);
    const int language = tama::UserData::getInstance()->getLanguageCode();
    const char* folder = language == 2 ? "tc/" : language == 3 ? "sc/" : language == 4 ? "en/" : nullptr;
    if (!folder)
        return file;
    // With no slash in the name, rfind gives npos and slash + 1 wraps to 0, so the folder simply
    // goes first.
    const std::size_t slash = file.rfind('/');
    const std::string localized = file.substr(0, slash + 1) + folder + file.substr(slash + 1);
    return engine::FileUtils::getInstance().fullPathForFilename(localized).empty() ? file : localized;
}

void HelpLayer::next(engine::Ref* /*sender*/)
{
    // Needed although the arrow is hidden on the last page, because swipes come here too.
    if (m_currentStep == getNumberOfSteps())
        return;
    showStep(m_currentStep + 1);
    updateArrowButtons();
}

void HelpLayer::previous(engine::Ref* /*sender*/)
{
    if (m_currentStep < 2)
        return;
    showStep(m_currentStep - 1);
    updateArrowButtons();
}

void HelpLayer::updateArrowButtons()
{
    if (engine::Node* next = getChildByName(kNextButtonName))
        next->setVisible(m_currentStep < getNumberOfSteps());
    if (engine::Node* previous = getChildByName(kPreviousButtonName))
        previous->setVisible(m_currentStep != 1);
}

void HelpLayer::showStep(int step)
{
    // A request made during a slide is dropped, not queued, and m_currentStep stays, so the arrows
    // keep matching the page that is arriving.
    if (m_animating)
        return;
    engine::Director& director = engine::Director::getInstance();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 centre(origin.x + 0.5f * visible.width, origin.y + 0.5f * visible.height + kPageRaise);

    // The first call finds no page and makes the sprite that later slides replace.
    engine::Sprite* current = dynamic_cast<engine::Sprite*>(getChildByName(kCurrentPageName));
    if (!current) {
        current = engine::Sprite::create();
        current->setPosition(centre);
        current->setName(kCurrentPageName);
        addChild(current, 0);
    }
    const std::string file = getLocalizedHelpFileName(step);
    if (step == m_currentStep) {
        current->setTexture(file);
    } else {
        tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
        m_animating = true;
        engine::Sprite* page = engine::Sprite::create(file);
        const bool back = step < m_currentStep;
        // Both pages travel exactly one screen width in the same time, so they move side by side.
        // With the origin at 0 and a width of 640, going forward brings the new page from 960 to
        // 320 while the old one goes from 320 to -320; going back mirrors this.
        const float startX = back ? origin.x - 0.5f * visible.width : origin.x + 1.5f * visible.width;
        const float leaveX = back ? origin.x + 1.5f * visible.width : origin.x - 0.5f * visible.width;
        const float seconds = visible.width / kSlidePointsPerSecond;
        page->setPosition(engine::Vec2(startX, centre.y));
        addChild(page, 0);
        // The old page keeps its name until it has gone; the new one takes it on arrival.
        current->setName("");
        current->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, engine::Vec2(leaveX, centre.y)),
                                                    engine::RemoveSelf::create(true)));
        // The end of the slide is what allows the next one: without this callback m_animating
        // would stay set and paging would stop.
        page->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, centre), engine::CallFunc::create([this, page] {
                                                     page->setName(kCurrentPageName);
                                                     m_animating = false;
                                                 })));
        // Changed at the start of the slide, not on arrival, because next and previous update the
        // arrows straight after this call.
        m_currentStep = step;
    }
    // Reaching the last page shows the close button even before the tutorial is done, and paging
    // back does not hide it again.
    if (m_currentStep == getNumberOfSteps())
        if (engine::Node* close = getChildByName(kCloseButtonName); close && !close->isVisible())
            close->setVisible(true);
}
