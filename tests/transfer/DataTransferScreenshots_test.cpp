// Every transfer screen as the player sees it, in each language, kept as
// build/screens/transfer-<screen>-<language>.png to look at.
#include "TransferFixture.h"

#include "menu/SettingLayer.h"
#include "transfer/DataTransferCancelConfirmLayer.h"
#include "transfer/DataTransferConfirmLayer.h"
#include "transfer/DataTransferLockLayer.h"
#include "transfer/DataTransferRestoreFormLayer.h"
#include "transfer/DataTransferSelectionLayer.h"
#include "transfer/DataTransferStartLayer.h"
#include "transfer/DataTransferWebViewLayer.h"

#include "data/Localization.h"

#include <engine/render/Image.h>
#include <engine/render/ScreenCapture.h>
#include <engine/render/SdlRenderer.h>
#include <engine/scene/LayerColor.h>
#include <engine/text/Label.h>
#include <engine/ui/TextField.h>
#include <engine/ui/WebView.h>

#include <functional>

namespace {

// Puts each popup layout on a plain backdrop, saves a picture and makes two rough pixel checks,
// which catch a popup that was not drawn or a shade that is missing. Whether the texts look right
// is left to the eye.
class TransferScreenshotTest : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        SettingLayer::registerReader();
        DataTransferSelectionLayer::registerReader();
        DataTransferCancelConfirmLayer::registerReader();
        DataTransferStartLayer::registerReader();
        DataTransferLockLayer::registerReader();
    }

    // A field-like backdrop under the popup, the popup, a shot, then a clean scene.
    void shoot(const std::string& screen, int language, const char* layout,
               const std::function<void(engine::Node*)>& prepare = {})
    {
        // The backdrop lies at order 0 and the popup at 6. Its green value is 205, above the limit
        // of 150 checked in the corner, so that check passes only if the popup's layout darkens
        // what lies behind it.
        scene->addChild(engine::LayerColor::create(engine::Color4B(150, 205, 120, 255)), 0, "grass");
        engine::Node* popup = addLayoutNode(layout, 6);
        ASSERT_NE(popup, nullptr) << layout;
        // Runs before the 0.3 s of steps, so that texts filled in here are laid out by the time of
        // the shot. A failed ASSERT inside the function leaves just that function, and the picture
        // is still taken.
        if (prepare)
            prepare(popup);
        stepSeconds(0.3);
        const std::string name = "transfer-" + screen + "-" + std::to_string(language);
        const engine::Image image = screenshot(name);
        // Paper inside the frame, the dimmed grass in the corner.
        EXPECT_GT(image.getPixel(100, 800).r, 200) << name;
        EXPECT_LT(image.getPixel(5, 5).g, 150) << name;
        // Takes away the backdrop along with the popup, so the next shot starts from an empty
        // scene.
        scene->removeAllChildren();
        step();
    }
};

TEST_F(TransferScreenshotTest, EveryScreenInEveryLanguage)
{
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        userData->setLanguageCode(language);
        shoot("settings", language, "setting/SettingLayer.csb");
        shoot("menu", language, DataTransferSelectionLayer::kLayoutName);
        shoot("notice", language, DataTransferConfirmLayer::kLayoutName);
        shoot("cancel-question", language, DataTransferCancelConfirmLayer::kLayoutName);
        shoot("upload", language, DataTransferStartLayer::kLayoutName, [this](engine::Node* node) {
            auto* upload = dynamic_cast<DataTransferStartLayer*>(node);
            ASSERT_NE(upload, nullptr);
            // The screen is busy when it opens. Waiting for that to end keeps its own outcome from
            // replacing the fixed result shown next, and the fixed id and number keep the pictures
            // alike from run to run.
            ASSERT_TRUE(waitUntil([upload] { return !upload->isLoading(); }));
            upload->showResult(Localization::getDataTransferResult("k3m9p2q8r4s6", "0123456789"));
        });
        // The lock screen gets no prepare function, so its id and number have to be in the user
        // data before its layout is loaded. They stay there for the languages that follow.
        userData->setDataTransferId("k3m9p2q8r4s6");
        userData->setDataTransferCode("0123456789");
        shoot("lock", language, DataTransferLockLayer::kLayoutName);
        shoot("restore", language, DataTransferRestoreFormLayer::kLayoutName, [](engine::Node* node) {
            auto* form = dynamic_cast<DataTransferRestoreFormLayer*>(node);
            ASSERT_NE(form, nullptr);
            form->getIdField()->setString("k3m9p2q8r4s6");
            form->getCodeField()->setString("0123456789");
        });
        shoot("instructions", language, DataTransferWebViewLayer::kLayoutName, [this](engine::Node* node) {
            auto* page = dynamic_cast<DataTransferWebViewLayer*>(node);
            ASSERT_NE(page, nullptr);
            // The web view is tested for null first, as it may not exist yet when the wait begins.
            // The shot is taken after the page has loaded, since it would otherwise show an
            // unfinished one.
            ASSERT_TRUE(waitUntil([page] { return page->getWebView() && !page->getWebView()->isLoading(); }));
        });
    }
}

} // namespace
