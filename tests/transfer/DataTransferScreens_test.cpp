// The transfer menu, the upload notice, the cancel question, the instructions page and the
// settings' way into them.
#include "TransferFixture.h"

#include "app/AlertLayer.h"
#include "menu/SettingLayer.h"
#include "transfer/DataTransferCancelConfirmLayer.h"
#include "transfer/DataTransferConfirmLayer.h"
#include "transfer/DataTransferSelectionLayer.h"
#include "transfer/DataTransferStartLayer.h"
#include "transfer/DataTransferWebViewLayer.h"

#include "data/Localization.h"
#include "menu/MenuTexts.h"
#include "transfer/DataTransferTexts.h"

#include <engine/core/Clock.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/media/AudioEngine.h>
#include <engine/ui/Text.h>
#include <engine/ui/WebView.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Counts the PlayEffect calls recorded since the last clearRecordedCalls(), so a test clears the
// record just before the taps it measures. Calls of another kind for the same file do not count.
int effectsPlayed(const std::string& file)
{
    int count = 0;
    for (const engine::AudioCall& call : engine::AudioEngine::getInstance().getRecordedCalls())
        if (call.kind == engine::AudioCall::Kind::PlayEffect && call.file == file)
            ++count;
    return count;
}

// Looks at the direct children only and returns the first match. Null means no upload screen was
// opened there, which the tests use as a result of its own. The pointer is borrowed from the
// parent.
DataTransferStartLayer* uploadScreenIn(engine::Node* parent)
{
    for (const auto& child : parent->getChildren())
        if (auto* found = dynamic_cast<DataTransferStartLayer*>(child.get()))
            return found;
    return nullptr;
}

// A missing node and a node of another type both give "<no text>", because dynamic_cast of null is
// null. A comparison then fails with a readable value instead of crashing.
std::string textOf(engine::Node* node)
{
    auto* text = dynamic_cast<engine::ui::Text*>(node);
    return text ? text->getString() : std::string("<no text>");
}

// Adds the layout readers of the screens under test to the servers and settings of
// TransferFixture. They are registered in SetUp() so that they are there before a test loads its
// first layout.
class TransferScreensTest : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        SettingLayer::registerReader();
        DataTransferSelectionLayer::registerReader();
        DataTransferCancelConfirmLayer::registerReader();
        DataTransferStartLayer::registerReader();
    }

    // Opens the menu with a callback that counts into decided, so a test can tell a menu that was
    // merely closed from one that was accepted. Returns null if the layout gives no menu, which
    // callers have to assert.
    DataTransferSelectionLayer* openMenu()
    {
        auto* menu = addLayout<DataTransferSelectionLayer>(DataTransferSelectionLayer::kLayoutName);
        if (menu)
            menu->setCallback([this] { ++decided; });
        return menu;
    }

    // The controls lie one level down, under PopImageView, and not directly under the layer. Null
    // means that either the popup or the control is missing.
    static engine::Node* inPopup(engine::Node* layer, const char* name)
    {
        engine::Node* popup = layer->getChildByName("PopImageView");
        return popup ? popup->getChildByName(name) : nullptr;
    }

    // Starts at zero in each test, since the framework builds a new fixture object for every one.
    int decided = 0;
};

TEST_F(TransferScreensTest, TheMenuShowsItsTextsInEachLanguage)
{
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        // Set before the menu is opened, so the menu fills in its texts with this language already
        // chosen. The menu is removed at the end of the round and a new one is opened for the next
        // language.
        userData->setLanguageCode(language);
        DataTransferSelectionLayer* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(textOf(inPopup(menu, "TransferText")), Localization::getText(34));
        EXPECT_EQ(textOf(inPopup(menu, "DetailButton")->getChildByName("TransferTextDetail")), Localization::getText(35));
        EXPECT_EQ(textOf(inPopup(menu, "UploadButton")->getChildByName("TransferTextUpload")), Localization::getText(36));
        EXPECT_EQ(textOf(inPopup(menu, "DownloadButton")->getChildByName("TransferTextDownload")), Localization::getText(37));
        menu->removeFromParent();
    }
}

TEST_F(TransferScreensTest, TwoTapsOnCloseCloseTheMenuOnce)
{
    DataTransferSelectionLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Holds a reference of its own: the menu leaves its parent during the test, and getParent() is
    // still read after that.
    engine::RefPtr<DataTransferSelectionLayer> kept(menu);
    engine::AudioEngine::getInstance().clearRecordedCalls();
    // Measured once, before the first tap, so both taps land on the same point whatever the first
    // one does to the menu.
    const engine::Vec2 close = centreOf(inPopup(menu, "CloseButton"));
    tap(close);
    tap(close);
    EXPECT_EQ(effectsPlayed("return.mp3"), 1);
    EXPECT_NE(menu->getParent(), nullptr) << "removed only after 0.1 s";
    // Twice the 0.1 s delay, so the removal is due by the next check.
    stepSeconds(0.2);
    EXPECT_EQ(menu->getParent(), nullptr);
    // Closing is not accepting, so the menu's callback must not have run.
    EXPECT_EQ(decided, 0);
}

