/*
 * Checks how MenuBaseLayer answers the codes a menu sends: most open a popup as its child, and one
 * opens a store page through the host. The codes go straight into onMenuClicked, so no menu has to
 * be open. The host records its calls, which lets the tests count the openUrl requests and read
 * their argument. Popups are recognised by their type among the owner's children.
 */
#include "MenuFixture.h"

#include "protocol/Settings.h"
#include "menu/HelpHouseLayer.h"
#include "menu/HelpLayer.h"
#include "menu/MenuLayer.h"
#include "menu/ReviewLayer.h"
#include "menu/SettingLayer.h"

#include <functional>
#include <string>

namespace {

// The owner's own handling of the menu's codes.
class MenuOwnerTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // MenuFixture registers the readers for the menu, settings and review layers; the two help
        // layers have to be added here.
        HelpLayer::registerReader();
        HelpHouseLayer::registerReader();
        owner = MenuBaseLayer::create();
        scene->addChild(owner);
        step();
    }

public:
    // Public because the lambdas in the case table call it through a MenuOwnerTest reference. They
    // live in a class derived from this one, and C++ refuses protected access through a reference
    // to the base.
    template <typename T>
    T* popupOf() const
    {
        for (const auto& child : owner->getChildren())
            if (auto* popup = dynamic_cast<T*>(child.get()))
                return popup;
        return nullptr;
    }

protected:
    MenuBaseLayer* owner = nullptr; // kept by the scene
};

TEST_F(MenuOwnerTest, EachCodeOpensItsPopupOnTheOwner)
{
    const struct {
        int code;
        std::function<bool(MenuOwnerTest&)> isOpen;
    } cases[] = {
        {MenuLayer::kFieldHelp,
         [](MenuOwnerTest& t) {
             HelpLayer* help = t.popupOf<HelpLayer>();
             // The house book also passes as a HelpLayer, so it has to be ruled out for this code
             // to count as the field help.
             return help && !dynamic_cast<HelpHouseLayer*>(help);
         }},
        {MenuLayer::kHouseHelp, [](MenuOwnerTest& t) { return t.popupOf<HelpHouseLayer>() != nullptr; }},
        {MenuLayer::kSettings, [](MenuOwnerTest& t) { return t.popupOf<SettingLayer>() != nullptr; }},
        {MenuLayer::kReview, [](MenuOwnerTest& t) { return t.popupOf<ReviewLayer>() != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        owner->onMenuClicked(c.code);
        step();
        EXPECT_TRUE(c.isOpen(*this));
        // Without this, a popup left over from one code could satisfy the check for the next.
        owner->removeAllChildren();
    }
    EXPECT_EQ(host->getCallCount("openUrl"), 0u);
}

TEST_F(MenuOwnerTest, TheOtherAppsCodeOpensItsStorePageThroughTheHostAndUnknownCodesDoNothing)
{
    owner->onMenuClicked(MenuLayer::kHouseApp);
    const auto calls = host->getCallsTo("openUrl");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].args.size(), 1u);
    EXPECT_EQ(std::get<std::string>(calls[0].args[0]), tama::Settings::getInstance().getOtherAppUrl());

    for (int code : {-1, 6, 7, 99})
        owner->onMenuClicked(code);
    step();
    EXPECT_TRUE(owner->getChildren().empty());
    // The count is still the 1 from the store page, so the unknown codes reached neither the host
    // nor a popup.
    EXPECT_EQ(host->getCallCount("openUrl"), 1u);
}

TEST_F(MenuOwnerTest, TheReviewPopupTellsTheOwner)
{
    // Overrides the hook with a counter, so the popup's message to its owner can be seen without
    // any other effect.
    struct Owner : MenuBaseLayer {
        void onReviewGot() override { ++got; }
        int got = 0;
    };
    auto* recording = engine::createObject<Owner>();
    scene->addChild(recording);
    recording->showReviewPop();
    step();
    auto* review = dynamic_cast<ReviewLayer*>(recording->getChildByName("ReviewLayer"));
    ASSERT_NE(review, nullptr);
    review->review(nullptr);
    stepSeconds(0.2);
    EXPECT_EQ(recording->got, 1);
}

} // namespace
