// The copy action of the screens that show a transfer code and number.
#include "TransferFixture.h"

#include "app/DesktopNotices.h"
#include "transfer/DataTransferLockLayer.h"
#include "transfer/TransferCodeCopy.h"

#include <engine/app/Clipboard.h>
#include <engine/app/GLView.h>
#include <engine/ui/Button.h>
#include <engine/ui/Text.h>

namespace {

// Stores a code and a number before any screen is loaded, since the lock layer takes them from the
// user data and a copy button needs both.
class TransferCodeCopyTest : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        DataTransferLockLayer::registerReader();
        userData->setDataTransferId("k3m9p2q8r4s6");
        userData->setDataTransferCode("0123456789");
    }
    engine::Node* popupOf(engine::Node* lock) { return lock->getChildByName(DataTransferLockLayer::kPopupName); }
    // Null whenever no feedback is showing. Look it up anew for each check instead of keeping the
    // pointer, as the node is removed after a short time.
    engine::ui::Text* feedback(engine::Node* lock)
    {
        return dynamic_cast<engine::ui::Text*>(popupOf(lock)->getChildByName(TransferCodeCopy::kFeedbackName));
    }
};

TEST_F(TransferCodeCopyTest, TheButtonAndCtrlCPutCodeAndNumberOnTheClipboardAndSaySoBriefly)
{
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        userData->setLanguageCode(language);
        // Emptied in each round: the copied text is the same in all three languages, so a leftover
        // would hide a button that does nothing.
        engine::Clipboard::setText("");
        engine::Node* lock = addLayoutNode(DataTransferLockLayer::kLayoutName, 6);
        ASSERT_NE(lock, nullptr);
        stepSeconds(0.3);
        auto* button = dynamic_cast<engine::ui::Button*>(popupOf(lock)->getChildByName(TransferCodeCopy::kButtonName));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTitleText(), DesktopNotices::copyLabel(language));
        // Tapped where it shows, inside the popup and clear of the OK button and the cancel link.
        tap(centreOf(button));
        // Code and number in this order with a single space between them, and no caption around
        // them in any language.
        EXPECT_EQ(engine::Clipboard::getText(), "k3m9p2q8r4s6 0123456789");
        ASSERT_NE(feedback(lock), nullptr);
        EXPECT_EQ(feedback(lock)->getString(), DesktopNotices::copiedText(language));
        EXPECT_TRUE(lock->getChildByName(DataTransferLockLayer::kCancelConfirmName) == nullptr)
            << "the tap reached the cancel link";
        // Follows the constant plus half a second, so a change to the display time needs no change
        // here.
        stepSeconds(TransferCodeCopy::kFeedbackSeconds + 0.5);
        EXPECT_EQ(feedback(lock), nullptr) << "the feedback is brief";

        // Cleared again so that the text below can only come from the key event and not from the
        // tap before it.
        engine::Clipboard::setText("");
        director.getEventDispatcher().dispatchCustomEvent(engine::GLView::kCopyKeyEvent);
        EXPECT_EQ(engine::Clipboard::getText(), "k3m9p2q8r4s6 0123456789");
        EXPECT_NE(feedback(lock), nullptr);
        // Takes the lock layer away together with its listener. The next round must have a single
        // screen answering the key, and the check after the loop none.
        scene->removeAllChildren();
        step();
    }
    // With no screen showing a code, Ctrl+C copies nothing.
    engine::Clipboard::setText("before");
    // A listener that outlived its screen would overwrite "before" with the code and number.
    director.getEventDispatcher().dispatchCustomEvent(engine::GLView::kCopyKeyEvent);
    EXPECT_EQ(engine::Clipboard::getText(), "before");
}

TEST_F(TransferCodeCopyTest, NoButtonWithoutBothCodeAndNumber)
{
    // A bare node is enough, as attach() is called directly and not through a screen. Each call
    // leaves out one of the two values, and neither may return a button or leave one in the popup.
    engine::Node* popup = engine::Node::create();
    scene->addChild(popup);
    EXPECT_EQ(TransferCodeCopy::attach(popup, "k3m9p2q8r4s6", "", {}), nullptr);
    EXPECT_EQ(TransferCodeCopy::attach(popup, "", "0123456789", {}), nullptr);
    EXPECT_EQ(popup->getChildByName(TransferCodeCopy::kButtonName), nullptr);
}

} // namespace
