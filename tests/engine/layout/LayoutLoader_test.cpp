/*
 * Builds node trees from layout files through the shared loader and checks the properties,
 * callback binding, problem reports, caching and nesting limit. Owner and Inner are what the
 * registered reader factories create; they record which callback names they were asked for and
 * which callbacks ran. The readers have to be registered before the screen that names them is
 * built. The fixture collects reported problems, so a test can ask for none or for a certain text.
 * Two tests write their own layouts to a temporary folder and point the search path there.
 */
#include "LayoutFixture.h"

#include "engine/layout/CallbackHandler.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;
using namespace engine::ui;

namespace {

// A screen class of the kind the game registers readers for: it answers the callbacks of the
// widgets inside it and records what it was asked and what happened.
class Owner : public Node, public CallbackHandler {
public:
    static Owner* create() { return createObject<Owner>(); }
    static Node* makeForReader() { return create(); }
    // Runs before the layout's properties are applied. The screen's layout replaces the name with
    // "Screen", while the position (5, 5) and the user data survive, and
    // BuildsEveryTypeWithItsProperties checks both outcomes. The (5, 5) also shifts the tap
    // coordinates in the callback test.
    bool init() override
    {
        // What the reader's object sets up itself; the layout's properties come after.
        setName("fromReader");
        setPosition(5.0f, 5.0f);
        setUserData("kept");
        return true;
    }

    // Records the question even when it has no answer. An empty function for a name other than
    // "onOk" means there is no click to bind.
    Widget::ClickCallback onLocateClickCallback(const std::string& name) override
    {
        asked.push_back("click:" + name);
        if (name == "onOk")
            return [this](Ref* sender) { clicked.push_back(static_cast<Node*>(sender)->getName()); };
        return {};
    }
    // Unlike the click version, this answers whatever name it is given, as does the event version
    // below.
    Widget::TouchCallback onLocateTouchCallback(const std::string& name) override
    {
        asked.push_back("touch:" + name);
        return [this](Ref*, Widget::TouchEventType type) { touches.push_back(type); };
    }
    Widget::EventCallback onLocateEventCallback(const std::string& name) override
    {
        asked.push_back("event:" + name);
        return [this](Ref*, int type) { events.push_back(type); };
    }

    // Kept in the order of the questions and compared as a whole, so an extra, missing or
    // reordered lookup fails the test.
    std::vector<std::string> asked;
    std::vector<std::string> clicked;
    std::vector<Widget::TouchEventType> touches;
    std::vector<int> events;
};

// A handler nested inside the owner's tree: the buttons under it are its own.
class Inner : public Owner {
public:
    // Hides the owner's function of the same name. Being a different function, it also serves as
    // the conflicting factory in the test of a name that is already taken.
    static Node* makeForReader() { return createObject<Inner>(); }
};

class LayoutLoaderTest : public LayoutFixture {
protected:
    // Registers both readers first, then adds the finished screen to the scene so that taps can
    // reach it. The result may be null, so callers assert on it before use.
    Owner* loadScreen()
    {
        EXPECT_TRUE(registerReader("OwnerReader", &Owner::makeForReader));
        EXPECT_TRUE(registerReader("InnerReader", &Inner::makeForReader));
        auto* screen = loader.createNode<Owner>("test/Screen.csb");
        if (screen)
            scene->addChild(screen);
        return screen;
    }

