// Every text the game shows, set in the real screen that shows it (the real layouts, the labels
// the game's code makes, the real fonts, the language's own master data), in Japanese, Traditional
// and Simplified Chinese and English: no text may stick out of its frame, wider or taller than the
// box it is laid out in (a button's title: the button). Texts without a box of their own (a page
// number, a price, a banner's name) have no frame to stick out of and are not checked.

#include "CatalogueFixture.h"

#include "album/AlbumDetailCell.h"
#include "album/AlbumDetailScene.h"
#include "album/AlbumLayer.h"
#include "album/AlbumPaging.h"
#include "album/AlbumScene.h"
#include "album/PhotoDeleteConfirmLayer.h"
#include "album/PhotoLargeLayer.h"
#include "album/PhotoLayer.h"
#include "app/AlertLayer.h"
#include "app/ConfirmAlertLayer.h"
#include "launch/SaveProblemNotice.h"
#include "catalogue/CatDetailScene.h"
#include "catalogue/CatsLayer.h"
#include "catalogue/CatsScene.h"
#include "catalogue/FriendDetailScene.h"
#include "catalogue/FriendScene.h"
#include "catalogue/KittyDetailLayer.h"
#include "daily/LoginBonusLayer.h"
#include "data/Localization.h"
#include "field/CatIcon.h"
#include "field/CatPanel.h"
#include "field/FieldDetailLayer.h"
#include "field/FieldSprite.h"
#include "field/FoodPanel.h"
#include "field/FoodPopLayer.h"
#include "field/SeedPopLayer.h"
#include "gacha/GachaDraw.h"
#include "gacha/GachaScene.h"
#include "house/KittyBirthLayer.h"
#include "landing/BecomeFriendFailureLayer.h"
#include "landing/CatLandingPopup.h"
#include "landing/FriendLandingMessagePopup.h"
#include "landing/FriendLandingPopup.h"
#include "house/NoticeNewCatLayer.h"
#include "map/MapScene.h"
#include "menu/CodeLayer.h"
#include "menu/HelpSelectionLayer.h"
#include "menu/LanguageLayer.h"
#include "menu/MenuLayer.h"
#include "menu/ReviewLayer.h"
#include "menu/SettingLayer.h"
#include "shop/ItemCell.h"
#include "shop/MarketConfirmLayer.h"
#include "shop/PurchaseRows.h"
#include "shop/PurchaseScene.h"
#include "shop/ShopConfirmLayer.h"
#include "shop/ShopLayer.h"
#include "shop/ShopScene.h"
#include "shop/ThemeCell.h"
#include "transfer/DataTransferCancelConfirmLayer.h"
#include "transfer/DataTransferConfirmLayer.h"
#include "transfer/DataTransferLockLayer.h"
#include "transfer/DataTransferRestoreFormLayer.h"
#include "transfer/DataTransferSelectionLayer.h"
#include "transfer/DataTransferStartLayer.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/text/Label.h>
#include <engine/text/Utf8.h>
#include <engine/ui/Button.h>
#include <engine/ui/Text.h>
#include <store/StoreAssets.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Tolerance for the rounding of measured sizes: in a box 200 wide, a line of 200.4 passes and one
// of 200.6 is a fault.
constexpr float kSlack = 0.5f;

// The layout loader keeps its readers for the whole run and refuses a second factory under the
// same name, so every test registers the theme cell with this one.
engine::Node* makeThemeCell()
{
    return ThemeCell::create();
}

// The text area of the layout's text of that name, as the layout gives it.
engine::Size layoutTextArea(const std::string& layout, const std::string& name)
{
    // The reference keeps the loaded tree alive while the text is read and frees it on return. A
    // missing layout or text is recorded as a failure and gives a size of zero, so callers need no
    // check of their own.
    engine::RefPtr<engine::Node> root = engine::LayoutLoader::getInstance().createNode(layout);
    auto* text = root ? dynamic_cast<engine::ui::Text*>(root->findChildRecursive(name)) : nullptr;
    EXPECT_NE(text, nullptr) << layout << " " << name;
    return text ? text->getTextAreaSize() : engine::Size();
}

// Calls `change` on every node of type T under `root`, `root` included.
template <class T>
void forEachUnder(engine::Node* root, const std::function<void(T*)>& change)
{
    // The node comes before its children, and the children are walked in place: `change` may alter
    // a node, but must not add or remove its siblings while the loop runs over them.
    if (auto* node = dynamic_cast<T*>(root))
        change(node);
    for (const engine::RefPtr<engine::Node>& child : root->getChildren())
        forEachUnder(child.get(), change);
}

