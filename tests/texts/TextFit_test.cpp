// Every text the game shows, set in the real screen that shows it (the real layouts, the labels
// the game's code makes, the real fonts, the language's own master data), in Japanese, Traditional
// and Simplified Chinese and English: no text
// may stick out of its frame, wider or taller than the box it is laid out in.

#include "CatalogueFixture.h"

#include "album/PhotoLargeLayer.h"
#include "album/PhotoLayer.h"
#include "app/AlertLayer.h"
#include "app/ConfirmAlertLayer.h"
#include "catalogue/CatDetailScene.h"
#include "catalogue/CatsScene.h"
#include "catalogue/FriendDetailScene.h"
#include "catalogue/FriendScene.h"
#include "catalogue/KittyDetailLayer.h"
#include "data/Localization.h"
#include "field/CatPanel.h"
#include "field/FoodPanel.h"
#include "landing/BecomeFriendFailureLayer.h"
#include "landing/CatLandingPopup.h"
#include "landing/FriendLandingPopup.h"
#include "landing/NoticeNewCatLayer.h"
#include "map/MapScene.h"
#include "menu/CodeLayer.h"
#include "menu/HelpSelectionLayer.h"
#include "menu/LanguageLayer.h"
#include "menu/MenuLayer.h"
#include "menu/ReviewLayer.h"
#include "menu/SettingLayer.h"
#include "shop/ShopLayer.h"
#include "shop/ShopScene.h"
#include "shop/ThemeCell.h"
#include "transfer/DataTransferCancelConfirmLayer.h"
#include "transfer/DataTransferConfirmLayer.h"
#include "transfer/DataTransferStartLayer.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/text/Label.h>
#include <engine/text/Utf8.h>
#include <engine/ui/Text.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kSlack = 0.5f;

bool isShown(const engine::Node* node)
{
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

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
    const engine::Size box = label.getDimensions();
    const engine::TextLayout& layout = label.getTextLayout();
    if (box.width <= 0.0f || layout.lines.empty())
        return false;
    const float outline = label.getOutlineWidth();
    float lineHeight = layout.lines.front().box.size.height;
    for (const engine::TextLayout::Line& line : layout.lines) {
        if (line.box.size.width > box.width - 2.0f * outline + kSlack)
            return true;
    }
    if (box.height > 0.0f) {
        const float ink = float(layout.lines.size() - 1) * lineHeight + label.getShownFontSize() + 2.0f * outline;
        if (ink > box.height + kSlack)
            return true;
    }
    return label.isOverflowing();
}

class TextFitTest : public CatalogueFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        userData->setLanguageCode(GetParam());
        // Every name and description in the language's own master data.
        gameData->loadTables(std::string(NYAMORI_SOURCE_DIR) + "/assets/" + tama::GameData::getDataDirectory(GetParam()));
    }

    // Checks every shown label with a frame under `root` (the texts of widgets included);
    // `what` says which text it was.
    void check(engine::Node* root, const std::string& what)
    {
        ASSERT_NE(root, nullptr) << what;
        checkTree(root, isShown(root), what);
    }

    void checkTree(engine::Node* node, bool shown, const std::string& what)
    {
        shown = shown && node->isVisible();
        const engine::Label* label = dynamic_cast<engine::Label*>(node);
        if (auto* text = dynamic_cast<engine::ui::Text*>(node))
            label = text->getTextLabel();
        if (label) {
            ++m_checked;
            if (shown && !label->getString().empty() && sticksOut(*label))
                m_faults.push_back(what + " / " + node->getName() + ": " + describe(*label));
        }
        for (const engine::RefPtr<engine::Node>& child : node->getChildren())
            checkTree(child.get(), shown, what);
    }

    template <class T>
    T* addLayout(const std::string& layout)
    {
        T* node = engine::LayoutLoader::getInstance().createNode<T>(layout);
        EXPECT_NE(node, nullptr) << layout;
        if (node)
            scene->addChild(node, 6);
        return node;
    }

    static std::vector<engine::VariantMap> records(const engine::VariantList& table)
    {
        std::vector<engine::VariantMap> out;
        for (const engine::Variant& row : table)
            out.push_back(row.asMap());
        return out;
    }

    void expectNoFaults()
    {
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
    std::vector<std::string> messages;
    for (int id : {2, 12, 13, 31, 32, 33, 41, 42, 43, 44, 45, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 63})
        messages.push_back(Localization::getText(id));
    messages.push_back(Localization::getCannotConnectItunesStore(-1009));
    messages.push_back(Localization::getVideoAdIntervalDetail(Localization::getLeftMinutes(59)));
    for (const engine::VariantMap& cat : records(gameData->getCats()))
        messages.push_back(Localization::getAlbumIsFull(engine::lookup(cat, "name").asString()));
    for (const engine::VariantMap& theme : records(gameData->getThemes()))
        messages.push_back(Localization::getNewTheme(engine::lookup(theme, "name").asString()));
    for (const engine::VariantMap& item : records(gameData->getItems()))
        messages.push_back(Localization::getFreeSeed(engine::lookup(item, "name").asString()));
    for (const std::string& message : messages) {
        AlertLayer* alert = AlertLayer::show(scene, message);
        check(alert, "alert");
        alert->removeFromParent();
    }
    for (int id : {59, 60, 61}) {
        ConfirmAlertLayer* confirm = ConfirmAlertLayer::show(scene, Localization::getText(id), {});
        check(confirm, "confirmation");
        confirm->removeFromParent();
    }
    expectNoFaults();
}