    // Gives null both when no node has the name and when the node found is of another type, so a
    // non-null result also proves the type.
    template <class T>
    static T* find(Node* root, const std::string& name)
    {
        return dynamic_cast<T*>(root->findChildRecursive(name));
    }
};

// The extension does not matter: .csb, .json and none at all lead to a .json path under layouts/.
// The key goes the other way and drops both the folder prefix and the extension.
TEST(LayoutLoaderNames, LayoutFilesAreJsonUnderLayouts)
{
    EXPECT_EQ(LayoutLoader::layoutPathFor("main/MainScene.csb"), "layouts/main/MainScene.json");
    EXPECT_EQ(LayoutLoader::layoutPathFor("main/MainScene.json"), "layouts/main/MainScene.json");
    EXPECT_EQ(LayoutLoader::layoutPathFor("popup/Help"), "layouts/popup/Help.json");
    EXPECT_EQ(LayoutLoader::layoutKeyFor("layouts/main/MainScene.json"), "main/MainScene");
}

TEST_F(LayoutLoaderTest, BuildsEveryTypeWithItsProperties)
{
    Owner* screen = loadScreen();
    ASSERT_NE(screen, nullptr);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();

    // The reader made the object; the layout's properties were applied after its init.
    EXPECT_EQ(screen->getName(), "Screen");
    EXPECT_EQ(screen->getContentSize(), Size(640, 1136));
    EXPECT_EQ(screen->getPosition(), Vec2(5, 5));
    EXPECT_EQ(screen->getUserData(), "kept");

    auto* background = find<Sprite>(screen, "background");
    ASSERT_NE(background, nullptr);
    // The content size is the picture's own: the scale of 2 by 3 checked below does not enter into
    // it.
    EXPECT_EQ(background->getContentSize(), Size(16, 16));
    EXPECT_EQ(background->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(background->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(background->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(background->getRotation(), 45.0f);
    EXPECT_EQ(background->getOpacity(), 128);
    EXPECT_EQ(background->getColor(), Color3B(255, 128, 0));
    EXPECT_EQ(background->getLocalZOrder(), -1);
    EXPECT_EQ(background->getTag(), 7);
    EXPECT_EQ(background->getUserData(), "sleeping");

    auto* fish = find<Sprite>(screen, "fish");
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->getContentSize(), Size(8, 8)) << "the frame, from the atlas the layout names";
    EXPECT_TRUE(fish->isFlippedX());
    EXPECT_FALSE(fish->isVisible());

    auto* ok = find<Button>(screen, "ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getContentSize(), Size(40, 20));
    EXPECT_EQ(ok->getTitleText(), "OK");
    EXPECT_FLOAT_EQ(ok->getTitleFontSize(), 18.0f);
    EXPECT_EQ(ok->getPressedTextureName(), "button_pressed.png");
    EXPECT_FALSE(find<Button>(screen, "off")->isEnabled());

    auto* title = find<Text>(screen, "title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "ねこ");
    EXPECT_EQ(title->getContentSize(), Size(200, 40));
    EXPECT_EQ(title->getTextHorizontalAlignment(), TextHAlignment::Center);
    EXPECT_EQ(title->getTextVerticalAlignment(), TextVAlignment::Bottom);
    EXPECT_EQ(title->getTextColor(), Color4B(10, 20, 30, 255));
    EXPECT_EQ(title->getOutlineSize(), 2);

    auto* nick = find<TextField>(screen, "nick");
    ASSERT_NE(nick, nullptr);
    EXPECT_EQ(nick->getPlaceholder(), "name");
    EXPECT_EQ(nick->getMaxLength(), 8);

    auto* volume = find<Slider>(screen, "volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->getPercent(), 40);
    EXPECT_EQ(volume->getContentSize(), Size(100, 10));

    auto* popup = find<Layout>(screen, "popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getBackgroundColorType(), Layout::BackgroundColorType::Solid);
    EXPECT_EQ(popup->getBackgroundColorOpacity(), 100);
    EXPECT_TRUE(popup->isTouchEnabled());
    EXPECT_TRUE(popup->isClippingEnabled());
    EXPECT_EQ(find<ImageView>(popup, "icon")->getContentSize(), Size(16, 16));

    auto* scroll = find<ScrollView>(screen, "scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(200, 500));
    EXPECT_FALSE(scroll->isBounceEnabled());
    EXPECT_FALSE(scroll->isScrollBarEnabled());
    // Children of a scroll view's layout node end up in its inner container, so the lookup starts
    // there and not at the scroll view.
    EXPECT_EQ(scroll->getInnerContainer()->getChildByName("content")->getPosition(), Vec2(0, 480));

    auto* list = find<ListView>(screen, "list");
    ASSERT_NE(list, nullptr);
    // Has to stop the test on a mismatch, since getItem(1) is dereferenced next.
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(1)->getName(), "row1");
    EXPECT_FLOAT_EQ(list->getItemsMargin(), 5.0f);

    // A nested layout: its root with the including node's properties.
    Node* badge = screen->getChildByName("badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getPosition(), Vec2(600, 1100));
    EXPECT_NE(badge->getChildByName("star"), nullptr);
}

TEST_F(LayoutLoaderTest, CallbacksAreBoundThroughTheNearestHandler)
{
    Owner* screen = loadScreen();
    ASSERT_NE(screen, nullptr);
    auto* inner = find<Inner>(screen, "inner");
    ASSERT_NE(inner, nullptr);
    // The inner handler's "onOk" must not show up here a second time: a widget asks the closest
    // handler above it, and the search ends there.
    EXPECT_EQ(screen->asked, (std::vector<std::string>{"click:onOk", "touch:onTouch", "click:noSuchHandler",
                                                       "event:onVolume"}));
    EXPECT_EQ(inner->asked, (std::vector<std::string>{"click:onOk"}));

    tap(105, 105); // "ok" at (100, 100) + the owner's (5, 5)
    EXPECT_EQ(screen->clicked, (std::vector<std::string>{"ok"}));

    tap(105, 205); // "touchy": a touch callback, and a click name nobody answers
    // The whole sequence is compared, so a tap must give one Began and one Ended with no Moved
    // between them.
    EXPECT_EQ(screen->touches, (std::vector<Widget::TouchEventType>{Widget::TouchEventType::Began,
                                                                     Widget::TouchEventType::Ended}));
    EXPECT_EQ(screen->clicked.size(), 1u);

    // The layout sets the slider to 40, so reading 80 shows that the tap moved it: (335 - 255) /
    // 100 = 0.8.
    tap(335, 405); // the slider spans 255..355 with the owner's offset: 80 %
    EXPECT_EQ(find<Slider>(screen, "volume")->getPercent(), 80);
    EXPECT_FALSE(screen->events.empty());
    // Only the first event is fixed; how many follow it is left open.
    EXPECT_EQ(screen->events.front(), static_cast<int>(Slider::EventType::SlideBallDown));
}

TEST_F(LayoutLoaderTest, AnOwnerOutsideTheTreeAnswersWhatNoHandlerInsideDoes)
{
    // This owner is in no tree, so the RefPtr is what keeps it alive while the loader is given a
    // bare pointer.
    RefPtr<Owner> owner(Owner::create());
    Node* badge = loader.createNode("test/Badge.csb", owner.get());
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(owner->asked.empty()) << "the badge names no callbacks";

    ASSERT_TRUE(registerReader("OwnerReader", &Owner::makeForReader));
    ASSERT_TRUE(registerReader("InnerReader", &Inner::makeForReader));
    Node* screen = loader.createNode("test/Screen.csb", owner.get());
    ASSERT_NE(screen, nullptr);
    // This covers "noSuchHandler" too: the screen answers it with an empty function, and the
    // loader still does not turn to the outer owner.
    EXPECT_TRUE(owner->asked.empty()) << "handlers inside the tree come first";
}

TEST_F(LayoutLoaderTest, AReaderNameTakenByAnotherFactoryIsRefused)
{
    EXPECT_TRUE(registerReader("OwnerReader", &Owner::makeForReader));
    EXPECT_TRUE(registerReader("OwnerReader", &Owner::makeForReader)) << "the same factory again is fine";
    // A refused registration is reported and changes nothing: the lookup at the end must still
    // give the first factory.
    EXPECT_FALSE(registerReader("OwnerReader", &Inner::makeForReader));
    EXPECT_TRUE(hasProblem({"OwnerReader", "already registered"}));
    EXPECT_EQ(loader.findReader("OwnerReader"), &Owner::makeForReader);
}

TEST_F(LayoutLoaderTest, ProblemsNameTheFileAndTheNodeAndTheRestIsBuilt)
{
    Node* root = loader.createNode("test/Problems.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 5u);

    EXPECT_TRUE(hasProblem({"test/Problems.csb", "Problems.json", "Problems/beast", "unknown type \"Dragon\"",
                            "DragonReader"}));
    Node* beast = root->getChildByName("beast");
    ASSERT_NE(beast, nullptr) << "a plain node stands in";
    // typeid on the dereferenced pointer compares the exact dynamic type, where a dynamic_cast to
    // Node would accept subclasses as well.
    EXPECT_EQ(typeid(*beast), typeid(Node));

    EXPECT_TRUE(hasProblem({"Problems/ghost", "no_such_picture.png"}));
    EXPECT_TRUE(hasProblem({"Problems/wobbly", "positon"}));
    EXPECT_TRUE(hasProblem({"Problems/lopsided", "middle"}));
    EXPECT_TRUE(hasProblem({"Problems/hole", "test/Nowhere.csb"}));
    // The exact total catches a problem that is reported twice or one that nobody expected.
    EXPECT_EQ(problems.size(), 6u) << "the missing nested file: not found, and left out";
}

// One unreadable layout: the name becomes the suffix of the test's name, so it must be unique and
// made of letters, digits or underscores. Each of the pieces must appear in the single problem
// reported.
struct BrokenFile {
    const char* name;
    const char* layout;
    std::vector<std::string> pieces;
};

class LayoutLoaderBrokenFileTest : public LayoutFixture, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(LayoutLoaderBrokenFileTest, GivesNoTreeAndSaysWhy)
{
    const BrokenFile& file = GetParam();
    EXPECT_EQ(loader.createNode(file.layout), nullptr);
    // Guards the index below, and is checked before createTimeline runs, so a further report from
    // that call would not count here.
    ASSERT_EQ(problems.size(), 1u);
    for (const std::string& piece : file.pieces)
        EXPECT_NE(problems[0].find(piece), std::string::npos) << problems[0] << " lacks " << piece;
    // A timeline of a file that cannot be read is an empty one, never a crash.
    Timeline* timeline = loader.createTimeline(file.layout);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getDuration(), 0);
}

// The last argument names each case after its field, so a failure reads "Missing" or "BadJson"
// instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Files, LayoutLoaderBrokenFileTest,
    ::testing::Values(BrokenFile{"Missing", "test/Missing.csb", {"test/Missing.csb", "layouts/test/Missing.json", "not found"}},
                      BrokenFile{"BadJson", "test/Bad.csb", {"Bad.json", "bad JSON at line 5, column"}}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.name); });

TEST_F(LayoutLoaderTest, AFileIsReadOnceUntilPurged)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-layout-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    std::filesystem::create_directories(dir / "layouts" / "test");
    // Replaces the whole file. The stream is a temporary that closes at the end of the statement,
    // so the text is on disk before the next createNode.
    auto write = [&](const char* name) {
        std::ofstream(dir / "layouts" / "test" / "Changing.json") << R"({"root": {"name": ")" << name << R"("}})";
    };
    // Replaces the fixture's search paths; its SetUp sets them again for the next test.
    FileUtils::getInstance().setSearchPaths({dir.string()});
    write("first");
    EXPECT_EQ(loader.createNode("test/Changing.csb")->getName(), "first");
    EXPECT_TRUE(loader.isCached("test/Changing.csb"));
    write("second");
    // The disk already says "second" here, so getting "first" proves that the parsed file came
    // from the cache.
    EXPECT_EQ(loader.createNode("test/Changing.csb")->getName(), "first");
    loader.purge();
    EXPECT_FALSE(loader.isCached("test/Changing.csb"));
    EXPECT_EQ(loader.createNode("test/Changing.csb")->getName(), "second");
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(problems.empty());
}

TEST_F(LayoutLoaderTest, ARunawayNestingIsCutOffInsteadOfExhaustingTheStack)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-layout-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    std::filesystem::create_directories(dir / "layouts" / "test");
    // Far above the limit of 64, so a loader that recursed once per level without a cutoff would
    // go 20000 calls deep.
    constexpr int kDepth = 20000;
    std::string text = R"({"root": )";
    // Each pass opens one node and its children array, and the second loop closes them in the same
    // number. With a depth of 2 the text would be {"root": {"name": "n", "children": [{"name":
    // "n", "children": []}]}}.
    for (int i = 0; i < kDepth; ++i)
        text += R"({"name": "n", "children": [)";
    for (int i = 0; i < kDepth; ++i)
        text += "]}";
    text += "}";
    std::ofstream(dir / "layouts" / "test" / "Deep.json") << text;
    FileUtils::getInstance().setSearchPaths({dir.string()});

    Node* root = loader.createNode("test/Deep.csb");
    ASSERT_NE(root, nullptr);
    // Starts at 1 to count the root itself. Each node has at most one child, so following the
    // first child walks the whole tree: 63 steps make 64 nodes.
    int depth = 1;
    for (Node* node = root; !node->getChildren().empty(); node = node->getChildren().front().get())
        ++depth;
    EXPECT_EQ(depth, 64);
    EXPECT_TRUE(hasProblem({"Deep.json", "more than 64 deep"}));
    std::filesystem::remove_all(dir);
}

} // namespace