// One hidden ancestor is enough to hide a node, so the whole chain of parents is asked, up to the
// root.
bool isShown(const engine::Node* node)
{
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

// Gives a failure all it needs to be understood without a picture, for example: "Hello" in 100 x
// 40 at 18 pt (asked 20): [Hello 95]. A shown size below the asked one tells that the label has
// already shrunk its text; each bracket holds one laid-out line and its width.
std::string describe(const engine::Label& label)
{
    std::ostringstream out;
    out << '"' << label.getString() << "\" in " << label.getDimensions().width << " x "
        << label.getDimensions().height << " at " << label.getShownFontSize() << " pt (asked "
        << label.getFontSize() << "):";
    for (const engine::TextLayout::Line& line : label.getTextLayout().lines)
        out << " [" << engine::utf32ToUtf8(line.text) << ' ' << line.box.size.width << ']';
    return out.str();
}

// What sticks out, measured on the laid-out lines (not only the label's own verdict).
bool sticksOut(const engine::Label& label)
{
    // A label without a width has no frame to be measured against, and one without lines draws
    // nothing; both pass. A height of zero, further down, leaves only the height unchecked.
    const engine::Size box = label.getDimensions();
    const engine::TextLayout& layout = label.getTextLayout();
    if (box.width <= 0.0f || layout.lines.empty())
        return false;
    // The outline is drawn around the glyphs and takes room on both sides: a box 200 wide with an
    // outline of 2 leaves 196 for a line, 196.5 with the slack.
    const float outline = label.getOutlineWidth();
    float lineHeight = layout.lines.front().box.size.height;
    for (const engine::TextLayout::Line& line : layout.lines) {
        if (line.box.size.width > box.width - 2.0f * outline + kSlack)
            return true;
    }
    if (box.height > 0.0f) {
        // Every line but the last counts with its full line height, the last only with its font
        // size, as the spacing below it holds no ink. Three lines of 30 at 24 points with an
        // outline of 1 need 60 + 24 + 2 = 86.
        const float ink = float(layout.lines.size() - 1) * lineHeight + label.getShownFontSize() + 2.0f * outline;
        if (ink > box.height + kSlack)
            return true;
    }
    // The label's own verdict comes last, for an overflow that the lines laid out do not reveal.
    return label.isOverflowing();
}

// The parameter is the language code. Faults are collected in a list instead of failing at once,
// so one run names every text that sticks out; a test therefore has to end with expectNoFaults(),
// or its faults go unreported.
class TextFitTest : public CatalogueFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // The language is set before a test builds a screen, and the master data is loaded from
        // that language's own directory, so names taken from the tables and the texts around them
        // are in the same language.
        userData->setLanguageCode(GetParam());
        // Every name and description in the language's own master data.
        gameData->loadTables(std::string(NYAMORI_SOURCE_DIR) + "/assets/" + tama::GameData::getDataDirectory(GetParam()));
    }

    // Checks every shown label with a frame under `root` (the texts of widgets included);
    // `what` says which text it was.
    void check(engine::Node* root, const std::string& what)
    {
        // An ASSERT in a helper leaves only the helper: the test goes on after a missing node,
        // with the failure recorded. Tests that use the node themselves need their own check.
        ASSERT_NE(root, nullptr) << what;
        // The ancestors of `root` are asked once here; below it, checkTree carries the visibility
        // down.
        checkTree(root, isShown(root), what);
    }

    // Walks the whole tree, hidden parts included. Hidden labels raise the count of labels looked
    // at but can't be faults, so a test that wants a normally hidden text measured has to make it
    // visible first.
    void checkTree(engine::Node* node, bool shown, const std::string& what)
    {
        shown = shown && node->isVisible();
        const engine::Label* label = dynamic_cast<engine::Label*>(node);
        // A text widget is not a label itself but holds one, and that inner label has the lines
        // and the box to measure.
        if (auto* text = dynamic_cast<engine::ui::Text*>(node))
            label = text->getTextLabel();
        if (label) {
            ++m_checked;
            if (shown && !label->getString().empty() && sticksOut(*label))
                m_faults.push_back(what + " / " + node->getName() + ": " + describe(*label));
        }
        // A button's title has no box of its own: the button is its frame.
        if (auto* button = dynamic_cast<engine::ui::Button*>(node); button && button->getTitleLabel()) {
            ++m_checked;
            // Here the size of the title as laid out is compared with the button, in both
            // directions, with the same slack but without a separate allowance for an outline.
            const engine::Label& title = *button->getTitleLabel();
            const engine::Size& frame = button->getContentSize();
            if (shown && (title.getContentSize().width > frame.width + kSlack ||
                          title.getContentSize().height > frame.height + kSlack))
                m_faults.push_back(what + " / " + node->getName() + " wider or taller than its button (" +
                                   std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                                   "): " + describe(title));
        }
        for (const engine::RefPtr<engine::Node>& child : node->getChildren())
            checkTree(child.get(), shown, what);
    }

    // The reader for T has to be registered before, or the loader cannot make the node as that
    // type. The scene takes the node, so layers added this way stay until they are removed or the
    // test ends. Null is returned after a recorded failure.
    template <class T>
    T* addLayout(const std::string& layout)
    {
        T* node = engine::LayoutLoader::getInstance().createNode<T>(layout);
        EXPECT_NE(node, nullptr) << layout;
        if (node)
            scene->addChild(node, 6);
        return node;
    }

    // Copies the rows into maps of their own, so a loop over the result does not depend on the
    // table staying as it is while screens are shown.
    static std::vector<engine::VariantMap> records(const engine::VariantList& table)
    {
        std::vector<engine::VariantMap> out;
        for (const engine::Variant& row : table)
            out.push_back(row.asMap());
        return out;
    }

    void expectNoFaults()
    {
        // Without this a test whose screen came up without a single label would pass, having
        // measured nothing.
        EXPECT_GT(m_checked, 0) << "no label was looked at";
        std::string all;
        for (const std::string& fault : m_faults)
            all += "\n  " + fault;
        EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " texts stick out of their frames:" << all;
    }

    std::vector<std::string> m_faults;
    int m_checked = 0;
};

// The numbered texts the game shows in its message box, the formatted ones included.
TEST_P(TextFitTest, MessagesFitTheirBox)
{
    // All messages are gathered first and then shown one by one in the same box. Names from the
    // master data are put into the sentences that carry them, so the longest name is among them
    // without anyone having to know which it is.
    std::vector<std::string> messages;
    for (int id : {2, 12, 13, 31, 32, 33, 41, 42, 43, 44, 45, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 63})
        messages.push_back(Localization::getText(id));
    messages.push_back(Localization::getCannotConnectItunesStore(-1009));
    // The remaining time is a text of its own put inside a longer one, so the two are measured
    // together as the player sees them.
    messages.push_back(Localization::getVideoAdIntervalDetail(Localization::getLeftMinutes(59)));
    messages.push_back(SaveProblemNotice::text(GetParam()));
    // What the download of a transfer says when it fails, as the network library words it.
    for (const char* failure : {"Could not resolve host: transfer-archive.nyamori.example",
                                "Operation too slow. Less than 1 bytes/sec transferred the last 30 seconds",
                                "file larger than 33554432 bytes", "HTTP status 503"})
        messages.push_back(failure);
    for (const engine::VariantMap& cat : records(gameData->getCats()))
        messages.push_back(Localization::getAlbumIsFull(engine::lookup(cat, "name").asString()));
    for (const engine::VariantMap& theme : records(gameData->getThemes()))
        messages.push_back(Localization::getNewTheme(engine::lookup(theme, "name").asString()));
    for (const engine::VariantMap& item : records(gameData->getItems()))
        messages.push_back(Localization::getFreeSeed(engine::lookup(item, "name").asString()));
    for (const std::string& message : messages) {
        // Each alert is taken away before the next, so that they don't pile up in the scene over
        // some hundreds of messages.
        AlertLayer* alert = AlertLayer::show(scene, message);
        check(alert, "alert");
        alert->removeFromParent();
    }
    // These are questions with an answer to give, so they go into the box for confirmations, whose
    // room for text may differ from the alert's.
    for (int id : {59, 60, 61}) {
        ConfirmAlertLayer* confirm = ConfirmAlertLayer::show(scene, Localization::getText(id), {});
        check(confirm, "confirmation");
        confirm->removeFromParent();
    }
    expectNoFaults();
}