TEST_P(TextFitTest, FoodAndSeedCardsFitTheirNames)
{
    FoodPanel::registerReader();
    CatPanel::registerReader();
    FoodPanel* food = addLayout<FoodPanel>("main/top_menu/FoodPanel.csb");
    CatPanel* seed = addLayout<CatPanel>("main/top_menu/CatPanel.csb");
    ASSERT_TRUE(food && seed);
    stepSeconds(0.05);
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
    for (const engine::VariantMap& cat : records(gameData->getCats())) {
        catCard->setCatId(engine::lookup(cat, "id").asInt());
        check(catCard, "cat card");
    }
    FriendLandingPopup* friendCard = FriendLandingPopup::createFromLayout();
    ASSERT_NE(friendCard, nullptr);
    scene->addChild(friendCard, 6);
    for (const engine::VariantMap& friendRecord : records(gameData->getFriends())) {
        friendCard->setFriendId(engine::lookup(friendRecord, "id").asInt());
        check(friendCard, "friend card");
    }

    BecomeFriendFailureLayer::registerReaders();
    auto* success = addLayout<BecomeFriendFailureLayer>("main/BecomeFriendSuccessLayer.csb");
    ASSERT_NE(success, nullptr);
    success->setFavoriteTextVisible(true);
    check(success, "new partner");

    engine::LayoutLoader::getInstance().registerReader(NoticeNewCatLayer::kReaderName, &NoticeNewCatLayer::createForReader);
    auto* notice = addLayout<NoticeNewCatLayer>(NoticeNewCatLayer::kLayoutName);
    ASSERT_NE(notice, nullptr);
    for (const engine::VariantMap& cat : records(gameData->getCats())) {
        const std::string name = engine::lookup(cat, "name").asString();
        for (const std::string& text : {Localization::getNewFieldCat(name), Localization::getNewHouseCat(name)}) {
            notice->showCat(cat, text);
            check(notice, "new-cat notice");
        }
    }
    expectNoFaults();
}

TEST_P(TextFitTest, ThemeBannersFitTheirNamesAndInfo)
{
    engine::LayoutLoader::getInstance().registerReader(ThemeCell::kReaderName,
                                                       []() -> engine::Node* { return ThemeCell::create(); });
    auto* cell = addLayout<ThemeCell>("theme/ThemeCell.csb");
    ASSERT_NE(cell, nullptr);
    stepSeconds(0.05);
    // The info panel is what a tap on the banner's "i" opens.
    if (engine::Node* panel = cell->findChildRecursive("InfoPanel"))
        panel->setVisible(true);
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
    stepSeconds(0.1);
    engine::Node* running = director.getRunningScene();
    auto* shop = dynamic_cast<ShopLayer*>(running->findChildRecursive("ShopLayer"));
    ASSERT_NE(shop, nullptr);
    for (const engine::VariantMap& item : records(gameData->getItems())) {
        shop->showItemDetail(item);
        check(shop->getChildByName("DetailNode"), "shop detail");
    }
    expectNoFaults();
}