// Goes through the notice twice on one menu. The first round takes the negative button and must
// leave the menu usable; the second takes the positive button and must remove notice and menu and
// put the upload screen under the settings.
TEST_F(TransferScreensTest, CancellingTheNoticeKeepsTheMenuAndAcceptingItClosesBothAndOpensTheUploadScreen)
{
    auto* settings = addLayout<SettingLayer>("setting/SettingLayer.csb");
    ASSERT_NE(settings, nullptr);
    settings->onTransferClick(nullptr);
    step();
    // The menu is the newest child of the settings, hence the last one. A cast that fails means
    // something else was added on top.
    auto* menu = dynamic_cast<DataTransferSelectionLayer*>(settings->getChildren().back().get());
    ASSERT_NE(menu, nullptr);
    engine::RefPtr<DataTransferSelectionLayer> keptMenu(menu);

    tap(centreOf(inPopup(menu, "UploadButton")));
    auto* notice = dynamic_cast<DataTransferConfirmLayer*>(menu->getChildByName(DataTransferSelectionLayer::kConfirmName));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getPopupText("TransferText"), Localization::getText(34));
    EXPECT_EQ(notice->getPopupText("TransferNoticeIntroText"), Localization::getText(38));
    EXPECT_EQ(notice->getPopupText("DetailText"), Localization::getText(39));
    EXPECT_EQ(notice->getPopupText("TransferNoticeStartText"), Localization::getText(40));

    tap(centreOf(inPopup(notice, "NegativeButton")));
    stepSeconds(0.2);
    EXPECT_EQ(menu->getChildByName(DataTransferSelectionLayer::kConfirmName), nullptr);
    // The menu must still hang under the settings themselves, because the second round taps its
    // upload button again.
    EXPECT_EQ(menu->getParent(), settings);
    EXPECT_EQ(uploadScreenIn(settings), nullptr);

    tap(centreOf(inPopup(menu, "UploadButton")));
    notice = dynamic_cast<DataTransferConfirmLayer*>(menu->getChildByName(DataTransferSelectionLayer::kConfirmName));
    ASSERT_NE(notice, nullptr);
    // Like keptMenu, this keeps the object alive past its removal, so that its parent can be
    // checked.
    engine::RefPtr<DataTransferConfirmLayer> keptNotice(notice);
    tap(centreOf(inPopup(notice, "PositiveButton")));
    stepSeconds(0.2);
    EXPECT_EQ(notice->getParent(), nullptr);
    EXPECT_EQ(menu->getParent(), nullptr);
    DataTransferStartLayer* upload = uploadScreenIn(settings);
    ASSERT_NE(upload, nullptr);
    // The test sets no callback on this screen, so one found here was put there by the code that
    // opened it.
    EXPECT_TRUE(upload->getCallback());
}

TEST_F(TransferScreensTest, TheCancelQuestionAsksWithItsOwnTextsAndOnlyYesCallsBack)
{
    // Lives outside the loop and adds up over both buttons. Of the four taps, the two on the
    // negative button must add nothing and the two on the positive button only one, which gives 1
    // at the end.
    int confirmed = 0;
    for (const char* button : {"NegativeButton", "PositiveButton"}) {
        SCOPED_TRACE(button);
        auto* question = addLayout<DataTransferCancelConfirmLayer>(DataTransferCancelConfirmLayer::kLayoutName);
        ASSERT_NE(question, nullptr);
        question->setCallback([&confirmed] { ++confirmed; });
        EXPECT_EQ(question->getPopupText("TransferText"), Localization::getText(34));
        EXPECT_EQ(question->getPopupText("DetailText"), Localization::getText(46));
        engine::RefPtr<DataTransferCancelConfirmLayer> kept(question);
        // Taken before the first tap, as the question may already be closing when the second one
        // comes.
        const engine::Vec2 at = centreOf(inPopup(question, button));
        tap(at);
        tap(at);
        stepSeconds(0.2);
        EXPECT_EQ(question->getParent(), nullptr);
    }
    EXPECT_EQ(confirmed, 1);
}