TEST_P(TextFitTest, FoodAndSeedCardsFitTheirNames)
{
    // Both readers come before the layouts that need them; the same order holds in every test
    // below.
    FoodPanel::registerReader();
    CatPanel::registerReader();
    FoodPanel* food = addLayout<FoodPanel>("main/top_menu/FoodPanel.csb");
    CatPanel* seed = addLayout<CatPanel>("main/top_menu/CatPanel.csb");
    ASSERT_TRUE(food && seed);
    stepSeconds(0.05);
    // One card serves for all items: showInfo puts in the next record and the check follows at
    // once. The food card gets a count of two digits, 99, beside the name.
    for (const engine::VariantMap& item : records(gameData->getItems())) {
        food->showInfo({{"id", engine::lookup(item, "id")}, {"number", 99}}, false);
        check(food, "food card");
    }
    for (const engine::VariantMap& cat : records(gameData->getCats())) {
        seed->showInfo({{"id", engine::lookup(cat, "id")}, {"number", 1}}, false);
        check(seed, "seed card");
    }
    expectNoFaults();
}

TEST_P(TextFitTest, LandingCardsAndNoticesFitTheirTexts)
{
    engine::LayoutLoader::getInstance().registerReader(CatLandingPopup::kReaderName, &CatLandingPopup::createForReader);
    auto* catCard = addLayout<CatLandingPopup>(CatLandingPopup::kLayoutName);
    ASSERT_NE(catCard, nullptr);
    // The card is refilled rather than made anew, so a fault may show up only because of a text
    // that the previous cat left behind; the fault's description holds the string that was really
    // shown.
    for (const engine::VariantMap& cat : records(gameData->getCats())) {
        catCard->setCatId(engine::lookup(cat, "id").asInt());
        check(catCard, "cat card");
    }
    FriendLandingPopup* friendCard = FriendLandingPopup::createFromLayout();
    ASSERT_NE(friendCard, nullptr);
    scene->addChild(friendCard, 6);
    for (const engine::VariantMap& friendRecord : records(gameData->getFriends())) {
        const int id = engine::lookup(friendRecord, "id").asInt();
        friendCard->setFriendId(id);
        check(friendCard, "friend card");
        // The partnership gauge, full, for a friend that brings a theme.
        const int need = engine::lookup(gameData->getThemeDataForFriend(id), "need_number").asInt();
        // The number of visits is set to exactly what the theme asks for, so checkAchievement()
        // runs with the goal reached. If the theme needs 5, the friend gets 5.
        userData->setFriendNumber(id, need);
        friendCard->checkAchievement();
        check(friendCard, "friend card gauge");
    }

    BecomeFriendFailureLayer::registerReaders();
    auto* success = addLayout<BecomeFriendFailureLayer>("main/BecomeFriendSuccessLayer.csb");
    ASSERT_NE(success, nullptr);
    // Only shown labels can be faults, so this line has to be switched on before the check.
    success->setFavoriteTextVisible(true);
    check(success, "new partner");

    engine::LayoutLoader::getInstance().registerReader(NoticeNewCatLayer::kReaderName, &NoticeNewCatLayer::createForReader);
    auto* notice = addLayout<NoticeNewCatLayer>(NoticeNewCatLayer::kLayoutName);
    ASSERT_NE(notice, nullptr);
    for (const engine::VariantMap& cat : records(gameData->getCats())) {
        const std::string name = engine::lookup(cat, "name").asString();
        // The same cat can be announced in two different sentences; each is shown and measured
        // with its name.
        for (const std::string& text : {Localization::getNewFieldCat(name), Localization::getNewHouseCat(name)}) {
            notice->showCat(cat, text);
            check(notice, "new-cat notice");
        }
    }
    expectNoFaults();
}

TEST_P(TextFitTest, ThemeBannersFitTheirNamesAndInfo)
{
    engine::LayoutLoader::getInstance().registerReader(ThemeCell::kReaderName, &makeThemeCell);
    auto* cell = addLayout<ThemeCell>("theme/ThemeCell.csb");
    ASSERT_NE(cell, nullptr);
    stepSeconds(0.05);
    // The info panel is what a tap on the banner's "i" opens.
    if (engine::Node* panel = cell->findChildRecursive("InfoPanel"))
        panel->setVisible(true);
    // Name and info are measured in one check, as the panel stays open from one theme to the next.
    // Field and house themes come from separate tables but share the cell.
    for (const engine::VariantMap& theme : records(gameData->getThemes())) {
        cell->showTheme(theme, -1);
        check(cell, "field theme");
    }
    for (const engine::VariantMap& theme : records(gameData->getHouseThemes())) {
        cell->showTheme(theme, -1);
        check(cell, "house theme");
    }
    expectNoFaults();
}