TEST_P(TextFitTest, BooksFitTheirTexts)
{
    for (const engine::VariantMap& cat : records(gameData->getCats()))
        userData->addCatCropNumber(engine::lookup(cat, "id").asInt(), 1);
    run(CatsScene::createScene());
    check(director.getRunningScene(), "cat book");
    run(FriendScene::createScene());
    check(director.getRunningScene(), "friend book");
    for (const engine::VariantMap& cat : records(gameData->getCats())) {
        userData->setSelectedEcologyCatId(engine::lookup(cat, "id").asInt());
        run(CatDetailScene::createScene());
        check(director.getRunningScene(), "cat page");
    }
    for (const engine::VariantMap& friendRecord : records(gameData->getFriends())) {
        const int id = engine::lookup(friendRecord, "id").asInt();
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
    check(scene, "menu screens");
    expectNoFaults();
}

TEST_P(TextFitTest, PhotoQuestionsFitTheirPreview)
{
    PhotoLayer::registerReader();
    PhotoLargeLayer::registerReader();
    for (engine::Node* preview : {static_cast<engine::Node*>(addLayout<PhotoLayer>("house/PhotoLayer.csb")),
                                  static_cast<engine::Node*>(addLayout<PhotoLargeLayer>("house/PhotoLargeLayer.csb"))}) {
        ASSERT_NE(preview, nullptr);
        stepSeconds(0.05);
        check(preview, "photo question");
        // What the same line says once the photo is saved.
        auto* message = dynamic_cast<engine::ui::Text*>(preview->findChildRecursive("TextLabel"));
        ASSERT_NE(message, nullptr);
        for (int id : {3, 4, 5, 6}) {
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
    check(scene, "transfer screens");
    // A transfer code and an authentication number as the server hands them out.
    for (const std::string& result : {Localization::getDataTransferResult("AB12CD34EF", "1234"),
                                      Localization::getText(44)}) {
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
    for (int spot = 1; spot <= 6; ++spot) {
        engine::Node* marker = map->findChildRecursive("Button" + std::to_string(spot));
        ASSERT_NE(marker, nullptr) << spot;
        map->onSpotClick(marker);
        check(map->getChildByName("ConfirmNode"), "spot " + std::to_string(spot));
    }
    expectNoFaults();
}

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
    static float layoutWidth(const std::string& layout, const std::string& name)
    {
        engine::RefPtr<engine::Node> root = engine::LayoutLoader::getInstance().createNode(layout);
        auto* text = root ? dynamic_cast<engine::ui::Text*>(root->findChildRecursive(name)) : nullptr;
        EXPECT_NE(text, nullptr) << layout << " " << name;
        return text ? text->getTextAreaSize().width : 0.0f;
    }

    engine::Node* showScene(engine::Scene* next)
    {
        run(next);
        stepSeconds(0.1);
        return director.getRunningScene();
    }
};

TEST_F(ReplacedLabelWidthTest, ScreensWidenTheirReplacedTextsAsTheyShould)
{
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
             engine::LayoutLoader::getInstance().registerReader(ThemeCell::kReaderName,
                                                                []() -> engine::Node* { return ThemeCell::create(); });
             engine::Node* cell = engine::LayoutLoader::getInstance().createNode(std::string("theme/ThemeCell.csb"));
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
             KittyDetailLayer::registerReader();
             engine::Node* kitty = engine::LayoutLoader::getInstance().createNode(std::string(KittyDetailLayer::kLayoutName));
             scene->addChild(kitty);
             return kitty;
         }},
    };
    for (const Case& c : cases) {
        engine::Node* shown = c.show();
        ASSERT_NE(shown, nullptr) << c.screen;
        auto* label = dynamic_cast<engine::Label*>(shown->findChildRecursive(c.name));
        ASSERT_NE(label, nullptr) << c.screen;
        EXPECT_FLOAT_EQ(label->getDimensions().width, layoutWidth(c.layout, c.name) + c.extra) << c.screen;
    }
}

} // namespace