TEST_F(TransferScreensTest, TheDetailButtonOpensTheInstructionsPageOfTheLanguageOnTheHelpHost)
{
    // Language 2 is the one whose page lies under zh-tw in the address checked below.
    userData->setLanguageCode(2);
    DataTransferSelectionLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    tap(centreOf(inPopup(menu, "DetailButton")));
    auto* page = dynamic_cast<DataTransferWebViewLayer*>(menu->getChildByName(DataTransferSelectionLayer::kWebViewName));
    ASSERT_NE(page, nullptr);
    // The page has to lie above the menu's own controls, which belong to the same parent layer.
    EXPECT_EQ(page->getLocalZOrder(), 6);
    // The query is the clock rounded down to a multiple of 10000, so the address stays the same
    // within such a span. For example, 1234567 % 10000 is 4567, which leaves 1230000.
    const long now = static_cast<long>(engine::Clock::getInstance().now());
    EXPECT_EQ(page->getURL(), "http://127.0.0.1:" + std::to_string(m_reference->port()) +
                                  "/pomeri/zh-tw/data-transfer.html?" + std::to_string(now - now % 10000));
    ASSERT_NE(page->getWebView(), nullptr);
    // The reference server has the page: it loads and back closes the page, not the menu.
    EXPECT_TRUE(waitUntil([page] { return !page->getWebView()->isLoading(); }));
    // Called directly with a null sender, as a tap on the back button is not what is tested here.
    // The removal is given 0.3 s before the page is looked up again.
    page->goBack(nullptr);
    stepSeconds(0.3);
    EXPECT_EQ(menu->getChildByName(DataTransferSelectionLayer::kWebViewName), nullptr);
    EXPECT_EQ(menu->getParent(), scene);
}

TEST_F(TransferScreensTest, TheInstructionsPageNamesOnlyTheButtonsAndScreensTheGameShows)
{
    // Read as the player reads it, in the game's own page view: every name the steps quote is a
    // text the game shows on its way to the transfer, and the way there is all named.
    auto oneLine = [](std::string text) {
        // Button texts may be broken over two lines to fit the button, while the page quotes them
        // in one. Without the breaks both can be compared as whole strings.
        std::string out;
        for (char c : text)
            if (c != '\n')
                out += c;
        return out;
    };
    for (int language = 1; language <= 3; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        userData->setLanguageCode(language);
        // Built anew in each round, after the language is set, so the names are those of the page
        // about to be opened.
        const std::vector<std::string> shown = {
            MenuTexts::getSettings(),
            MenuTexts::getTransfer(),
            oneLine(Localization::getText(36)),
            oneLine(Localization::getText(37)),
            DataTransferTexts::getTransferCodeCaption(),
            DataTransferTexts::getAuthenticationNumberCaption(),
            DataTransferTexts::getCancelTransfer(),
        };
        DataTransferSelectionLayer* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        tap(centreOf(inPopup(menu, "DetailButton")));
        auto* page = dynamic_cast<DataTransferWebViewLayer*>(menu->getChildByName(DataTransferSelectionLayer::kWebViewName));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([page] { return !page->getWebView()->isLoading(); }));
        // The line break after each block keeps the end of one block from running into the start
        // of the next.
        std::string text;
        for (const engine::ui::HtmlDocument::Block& block : page->getWebView()->getDocument().blocks)
            text += block.text + "\n";
        // Stops here with the page's text in the message if an error page or an empty one was
        // loaded, before any quotes are compared.
        ASSERT_NE(text.find(MenuTexts::getTransfer()), std::string::npos) << text;

        std::vector<std::string> quoted;
        // Collects what stands between each pair of corner brackets. Positions are bytes: a
        // bracket takes three in UTF-8, so with one at 10 the name starts at 13. An opening
        // bracket without its partner ends the test, as substr would otherwise run to the end of
        // the text.
        for (std::size_t open = text.find("「"); open != std::string::npos; open = text.find("「", open + 1)) {
            const std::size_t from = open + std::string("「").size();
            const std::size_t close = text.find("」", from);
            ASSERT_NE(close, std::string::npos) << text;
            quoted.push_back(text.substr(from, close - from));
        }
        // The lists are compared in both directions. This loop finds names the game does not show;
        // the next finds names the page leaves out. A name may be quoted more than once.
        for (const std::string& name : quoted)
            EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << "no such button or screen: " << name;
        for (const std::string& name : shown)
            EXPECT_NE(std::find(quoted.begin(), quoted.end(), name), quoted.end()) << "not named: " << name;
        page->goBack(nullptr);
        menu->removeFromParent();
        stepSeconds(0.3);
    }
    userData->setLanguageCode(1);
}

} // namespace