TEST_P(TextFitTest, ShopDetailsFitTheirPanel)
{
    director.replaceScene(ShopScene::createScene());
    // The director needs a step to make the new scene the running one; the shop is looked up only
    // after that.
    stepSeconds(0.1);
    engine::Node* running = director.getRunningScene();
    auto* shop = dynamic_cast<ShopLayer*>(running->findChildRecursive("ShopLayer"));
    ASSERT_NE(shop, nullptr);
    for (const engine::VariantMap& item : records(gameData->getItems())) {
        shop->showItemDetail(item);
        // The panel is looked up for each item, and a missing one is reported by check() as a
        // failure under "shop detail".
        check(shop->getChildByName("DetailNode"), "shop detail");
    }
    expectNoFaults();
}

TEST_P(TextFitTest, BooksFitTheirTexts)
{
    // The count is given before the first book is built, so that the pages show caught cats
    // instead of blanks.
    for (const engine::VariantMap& cat : records(gameData->getCats()))
        userData->addCatCropNumber(engine::lookup(cat, "id").asInt(), 1);
    run(CatsScene::createScene());
    check(director.getRunningScene(), "cat book");
    run(FriendScene::createScene());
    check(director.getRunningScene(), "friend book");
    // Every page of both books, first with a catch of each, then with catches in the thousands.
    auto everyPage = [&](engine::Scene* book, const std::string& what) {
        // The book is run anew for each pass, so its pages are built from the counts of that
        // moment. The friends' layer is found by another name but handled through the same
        // CatsLayer type, which gives both books the same paging.
        run(book);
        auto* layer = dynamic_cast<CatsLayer*>(director.getRunningScene()->findChildRecursive(
            what == "cat book" ? "CatsLayer" : "FriendLayer"));
        // Inside the lambda this returns from the lambda alone; the other book is still checked.
        ASSERT_NE(layer, nullptr) << what;
        for (int page = 0; page < layer->getPageCount(); ++page) {
            layer->showPage(page);
            check(director.getRunningScene(), what + " page " + std::to_string(page + 1));
        }
    };
    // The first pass shows small numbers. Its end adds 9998 to the 1 each cat has, which makes
    // 9999, and sets the friends to 9999, so that the second pass measures four digits.
    for (int pass = 0; pass < 2; ++pass) {
        everyPage(CatsScene::createScene(), "cat book");
        everyPage(FriendScene::createScene(), "friend book");
        for (const engine::VariantMap& cat : records(gameData->getCats()))
            userData->addCatCropNumber(engine::lookup(cat, "id").asInt(), 9998);
        for (const engine::VariantMap& friendRecord : records(gameData->getFriends()))
            userData->setFriendNumber(engine::lookup(friendRecord, "id").asInt(), 9999);
    }
    for (const engine::VariantMap& cat : records(gameData->getCats())) {
        // createScene() takes no argument: the page finds its cat through this selection, which
        // therefore has to be set before the scene is made.
        userData->setSelectedEcologyCatId(engine::lookup(cat, "id").asInt());
        run(CatDetailScene::createScene());
        check(director.getRunningScene(), "cat page");
    }
    for (const engine::VariantMap& friendRecord : records(gameData->getFriends())) {
        const int id = engine::lookup(friendRecord, "id").asInt();
        // Back to a single visit after the thousands above, so the friend's page is measured with
        // a small number.
        userData->setFriendNumber(id, 1);
        userData->setSelectedEcologyFriendId(id);
        run(FriendDetailScene::createScene());
        check(director.getRunningScene(), "friend page");
    }
    KittyDetailLayer::registerReader();
    auto* kitty = addLayout<KittyDetailLayer>(KittyDetailLayer::kLayoutName);
    ASSERT_NE(kitty, nullptr);
    for (const engine::VariantMap& cat : records(gameData->getCats())) {
        kitty->showCat(engine::lookup(cat, "id").asInt());
        check(kitty, "kitty card");
    }
    expectNoFaults();
}

TEST_P(TextFitTest, MenuHelpAndSettingsFitTheirButtons)
{
    MenuLayer::registerReader();
    // Should a layout be missing, addLayout returns null and check() records it under this name,
    // while the other menus are still measured.
    check(addLayout<MenuLayer>("menu/MenuLayer.csb"), "menu");
    HelpSelectionLayer::registerReader();
    check(addLayout<HelpSelectionLayer>("help/HelpSelectionLayer.csb"), "help choice");
    SettingLayer::registerReader();
    check(addLayout<SettingLayer>("setting/SettingLayer.csb"), "settings");
    LanguageLayer::registerReader();
    check(addLayout<LanguageLayer>("setting/LanguageLayer.csb"), "language");
    CodeLayer::registerReader();
    check(addLayout<CodeLayer>("setting/CodeLayer.csb"), "present code");
    ReviewLayer::registerReader();
    check(addLayout<ReviewLayer>("menu/ReviewLayer.csb"), "review");
    stepSeconds(0.1);
    // The layers are all still in the scene. This second look, after some frames, catches texts
    // that a layer sets or lays out only once it is running.
    check(scene, "menu screens");
    expectNoFaults();
}

TEST_P(TextFitTest, PhotoQuestionsFitTheirPreview)
{
    PhotoLayer::registerReader();
    PhotoLargeLayer::registerReader();
    // The two previews have different classes; the casts give the list a single element type, so
    // the same steps can run for both.
    for (engine::Node* preview : {static_cast<engine::Node*>(addLayout<PhotoLayer>("house/PhotoLayer.csb")),
                                  static_cast<engine::Node*>(addLayout<PhotoLargeLayer>("house/PhotoLargeLayer.csb"))}) {
        ASSERT_NE(preview, nullptr);
        stepSeconds(0.05);
        check(preview, "photo question");
        // What the same line says once the photo is saved.
        auto* message = dynamic_cast<engine::ui::Text*>(preview->findChildRecursive("TextLabel"));
        ASSERT_NE(message, nullptr);
        for (int id : {3, 4, 5, 6}) {
            // The saved messages take the place of the question in the same label and box, each
            // measured on its own.
            message->setString(Localization::getText(id));
            check(preview, "photo message");
        }
    }
    expectNoFaults();
}

TEST_P(TextFitTest, TransferScreensFitTheirTexts)
{
    DataTransferConfirmLayer::registerReader();
    check(addLayout<DataTransferConfirmLayer>(DataTransferConfirmLayer::kLayoutName), "upload notice");
    DataTransferCancelConfirmLayer::registerReader();
    check(addLayout<DataTransferCancelConfirmLayer>(DataTransferCancelConfirmLayer::kLayoutName), "cancel question");
    DataTransferStartLayer::registerReader();
    auto* start = addLayout<DataTransferStartLayer>(DataTransferStartLayer::kLayoutName);
    ASSERT_NE(start, nullptr);
    stepSeconds(0.05);
    // All three layers are in the scene by now, so one check over the scene measures them again
    // after they have run for a moment.
    check(scene, "transfer screens");
    // A transfer code and an authentication number as the server hands them out.
    for (const std::string& result : {Localization::getDataTransferResult("AB12CD34EF", "1234"),
                                      Localization::getText(44)}) {
        // The same label shows either the two codes or a plain message, so both kinds are tried in
        // it.
        start->showResult(result);
        check(start, "transfer result");
    }
    expectNoFaults();
}

TEST_P(TextFitTest, SpotConfirmationsFitTheirBox)
{
    run(MapScene::createScene());
    stepSeconds(0.1);
    engine::Node* running = director.getRunningScene();
    auto* map = dynamic_cast<MapScene*>(running->findChildRecursive("MapScene"));
    ASSERT_NE(map, nullptr);
    // The map's markers are named Button1 to Button6, and one that is missing ends the test with
    // its number.
    for (int spot = 1; spot <= 6; ++spot) {
        engine::Node* marker = map->findChildRecursive("Button" + std::to_string(spot));
        ASSERT_NE(marker, nullptr) << spot;
        // Calling the handler with the marker stands for the tap, and the confirmation it opens is
        // looked up under the map by its name.
        map->onSpotClick(marker);
        check(map->getChildByName("ConfirmNode"), "spot " + std::to_string(spot));
    }
    expectNoFaults();
}

// The fishing cat's popup: its name, and every countdown line from a second to the longest wait
// in the table, then the line of a cat that has reached the bottom.
TEST_P(TextFitTest, FieldDetailFitsTheNameAndEveryCountdown)
{
    // The longest wait comes from the table, so a cat added with a longer one extends the list of
    // countdowns by itself.
    int longest = 0;
    for (const engine::VariantMap& cat : records(gameData->getCats()))
        longest = std::max(longest, engine::lookup(cat, "atmosphere").asInt());
    std::vector<int> waits;
    // Up to a minute the list goes by seconds, then by whole minutes up to 60, so every number
    // these lines can contain gets measured.
    for (int seconds = 1; seconds < 60; ++seconds)
        waits.push_back(seconds);
    for (int minutes = 1; minutes <= 60; ++minutes)
        waits.push_back(minutes * 60);
    // Beyond an hour, one wait for each half hour, moved by 1000 seconds off the round value: the
    // first is 2 * 1800 + 1000 = 4600. With a longest wait of 7200 the last is 6 * 1800 + 1000 =
    // 11800, well past the table.
    for (int half = 2; half * 1800 <= longest + 3600; ++half)
        waits.push_back(half * 1800 + 1000);
    waits.push_back(0);

    // Stand-ins for the field's pictures (the atlases are the intro's to load).
    for (const char* name : {"signal1.png", "signal2.png", "water1.png", "lure1.png", "lure2.png", "icon_water01.png",
                             "icon_mask.png", "icon03_1.png", "icon03_2.png", "icon03_3.png"})
        addFrame(name, 60.0f, 60.0f);
    FieldDetailLayer::registerReader();
    // Read from the layout file because the line on screen is another label, which no longer tells
    // the height of the text it stands for.
    const engine::Size frame = layoutTextArea("main/FieldDetailLayer.csb", "DetailText");
    for (const engine::VariantMap& cat : records(gameData->getCats())) {
        // The reference held here keeps the field alive through the loop; the popup gets only a
        // plain pointer and is removed before the reference goes.
        engine::RefPtr<FieldSprite> field(FieldSprite::create("main/field1.png"));
        field->getCatIcon()->setLocationId(1);
        field->getCatIcon()->setSeedId(engine::lookup(cat, "id").asInt());
        auto* detail = engine::LayoutLoader::getInstance().createNode<FieldDetailLayer>("main/FieldDetailLayer.csb");
        ASSERT_NE(detail, nullptr);
        detail->setField(field.get());
        scene->addChild(detail, 6);
        check(detail, "field detail");
        for (int wait : waits) {
            // The wait is set directly and onStep() called by hand, so the popup renews its line
            // for each value without the scene having to run through the real time.
            field->getCatIcon()->setAtmosphere(wait);
            detail->onStep(1.0f);
            check(detail, "field detail");
            // The line is a label of the code's, as wide as the layout's text; it must also
            // stay within the layout text's height, above the frame's edge.
            auto* line = dynamic_cast<engine::Label*>(detail->findChildRecursive("DetailText"));
            // Fails if the node of that name is no label, for then the comparison of heights would
            // have nothing to measure.
            ASSERT_NE(line, nullptr);
            if (line->getContentSize().height > frame.height + kSlack)
                m_faults.push_back("field detail / DetailText taller than " + std::to_string(frame.height) + ": " +
                                   describe(*line));
        }
        // Taken out before the next cat's popup comes, and before this cat's field is released at
        // the end of the round.
        detail->removeFromParent();
    }
    expectNoFaults();
}

// The three lines before a kitty is born and the birth line under the light.
TEST_P(TextFitTest, KittyBirthFitsItsLines)
{
    engine::LayoutLoader::getInstance().registerReader(KittyBirthLayer::kReaderName, &KittyBirthLayer::createForReader);
    auto* birth = addLayout<KittyBirthLayer>(KittyBirthLayer::kLayoutName);
    ASSERT_NE(birth, nullptr);
    // One cat is enough for the sequence of lines; the front of the table is taken, which
    // therefore must not be empty.
    const int catId = engine::lookup(records(gameData->getCats()).front(), "id").asInt();
    birth->showCat(catId, engine::Vec2(320.0f, 200.0f));
    check(birth, "kitty birth line 1");
    for (int line = 2; line <= KittyBirthLayer::kSuspenseLineCount + 1; ++line) {
        birth->showText();
        check(birth, "kitty birth line " + std::to_string(line));
    }
    // Proves that the sequence has reached the birth; otherwise the last check would have measured
    // one of the earlier lines under the wrong name.
    ASSERT_TRUE(birth->getChildByName("KittyNode")->isVisible());
    expectNoFaults();
}

// Every day of the bonus cycle: the card numbers, what the day gives, and the cards once stamped.
TEST_P(TextFitTest, LoginBonusFitsEveryDaysResult)
{
    for (int loginDays = 0; loginDays < 8; ++loginDays) {
        // The date is a plain number to which the day is added. The days run from 01 to 08, so the
        // sum stays a valid date and each round is a new day for the bonus.
        gameData->setDateString(std::to_string(20261201 + loginDays));
        userData->setLoginDays(loginDays);
        LoginBonusLayer* bonus = LoginBonusLayer::createFromLayout();
        ASSERT_NE(bonus, nullptr);
        scene->addChild(bonus, 6);
        // Time for the popup's opening to run to the result; the assertion below stops the test if
        // the result is not there yet, as hidden texts would pass unmeasured.
        stepSeconds(4.0);
        ASSERT_TRUE(bonus->getChildByName("ResultLayout")->isVisible()) << "day " << loginDays + 1;
        check(bonus, "login bonus day " + std::to_string(loginDays + 1));
        // The card stamped, the popup ready to close.
        bonus->onResultClick(nullptr);
        stepSeconds(1.0);
        // Shows that stamping is over, so the next check sees the final state and not a moment in
        // between.
        ASSERT_TRUE(bonus->isClosable());
        check(bonus, "login bonus day " + std::to_string(loginDays + 1) + " stamped");
        bonus->removeFromParent();
    }
    expectNoFaults();
}

// The draw's result card: every cat, with the most copies one draw may give.
TEST_P(TextFitTest, GachaCardsFitEveryCat)
{
    // Stand-ins for the draw's pictures (the atlases are the intro's to load).
    for (const char* name : {"kirakira1.png", "neko1_come1.png", "nyacha_lure1.png", "water1.png"})
        addFrame(name, 60.0f, 60.0f);
    for (int k = 1; k <= GachaScene::kRodSwingFrames; ++k)
        addFrame("nyacha_sao" + std::to_string(k) + ".png", 200.0f, 400.0f);
    userData->setHouseTutorialDone();
    director.replaceScene(GachaScene::createScene());
    stepSeconds(0.1);
    GachaScene* gacha = nullptr;
    // The scene is recognised by its type among the direct children of the running scene, not by a
    // name.
    for (const engine::RefPtr<engine::Node>& child : director.getRunningScene()->getChildren())
        if (auto* found = dynamic_cast<GachaScene*>(child.get()))
            gacha = found;
    ASSERT_NE(gacha, nullptr);
    // Whatever results the scene already holds are thrown away, so that the queue contains exactly
    // one entry for each cat, in the table's order.
    while (!gacha->getResults().empty())
        gacha->getResults().takeFront();
    const std::vector<engine::VariantMap> cats = records(gameData->getCats());
    // The cap depends on how rare the cat is, so each card shows the highest number its own cat
    // can reach, and not one number for all.
    for (const engine::VariantMap& cat : cats)
        gacha->getResults().push(engine::lookup(cat, "id").asInt(),
                                 GachaDraw::copiesCap(engine::lookup(cat, "rare").asInt()));
    for (std::size_t i = 0; i < cats.size(); ++i) {
        // Each call moves on to another result, and as many calls are made as entries were pushed.
        // The half second lets the card come up before it is measured.
        gacha->showResult();
        engine::Node* card = gacha->getChildByName(GachaScene::kResultPopName);
        ASSERT_NE(card, nullptr);
        stepSeconds(0.5);
        check(card, "gacha card");
    }
    expectNoFaults();
}

// The shop's cells on every page (the prices, the sold-out mark), the header with a large purse,
// and the buying popup of every item for a player who owns many.
TEST_P(TextFitTest, ShopCellsAndBuyingPopupsFitTheirTexts)
{
    // Purse and stock are filled before the shop is created, so its header and cells are built
    // with the large numbers.
    userData->addSilver(99999990);
    userData->addGold(999999);
    for (const engine::VariantMap& item : records(gameData->getItems()))
        userData->addItemNumber(engine::lookup(item, "id").asInt(), 999);
    director.replaceScene(ShopScene::createScene());
    stepSeconds(0.1);
    engine::Node* running = director.getRunningScene();
    auto* shop = dynamic_cast<ShopLayer*>(running->findChildRecursive("ShopLayer"));
    ASSERT_NE(shop, nullptr);
    for (int page = 0; page < shop->getPageCount(); ++page) {
        shop->showPage(page, false, true);
        check(running, "shop page " + std::to_string(page + 1));
        // The page is measured twice because the sold-out mark is hidden while a thing can be
        // bought, and hidden labels are not judged. Every cell under the shop is marked, whichever
        // page it belongs to.
        forEachUnder<ItemCell>(shop, [](ItemCell* cell) { cell->setPurchased(true); });
        check(running, "shop page " + std::to_string(page + 1) + " sold out");
    }
    for (const engine::VariantMap& item : records(gameData->getItems())) {
        // A popup of its own for each item, so that nothing is left over from the one before. The
        // loader's node is owned by the shop once it is added.
        auto* confirm = engine::LayoutLoader::getInstance().createNode<ShopConfirmLayer>(ShopConfirmLayer::kLayoutName);
        ASSERT_NE(confirm, nullptr);
        confirm->setItem(item, {});
        shop->addChild(confirm, 2);
        // Both ends and the middle of the amount slider: the number and the price in the text
        // change with it, and the widest need not belong to the same item every time.
        for (int percent : {0, 50, 100}) {
            confirm->updateNumberAndPrice(percent);
            check(confirm, "buying " + engine::lookup(item, "name").asString());
        }
        confirm->removeFromParent();
    }
    expectNoFaults();
}

// The seed and food popups, every page, with every cat friendly and every food owned many times
// over; and their empty-list line.
TEST_P(TextFitTest, SeedAndFoodPopupsFitEveryPage)
{
    // These two popups are made before the player owns a thing, which is the only state in which
    // the empty-list line appears; the counts are given afterwards.
    SeedPopLayer::registerReader();
    auto* emptySeeds = addLayout<SeedPopLayer>(SeedPopLayer::kLayoutName);
    FoodPopLayer* emptyFoods = FoodPopLayer::createFromLayout();
    ASSERT_TRUE(emptySeeds && emptyFoods);
    scene->addChild(emptyFoods, 6);
    check(emptySeeds, "no seed");
    check(emptyFoods, "no food");
    emptySeeds->removeFromParent();
    emptyFoods->removeFromParent();

    for (const engine::VariantMap& cat : records(gameData->getCats()))
        userData->addCatCropNumber(engine::lookup(cat, "id").asInt(), 999);
    for (const engine::VariantMap& item : records(gameData->getItems()))
        userData->addItemNumber(engine::lookup(item, "id").asInt(), 999);
    // New popups are built now that the counts are in place, instead of reusing the empty ones.
    auto* seeds = addLayout<SeedPopLayer>(SeedPopLayer::kLayoutName);
    FoodPopLayer* foods = FoodPopLayer::createFromLayout();
    ASSERT_TRUE(seeds && foods);
    scene->addChild(foods, 6);
    stepSeconds(0.05);
    // The food popup is a kind of seed popup, so after the cast one loop drives both through the
    // same paging.
    for (SeedPopLayer* popup : {seeds, static_cast<SeedPopLayer*>(foods)}) {
        // Makes sure that the lists were filled; a popup left empty would pass the loop with
        // hardly a text measured.
        ASSERT_GT(popup->getItems().size(), 1u);
        for (int page = 0; page < popup->getPageCount(); ++page) {
            popup->showPage(page);
            // The page number is renewed explicitly, so that it belongs to the page just shown
            // when the check comes.
            popup->updatePageNumber();
            check(popup, popup == seeds ? "seed popup" : "food popup");
        }
    }
    expectNoFaults();
}

// The friend's arrival line, the partner refusal, the album (every cat's cover, every page, the
// best-shot mark) and the question before a photo is deleted.
TEST_P(TextFitTest, FriendNoticesAndAlbumFitTheirTexts)
{
    FriendLandingMessagePopup* coming = FriendLandingMessagePopup::createFromLayout();
    // The popup is used right away, so a layout that fails to load has to end the test here.
    ASSERT_NE(coming, nullptr);
    scene->addChild(coming, 6);
    check(coming, "friend coming");
    BecomeFriendFailureLayer::registerReaders();
    check(addLayout<BecomeFriendFailureLayer>("main/BecomeFriendFailureLayer.csb"), "no partner");

    // Without photos the covers keep their cats' names hidden.
    run(AlbumScene::createScene());
    stepSeconds(0.1);
    check(director.getRunningScene(), "album without photos");
    // Every cat with a photo, so that every cover shows its cat's name.
    for (const engine::VariantMap& cat : records(gameData->getCats()))
        userData->savePhotos(engine::lookup(cat, "id").asInt(), {"missing-photo.png"});
    // The scene is made again after the photos are recorded, because the first one was built
    // without them. The file named there need not exist: the covers only need to know that the cat
    // has a photo.
    run(AlbumScene::createScene());
    stepSeconds(0.1);
    auto* album = dynamic_cast<AlbumLayer*>(director.getRunningScene()->findChildRecursive("AlbumLayer"));
    ASSERT_NE(album, nullptr);
    // The number of pages follows from the number of items by the album's own rule, so the loop
    // reaches the last page even when it is only partly filled.
    for (int page = 0; page < AlbumPaging::getPageCount(static_cast<int>(album->getItems().size())); ++page) {
        album->showPage(page);
        check(director.getRunningScene(), "album page " + std::to_string(page + 1));
    }
    for (const engine::VariantMap& cat : records(gameData->getCats())) {
        // As in the books, the selection tells the scene which cat to open and comes before the
        // scene is made.
        userData->setSelectedAlbumCatId(engine::lookup(cat, "id").asInt());
        run(AlbumDetailScene::createScene());
        stepSeconds(0.05);
        // Marks every cell as the best shot once the scene has built them, so the mark's text is
        // visible when the check runs.
        forEachUnder<AlbumDetailCell>(director.getRunningScene(), [](AlbumDetailCell* cell) { cell->setBestShot(true); });
        check(director.getRunningScene(), "album of " + engine::lookup(cat, "name").asString());
    }
    PhotoDeleteConfirmLayer::registerReader();
    check(addLayout<PhotoDeleteConfirmLayer>("album/PhotoDeleteConfirmLayer.csb"), "photo deletion");
    expectNoFaults();
}

// The gold shop's rows and the stand-in payment sheet of every pack; the transfer choice, the
// restore form and the lock with a code as the server hands it out.
TEST_P(TextFitTest, PurchaseAndTransferFormsFitTheirTexts)
{
    run(PurchaseScene::createScene());
    stepSeconds(0.1);
    check(director.getRunningScene(), "gold shop");
    for (int row = 0; row < PurchaseRows::kRowCount; ++row) {
        store::CurrencyPack pack;
        // The sheet is given just the amount of gold from the row; the pack's other fields keep
        // their defaults.
        pack.amount = PurchaseRows::getRow(row).gold;
        MarketConfirmLayer::present(pack, {});
        engine::Node* sheet = director.getRunningScene()->getChildByName(MarketConfirmLayer::kName);
        check(sheet, "payment sheet");
        // check() records a missing sheet but does not stop this test, so the pointer has to be
        // looked at again before it is used.
        if (sheet)
            sheet->removeFromParent();
    }

    // The codes are stored before the layers are created, so the lock is measured with an id of
    // ten characters and a number of four digits.
    userData->setDataTransferId("AB12CD34EF");
    userData->setDataTransferCode("1234");
    DataTransferSelectionLayer::registerReader();
    check(addLayout<DataTransferSelectionLayer>(DataTransferSelectionLayer::kLayoutName), "transfer choice");
    DataTransferRestoreFormLayer::registerReader();
    check(addLayout<DataTransferRestoreFormLayer>(DataTransferRestoreFormLayer::kLayoutName), "restore form");
    DataTransferLockLayer::registerReader();
    auto* lock = addLayout<DataTransferLockLayer>(DataTransferLockLayer::kLayoutName);
    ASSERT_NE(lock, nullptr);
    stepSeconds(0.1);
    check(scene, "transfer forms");
    // What the lock says when cancelling fails, or the data has moved on already.
    for (int id : {43, 44}) {
        // The message is set on the same lock each time, and the lock is measured as a whole, so
        // its other texts are judged beside it.
        lock->showResult(Localization::getText(id));
        check(lock, "transfer lock");
    }
    expectNoFaults();
}

// Every TEST_P above runs once for each code from 1 to 4. The function turns the code into the end
// of the test's name, where GoogleTest allows no spaces or signs; 1 falls through to the last
// choice, Japanese.
INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 2   ? "TraditionalChinese"
                                                : info.param == 3 ? "SimplifiedChinese"
                                                : info.param == 4 ? "English"
                                                                  : "Japanese");
                         });

// Where a screen's label is the layout-copying replacement of its text, the label wraps in the
// text's width and 20 points more; where the screen makes a label of its own, in the text's width.
class ReplacedLabelWidthTest : public CatalogueFixture {
protected:
    // Loads the layout afresh, so the width is that of the designer's text and not of a label a
    // screen has put in its place.
    static float layoutWidth(const std::string& layout, const std::string& name)
    {
        return layoutTextArea(layout, name).width;
    }

    engine::Node* showScene(engine::Scene* next)
    {
        run(next);
        // Gives the director time to run the scene and the screen to replace its texts; a lookup
        // made earlier could still find the layout's own text.
        stepSeconds(0.1);
        return director.getRunningScene();
    }
};

TEST_F(ReplacedLabelWidthTest, ScreensWidenTheirReplacedTextsAsTheyShould)
{
    // One row for each screen: where its text stands in the layout, and by how much the label has
    // to be wider. `show` is a function so that a screen is built only when its turn comes, not
    // while the table is filled.
    struct Case {
        const char* screen;
        const char* layout;
        const char* name;
        float extra;
        std::function<engine::Node*()> show;
    };
    const Case cases[] = {
        {"alert", AlertLayer::kLayoutName, "MessageText", 20, [&] { return AlertLayer::show(scene, "x"); }},
        {"shop detail", "shop/ShopScene.csb", "DetailTextLabel", 20, [&] { return showScene(ShopScene::createScene()); }},
        {"cat book hint", "ecology/CatsScene.csb", "DetailText", 20, [&] { return showScene(CatsScene::createScene()); }},
        {"spot confirmation", MapScene::kLayoutName, "DetailText", 20, [&] { return showScene(MapScene::createScene()); }},
        {"theme info", "theme/ThemeCell.csb", "InfoText", 20,
         [&]() -> engine::Node* {
             engine::LayoutLoader::getInstance().registerReader(ThemeCell::kReaderName, &makeThemeCell);
             engine::Node* cell = engine::LayoutLoader::getInstance().createNode(std::string("theme/ThemeCell.csb"));
             // The scene takes the node here and keeps it alive after the function has returned
             // the plain pointer.
             scene->addChild(cell);
             return cell;
         }},
        {"new-cat notice", NoticeNewCatLayer::kLayoutName, "DetailText", 20,
         [&]() -> engine::Node* {
             engine::LayoutLoader::getInstance().registerReader(NoticeNewCatLayer::kReaderName,
                                                                &NoticeNewCatLayer::createForReader);
             engine::Node* notice = engine::LayoutLoader::getInstance().createNode(std::string(NoticeNewCatLayer::kLayoutName));
             scene->addChild(notice);
             return notice;
         }},
        {"kitty card", KittyDetailLayer::kLayoutName, "DetailText", 0,
         [&]() -> engine::Node* {
             // The only row with no extra width: this card makes its own label instead of copying
             // the layout's text.
             KittyDetailLayer::registerReader();
             engine::Node* kitty = engine::LayoutLoader::getInstance().createNode(std::string(KittyDetailLayer::kLayoutName));
             scene->addChild(kitty);
             return kitty;
         }},
    };
    for (const Case& c : cases) {
        engine::Node* shown = c.show();
        ASSERT_NE(shown, nullptr) << c.screen;
        // The cast is a check in itself: a layout's text is a widget and no Label, so finding a
        // Label under the same name proves that the screen has replaced it.
        auto* label = dynamic_cast<engine::Label*>(shown->findChildRecursive(c.name));
        ASSERT_NE(label, nullptr) << c.screen;
        // For a text 400 wide in the layout, a replaced label has to wrap at 420 and the kitty
        // card's at 400. A mismatch is recorded with the screen's name, and the remaining screens
        // are still compared.
        EXPECT_FLOAT_EQ(label->getDimensions().width, layoutWidth(c.layout, c.name) + c.extra) << c.screen;
    }
}

} // namespace
